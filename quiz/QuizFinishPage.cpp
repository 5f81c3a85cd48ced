/*
 * Keeps a quiz's best score in the user defaults, turns scores into localized texts and lays out
 * the results page that shows them. The steps feed each other: bestScoreAfterGame() gives the best
 * score that scoresFor() formats, and initWithFrame() takes the resulting texts. The page copies
 * those texts into its labels once, so the best score must be settled before the page is built.
 */
#include "quiz/QuizFinishPage.h"

#include "app/MainViewController_Pad.h"
#include "panels/MasterLeftView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

// A key that was never set reads as 0, so a first game scoring 0 returns 0 and writes nothing.
// With 40 stored, a game of 55 stores and returns 55, while a game of 30 or 40 returns 40.
int32_t QuizFinishPage::bestScoreAfterGame(const std::string& key, int32_t score)
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    const auto stored = static_cast<int32_t>(defaults.integerForKey(key));
    if (stored >= score)
        return stored;
    defaults.setInteger(score, key);
    defaults.synchronize();
    return score;
}

QuizFinishPage::Scores QuizFinishPage::scoresFor(int32_t score, int32_t best)
{
    // Each translation must keep its single %d, since the number is passed to it as a format
    // argument.
    return { stringWithFormat(NSLocalizedString("Score: %d"), score), stringWithFormat(NSLocalizedString("Your highest score\nis: %d"), best) };
}

void QuizFinishPage::initWithFrame(CGRect frame, const Scores& dictionary)
{
    UIView::initWithFrame(frame);
    const CGFloat W = frame.size.width;
    auto main = MainViewController_Pad::fromStore();
    auto side = main ? main->masterLeftSide() : nullptr;
    // Falls back to black when there is no main controller, no left side or no colour set on it.
    setBackgroundColor(side && side->backgroundColor() ? side->backgroundColor() : UIColor::blackColor());

    results_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 60, W, 30));
    results_->setText(NSLocalizedString("Results"));
    results_->setTextAlignment(NSTextAlignmentCenter);
    results_->setFont(UIFont::boldSystemFontOfSize(22));
    results_->setTextColor(UIColor::whiteColor());
    results_->setBackgroundColor(UIColor::clearColor());
    addSubview(results_);

    back_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(10, 150, W - 20, 150));
    back_->setBackgroundColor(UIColor::colorWithWhite(20 / 255.0, 1));
    back_->setOpaque(true);
    back_->layer()->setCornerRadius(5);
    back_->layer()->setBorderWidth(1);
    back_->layer()->setBorderColor(UIColor::colorWithWhite(95 / 255.0, 1)->CGColor());
    addSubview(back_);
    // The two score labels are children of back_, so they are laid out from its width, not the
    // page's: a 320-point page gives a 300-point panel and 290-point labels.
    const CGFloat panelWidth = back_->frame().size.width;

    text1_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(5, 5, panelWidth - 10, 40));
    text1_->setText(dictionary.score);
    text1_->setNumberOfLines(2);
    text1_->setTextAlignment(NSTextAlignmentCenter);
    text1_->setTextColor(UIColor::whiteColor());
    text1_->setBackgroundColor(UIColor::clearColor());
    back_->addSubview(text1_);

    // The height starts at 0 because it is measured below, once the text and the unlimited line
    // count that sizeThatFits() depends on are set.
    text2_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(5, 65, panelWidth - 10, 0));
    text2_->setText(dictionary.hscore);
    text2_->setNumberOfLines(0);
    text2_->setTextAlignment(NSTextAlignmentCenter);
    text2_->setTextColor(UIColor::whiteColor());
    text2_->setBackgroundColor(UIColor::clearColor());
    // A long best-score text grows downwards instead of being cut.
    const CGFloat needed = text2_->sizeThatFits(CGSizeMake(panelWidth - 10, 10000)).height;
    text2_->setFrame(CGRectMake(5, 65, panelWidth - 10, needed));
    back_->addSubview(text2_);

    // No target is added here; the owner connects the button through exit().
    exit_ = UIButton::buttonWithType(UIButtonTypeCustom);
    exit_->setFrame(CGRectMake(W / 2 - 50, 320, 100, 28));
    exit_->setBackgroundColor(UIColor::colorWithWhite(57 / 255.0, 0.5));
    exit_->layer()->setCornerRadius(6);
    exit_->layer()->setBorderWidth(1);
    exit_->layer()->setBorderColor(UIColor::grayColor()->CGColor());
    exit_->setTitle(NSLocalizedString("Setup"), UIControlStateNormal);
    exit_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    addSubview(exit_);
}

void QuizFinishPage::setupPressed()
{
    // Calling an empty std::function throws, so a page without a closure ignores the press.
    if (onSetup)
        onSetup();
}
