// The set-up page's own layout: its boxes, rows and lists.

#include "quiz/QuizView.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Area.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "kit/categories/UIImageViewAdditional.h"
#include "kit/categories/UIViewFrameOperations.h"
#include "kit/controls/LabelSwitcher.h"
#include "kit/utils/SystemVersion.h"
#include "panels/MasterLeftView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISwitch.h"
#include "quiz/QuizLabel.h"

#include <algorithm>
#include <cmath>

namespace {

// A row of 22 in a step of 28 leaves a gap of 6 points. The step also decides how tall the two
// lists open, so rows and boxes stay in agreement when it changes.
constexpr CGFloat kRowHeight = 22;
constexpr CGFloat kRowStep = 28;

// Compares only the first preferred language, and exactly with "en"; an empty list counts as not
// English. The answer picks the larger or the smaller label fonts.
bool englishFirst()
{
    auto languages = NSLocale::preferredLanguages();
    return !languages.empty() && languages.front() == "en";
}

// In the coordinates of the view's superview, so the result can place a sibling but not a view
// inside another box.
CGFloat bottom(const UIView& view) { return CGRectGetMaxY(view.frame()); }

// Takes the level on the 0 to 255 scale: 57 becomes a white of about 0.22.
UIColorRef grey(int level, CGFloat alpha = 1) { return UIColor::colorWithWhite(level / 255.0, alpha); }

void styleBox(UIView& box)
{
    box.layer()->setCornerRadius(5);
    box.layer()->setBorderWidth(1);
    box.layer()->setBorderColor(grey(95)->CGColor());
}

// The page's own chain of a part: itself unless it is the coloured part, then
// the first sub-part of each level down.
void chainPartsFromPart(std::shared_ptr<XMLNode> part, std::vector<std::string>& into)
{
    // Follows just the first child at each level, so the siblings beside it are not read. `into`
    // is shared between calls: a header found by an earlier chain keeps its first place and is not
    // added again. A skipped part does not end the walk, its own sub-parts are still looked at.
    while (part) {
        auto header = part->header().value_or("");
        if (!Store::isColored(header) && std::find(into.begin(), into.end(), header) == into.end())
            into.push_back(header);
        auto parts = part->findChild("parts");
        part = parts ? parts->firstChild() : nullptr;
    }
}

// Finds the rows among the container's subviews in the order they were added, which for the system
// list is the order of systems_. A container not made yet gives an empty list.
std::vector<std::shared_ptr<LabelSwitcher>> rowsIn(const std::shared_ptr<UIView>& container)
{
    std::vector<std::shared_ptr<LabelSwitcher>> rows;
    if (!container)
        return rows;
    for (auto& subview : container->subviews()) {
        if (auto row = std::dynamic_pointer_cast<LabelSwitcher>(subview))
            rows.push_back(row);
    }
    return rows;
}

}

std::vector<std::shared_ptr<LabelSwitcher>> QuizView::systemRows() const { return rowsIn(setupFlagsView_); }
std::vector<std::shared_ptr<LabelSwitcher>> QuizView::areaRows() const { return rowsIn(setupAreasView_); }

// The order matters: addRows needs both the names from readRowSources and the list views from
// layOutPage, and setFrames reads the boxes. The observer comes after the rows, so a notification
// finds them complete.
void QuizView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    readRowSources();
    layOutPage();
    addRows();
    NSNotificationCenter::defaultCenter().addObserver(self<QuizView>(), &QuizView::didOffSystemsPins, "offSystemInSettings");
    setFrames();
}

// `text` is the key for the localized string, not the final wording. The label comes centred;
// makeRadio turns its own to the left.
std::shared_ptr<UILabel> QuizView::initLabelWithFrame(CGRect frame, const std::string& text)
{
    return makeQuizLabel(frame, NSLocalizedString(text), UIFont::systemFontOfSize(englishFirst() ? 14 : 13), NSTextAlignmentCenter);
}

// The image is a background, which leaves the title free to be drawn over it.
std::shared_ptr<UIButton> QuizView::initButtonWithFrame(CGRect frame, const std::string& image)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setBackgroundImage(UIImage::imageNamed(image), UIControlStateNormal);
    return button;
}

// Makes a button in its resting look; touchDown changes the colours while it is held and touchUp
// sets the same ones again, so a change here belongs there too.
std::shared_ptr<UIButton> QuizView::makePlainButton(CGRect frame, const std::string& title, CGFloat fontSize)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // Rounds the frame outwards to whole points, which keeps the thin border sharp.
    button->setFrame(CGRectIntegral(frame));
    button->setBackgroundColor(grey(57, 0.5));
    button->layer()->setCornerRadius(6);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(UIColor::grayColor()->CGColor());
    button->setTitle(NSLocalizedString(title), UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
    auto self = this->self<QuizView>();
    button->addTarget(self, &QuizView::touchDown, UIControlEventTouchDown);
    // touchDown blocks the main view, so leaving the button or a cancelled touch must reach
    // touchUp as well as an ordinary release. Without them the main view would stay blocked.
    button->addTarget(self, &QuizView::touchUp, UIControlEventTouchUpInside | UIControlEventTouchDragExit | UIControlEventTouchCancel);
    return button;
}

// Adds the label first and the radio button second. layOutPage counts on that order when it looks
// up the last subviews of the box, and the button, lying on top, receives touches on the words
// too.
void QuizView::makeRadio(const std::string& text, long tag, CGFloat y, CGFloat boxWidth, CGFloat labelHeight)
{
    auto label = initLabelWithFrame(CGRectMake(99, y, boxWidth - 55, labelHeight), text);
    label->setTextAlignment(NSTextAlignmentLeft);
    typeBack_->addSubview(label);
    const CGFloat labelWidth = label->frame().size.width;
    auto radio = UIButton::buttonWithType(UIButtonTypeCustom);
    radio->setFrame(CGRectMake(53, 0, labelWidth + 63, 25));
    // Only the height changes: the button is centred on its label whatever height that label has.
    radio->setCenter(CGPointMake(radio->center().x, label->center().y));
    radio->setImage(UIImage::imageNamed("radio.png"), UIControlStateNormal);
    radio->setImage(UIImage::imageNamed("radio_h.png"), UIControlStateSelected);
    // The picture sits where a right inset of the label's width would centre
    // it, 20 points in; the whole row is the touch area. Set from the left
    // edge, so it does not hang on how a button spreads its insets.
    radio->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    // The button starts at 53, so the picture begins at 73 in the box, 26 points before the label
    // at 99.
    radio->setImageEdgeInsets(UIEdgeInsetsMake(0, 20, 0, 0));
    radio->setTag(tag);
    // Selects the one button that matches type_, at first drag and drop. radioChecked depends on
    // one of the two being on.
    radio->setSelected(tag == type_);
    radio->addTarget(self<QuizView>(), &QuizView::radioChecked, UIControlEventTouchUpInside);
    typeBack_->addSubview(radio);
}

// Builds the page from top to bottom. Each box takes its place from the bottom edge of the one
// before, so a box must have its final closed height before the next is made; otherwise the two
// would overlap or leave a gap. The list views are made here with no height and get their rows
// later, in addRows.
void QuizView::layOutPage()
{
    const CGFloat W = frame().size.width;
    auto main = MainViewController_Pad::fromStore();
    auto side = main ? main->masterLeftSide() : nullptr;
    // Black stands in while there is no left side or it has no colour.
    setBackgroundColor(side && side->backgroundColor() ? side->backgroundColor() : UIColor::blackColor());

    scrollView_ = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(0, 0, W, frame().size.height));
    scrollView_->setIndicatorStyle(UIScrollViewIndicatorStyleWhite);
    scrollView_->setTag(kAlwaysVisibleVerticalIndicatorTag);
    scrollView_->setDelegate(self<QuizView>());
    addSubview(scrollView_);

    quizSetup_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 10, W, 22));
    quizSetup_->setText(NSLocalizedString("Quiz Set Up"));
    quizSetup_->setFont(UIFont::boldSystemFontOfSize(englishFirst() ? 20 : 16));
    quizSetup_->setTextAlignment(NSTextAlignmentCenter);
    quizSetup_->setTextColor(UIColor::whiteColor());
    quizSetup_->setBackgroundColor(UIColor::clearColor());
    scrollView_->addSubview(quizSetup_);

    // The title ends at 32, so the buttons stand at 52 and end at 77, and the first box begins at
    // 92.
    const CGFloat buttonsY = bottom(*quizSetup_) + 20;
    quitButton_ = makePlainButton(CGRectMake(50, buttonsY, 80, 25), "Quit", 14);
    quitButton_->addTarget(self<QuizView>(), &QuizView::quitButtonDidPress, UIControlEventTouchUpInside);
    // 130 is the button's width of 80 and a margin of 50, the same margin Quit has on the left.
    startButton_ = makePlainButton(CGRectMake(W - 130, buttonsY, 80, 25), "Start", 14);
    startButton_->addTarget(self<QuizView>(), &QuizView::startQuiz, UIControlEventTouchUpInside);
    scrollView_->addSubview(quitButton_);
    scrollView_->addSubview(startButton_);

    const CGFloat boxWidth = W - 36;
    // Makes a bordered box 18 points in from both sides and puts it straight into the scroll view.
    // A height of 0 is allowed where the content decides it later.
    auto box = [&](CGFloat y, CGFloat height) {
        auto view = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(18, y, boxWidth, height));
        view->setBackgroundColor(UIColor::clearColor());
        styleBox(*view);
        scrollView_->addSubview(view);
        return view;
    };

    // Quiz type.
    typeBack_ = box(bottom(*quitButton_) + 15, 0);
    typeLabel_ = initLabelWithFrame(CGRectMake(0, 10, boxWidth, 20), "Quiz type");
    // The height given above is a start value; the text is measured in the box's width with 1000
    // as a practically open height, so a translation in taller type still fits.
    setFrameHeight(*typeLabel_, typeLabel_->sizeThatFits(CGSizeMake(boxWidth, 1000)).height);
    typeBack_->addSubview(typeLabel_);
    const CGFloat headingHeight = typeLabel_->frame().size.height;
    makeRadio("Drag and Drop", QuizTypeDragAndDrop, bottom(*typeLabel_) + 10, boxWidth, headingHeight);
    // The last subview is the radio button just added, so the second row starts 5 points below the
    // button, not below its label.
    const CGFloat firstRadioBottom = bottom(*typeBack_->subviews().back());
    makeRadio("Multichoice", QuizTypeMultichoice, firstRadioBottom + 5, boxWidth, 25);
    // The box now holds the heading and two pairs of label and button. The last but one of these
    // five is the second label, and the box ends 15 points under it.
    setFrameHeight(*typeBack_, bottom(*typeBack_->subviews()[typeBack_->subviews().size() - 2]) + 15);

    // Sound.
    quizTypeBack_ = box(bottom(*typeBack_) + 15, 60);
    quizType_ = initLabelWithFrame(CGRectMake(5, 10, boxWidth - 5, 15), "Sound effects");
    quizTypeBack_->addSubview(quizType_);
    soundSwitch_ = alloc_init<UISwitch>(&UISwitch::initWithFrame, CGRectZero);
    soundSwitch_->setOn(true);
    // The scale works about the centre, and a frame is not reliable on a transformed view, so the
    // switch is placed by its centre.
    soundSwitch_->setTransform(CGAffineTransformMakeScale(0.6, 0.6));
    soundSwitch_->setCenter(CGPointMake(boxWidth / 2 + 5, 40));
    quizTypeBack_->addSubview(soundSwitch_);

    // Systems.
    chooseFlagsBack_ = box(bottom(*quizTypeBack_) + 15, 110);
    // Cuts off what lies below the closed box, so the rows show only as the box grows.
    chooseFlagsBack_->setClipsToBounds(true);
    // From version 7.0 on k is 20, which puts the label at 0 with a height of 72; before that k is
    // 5, giving 7.5 and 55.5.
    const CGFloat k = compareVersionsNumerically(UIDevice::currentDevice()->systemVersion(), "7.0") >= 0 ? 20 : 5;
    chooseFlags_ = initLabelWithFrame(CGRectMake(5, 10 - k / 2, boxWidth - 10, 1.1 * k + 50),
        "Choose the systems that you\nwish to be tested on. Individual\npins can be selected in Settings");
    chooseFlags_->setNumberOfLines(3);
    chooseFlagsBack_->addSubview(chooseFlags_);
    auto buttonImage = UIImage::imageNamed("whiteButtonQuickQuiz_h.png");
    const CGSize imageSize = buttonImage ? buttonImage->size() : CGSizeMake(100, 30);
    // Only the button's place uses this measure, the label keeps its frame. A text 51 points high
    // puts the button at 71.
    const CGFloat textNeeds = chooseFlags_->sizeThatFits(CGSizeMake(boxWidth - 10, 1000)).height;
    setupSystems_ = initButtonWithFrame(
        CGRectMake((boxWidth - 4) / 2 - imageSize.width / 2 + 5, textNeeds + 20, imageSize.width, imageSize.height), "whiteButtonQuickQuiz_h.png");
    setupSystems_->setTitle(NSLocalizedString("Setup"), UIControlStateNormal);
    // Dark on the white button picture.
    setupSystems_->setTitleColor(grey(57), UIControlStateNormal);
    setupSystems_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    setupSystems_->addTarget(self<QuizView>(), &QuizView::setupFlags, UIControlEventTouchUpInside);
    setFrameHeight(*chooseFlagsBack_, bottom(*setupSystems_) + 10);
    // Begins right at the button's bottom edge with no height; setupFlags opens it by changing the
    // height alone.
    setupFlagsView_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, bottom(*setupSystems_), boxWidth, 0));
    setupFlagsView_->setClipsToBounds(true);
    setupFlagsView_->setBackgroundColor(UIColor::clearColor());
    chooseFlagsBack_->addSubview(setupFlagsView_);
    // Added after the list, so the button stays in front of it.
    chooseFlagsBack_->addSubview(setupSystems_);

    // Areas.
    chooseAreasBack_ = box(bottom(*chooseFlagsBack_) + 15, 80);
    chooseAreasBack_->setClipsToBounds(true);
    chooseAreas_ = initLabelWithFrame(CGRectMake(5, 10, boxWidth - 14, 30), "Choose the areas which\nyou wish to be tested on");
    // Zero lifts the limit on lines, so the measurement below can count every wrapped line.
    chooseAreas_->setNumberOfLines(0);
    setFrameHeight(*chooseAreas_, chooseAreas_->sizeThatFits(CGSizeMake(boxWidth - 14, 1000)).height);
    chooseAreasBack_->addSubview(chooseAreas_);
    // Ends at 70 whatever the picture's height, 10 points above the bottom of the closed box and 5
    // above the list at 75.
    setupAreas_ = initButtonWithFrame(
        CGRectMake((boxWidth - 4) / 2 - imageSize.width / 2 + 5, 80 - imageSize.height - 10, imageSize.width, imageSize.height), "whiteButtonQuickQuiz_h.png");
    setupAreas_->setTitle(NSLocalizedString("Setup"), UIControlStateNormal);
    setupAreas_->setTitleColor(grey(57), UIControlStateNormal);
    setupAreas_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    setupAreas_->addTarget(self<QuizView>(), &QuizView::setupAreasButton, UIControlEventTouchUpInside);
    chooseAreasBack_->addSubview(setupAreas_);
    setupAreasView_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 75, boxWidth, 0));
    setupAreasView_->setClipsToBounds(true);
    setupAreasView_->setBackgroundColor(UIColor::clearColor());
    chooseAreasBack_->addSubview(setupAreasView_);

    // Timer.
    timerLabelBack_ = box(bottom(*chooseAreasBack_) + 20, 60);
    timerLabel_ = initLabelWithFrame(CGRectMake(5, 10, boxWidth - 14, 30), "Timer (get bonus scores)");
    // Only the label follows its text here; the box keeps its 60 points and the switch its centre
    // at 40.
    setFrameHeight(*timerLabel_, timerLabel_->sizeThatFits(CGSizeMake(boxWidth - 14, 1000)).height);
    timerLabelBack_->addSubview(timerLabel_);
    timerSwitch_ = alloc_init<UISwitch>(&UISwitch::initWithFrame, CGRectZero);
    timerSwitch_->setOn(true);
    timerSwitch_->setTransform(CGAffineTransformMakeScale(0.6, 0.6));
    timerSwitch_->setCenter(CGPointMake(std::floor(boxWidth / 2) + 5, 40));
    timerLabelBack_->addSubview(timerSwitch_);
}

// Fills the names behind the two lists. Systems come from the display list, leaving out nodes with
// a "children" attribute. If the content has areas, they become the area rows and their levels
// replace the systems; otherwise the area rows are parts of the last system. Both lists are
// emptied first, so another call does not double them.
void QuizView::readRowSources()
{
    auto manager = MainManager::center();
    systems_.clear();
    areas_.clear();
    for (auto& node : manager->getSystemsForDisplay()) {
        if (!node->dattributes().find("children"))
            systems_.push_back(node->header().value_or(""));
    }
    if (!manager->areas().empty()) {
        // Every area's levels, in document order: one list for all areas,
        // not only the levels of the last area read.
        systems_.clear();
        for (auto& area : manager->areas()) {
            // The part stays nil for an area, whose entry carries its name instead.
            areas_.emplace_back(area->name(), QuizFields::AreaValue { area->name(), nullptr });
            auto skeleton = area->rootNode() ? area->rootNode()->findChild("skeleton") : nullptr;
            chainPartsFromPart(skeleton ? skeleton->findChild("part") : nullptr, systems_);
        }
        return;
    }
    if (manager->hasArea() || manager->systems().empty())
        return;
    // Goes from the last system's root two first children down to the "parts" node. A missing step
    // leaves the page without area rows but with its systems.
    auto root = manager->systems().back()->rootNode();
    auto first = root ? root->firstChild() : nullptr;
    auto second = first ? first->firstChild() : nullptr;
    auto parts = second ? second->findChild("parts") : nullptr;
    if (!parts)
        return;
    for (auto& part : parts->children())
        areas_.emplace_back(part->header().value_or(""), QuizFields::AreaValue { "", part });
}

// Makes one row for each name, in list order, so the index gives the place: the third system row
// stands at 8 + 2 * 28 = 64. Area rows get no target, as switching one needs no check.
void QuizView::addRows()
{
    const CGFloat rowWidth = chooseFlagsBack_->frame().size.width + 40;
    auto& defaults = NSUserDefaults::standardUserDefaults();
    for (size_t i = 0; i < systems_.size(); ++i) {
        auto row = alloc<LabelSwitcher>();
        row->initWithFrame(CGRectMake(18, 8 + kRowStep * i, rowWidth, kRowHeight), systems_[i]);
        // A key that was never stored reads false, so a system without chosen pins starts switched
        // off.
        if (!defaults.boolForKey(systems_[i] + "_flags"))
            row->switcher()->setOn(false);
        row->switcher()->addTarget(self<QuizView>(), &QuizView::changeStatex, UIControlEventValueChanged);
        setupFlagsView_->addSubview(row);
    }
    for (size_t i = 0; i < areas_.size(); ++i) {
        auto row = alloc<LabelSwitcher>();
        row->initWithFrame(CGRectMake(18, 2 + kRowStep * i, rowWidth, kRowHeight), areas_[i].first);
        setupAreasView_->addSubview(row);
    }
}

// Closes the chain below the areas box: the timer box follows it at 20 points, and the scrolling
// height ends 30 points under that. Must run after each change to the boxes above, or the end of
// the page could not be scrolled to.
void QuizView::setFrames()
{
    setFrameOriginY(*timerLabelBack_, bottom(*chooseAreasBack_) + 20);
    scrollView_->setContentSize(CGSizeMake(frame().size.width, bottom(*timerLabelBack_) + 30));
    scrollView_->flashScrollIndicators();
}

void QuizView::radioChecked(UIButton* button)
{
    // A press on the selected button has to stop here, since the loop would turn it off and the
    // other one on.
    if (!button || button->isSelected() || !button->superview())
        return;
    for (auto& sibling : button->superview()->subviews()) {
        auto radio = std::dynamic_pointer_cast<UIButton>(sibling);
        if (!radio)
            continue;
        // Flipping each button works because there are two and one is on. A press on Multichoice
        // turns Drag and Drop off and Multichoice on, and type_ takes its tag, 0. The labels
        // between them fail the cast and are passed over.
        radio->setSelected(!radio->isSelected());
        if (radio->isSelected())
            type_ = static_cast<int16_t>(radio->tag());
    }
}

// Refuses to switch on a system whose "_flags" setting is not true. The switch lies directly in
// its row, so the row is found as its superview.
void QuizView::changeStatex(UIControl* sender)
{
    auto* row = sender ? dynamic_cast<LabelSwitcher*>(sender->superview()) : nullptr;
    if (!row || NSUserDefaults::standardUserDefaults().boolForKey(row->name() + "_flags"))
        return;
    // Setting the switch from code sends no value-changed event, so this does not call the method
    // again.
    row->switcher()->setOn(false);
    showAlert("Please go to Settings and select pins for this system.", kSetupAlertTag);
}

// The delay lets the open box set its new content size first, so the indicators flash for the
// longer page.
void QuizView::flashIndicatorsSoon() { performSelector(&QuizView::flashScrollIndicatorsNow, 0.1); }
void QuizView::flashScrollIndicatorsNow() { scrollView_->flashScrollIndicators(); }

// Opens or closes the system list and moves all that lies below it. Four systems open the list to
// 4 * 28 + 15 = 127 points.
void QuizView::setupFlags()
{
    isFlagsSetup_ = !isFlagsSetup_;
    setupSystems_->setTitle(NSLocalizedString(isFlagsSetup_ ? "Done" : "Setup"), UIControlStateNormal);
    if (isFlagsSetup_)
        flashIndicatorsSoon();
    // Held by the animation block, so the page outlives it.
    auto self = this->self<QuizView>();
    const bool open = isFlagsSetup_;
    UIView::animateWithDuration(0.4, [self, open] {
        setFrameHeight(*self->setupFlagsView_, open ? kRowStep * self->systems_.size() + 15 : 0);
        // Each step reads the frame set just before: the list, then its box, then the areas box,
        // and setFrames for the timer box. Another order would place a box by an old height.
        setFrameHeight(*self->chooseFlagsBack_, open ? bottom(*self->setupFlagsView_) + 15 : bottom(*self->setupSystems_) + 15);
        setFrameOriginY(*self->chooseAreasBack_, bottom(*self->chooseFlagsBack_) + 15);
        self->setFrames();
    });
}

// Works like setupFlags for the area list, but with fixed numbers, because this list always starts
// at 75 and the closed box is 80 high.
void QuizView::setupAreasButton()
{
    isAreasSetup_ = !isAreasSetup_;
    setupAreas_->setTitle(NSLocalizedString(isAreasSetup_ ? "Done" : "Setup"), UIControlStateNormal);
    if (isAreasSetup_)
        flashIndicatorsSoon();
    auto self = this->self<QuizView>();
    const bool open = isAreasSetup_;
    UIView::animateWithDuration(0.4, [self, open] {
        const CGFloat rows = self->areas_.size();
        setFrameHeight(*self->setupAreasView_, open ? kRowStep * rows + 16 : 0);
        // With five areas the box opens to 226. The last row ends at 75 + 2 + 4 * 28 + 22 = 211,
        // which leaves 15 points below it.
        setFrameHeight(*self->chooseAreasBack_, open ? kRowStep * rows + 86 : 80);
        setFrameOriginY(*self->chooseAreasBack_, bottom(*self->chooseFlagsBack_) + 15);
        self->setFrames();
    });
}

void QuizView::didOffSystemsPins(const NSNotification& notification)
{
    // While a panel is alive the rows stay as they were when it was started.
    if (currentQuizPage())
        return;
    auto name = notification.userInfo["systemName"].stringValue();
    // The settings screen posts the localized text for every system at once;
    // the literal is accepted as well.
    const bool all = name == "All Systems" || name == NSLocalizedString("All Systems");
    // Only ever switches rows off, and without an event, so changeStatex shows no alert for it.
    for (auto& row : systemRows()) {
        if (all || row->name() == name)
            row->switcher()->setOn(false);
    }
}

void QuizView::quitButtonDidPress()
{
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return;
    // Set before the call, so displayQuiz runs with the value 1 whatever it was before.
    main->setInQuiz(1);
    main->displayQuiz();
}

// Darkens the button and blocks the main view for as long as the press lasts. Each call needs a
// touchUp after it to lift the block.
void QuizView::touchDown(UIButton* button)
{
    if (!button)
        return;
    button->setBackgroundColor(grey(32, 0.5));
    button->setTitleColor(UIColor::grayColor(), UIControlStateNormal);
    if (auto main = MainViewController_Pad::fromStore())
        main->view()->setUserInteractionEnabled(false);
}

// Puts back the resting colours from makePlainButton and lets the main view take touches again. A
// repeated call changes nothing more.
void QuizView::touchUp(UIButton* button)
{
    if (!button)
        return;
    button->setBackgroundColor(grey(57, 0.5));
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    if (auto main = MainViewController_Pad::fromStore())
        main->view()->setUserInteractionEnabled(true);
}
