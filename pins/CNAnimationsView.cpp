/*
 * Shows the available movies as a scrolling list under a heading, each row a play icon and a title
 * button. Both carry the row's index in the store's movie array as their tag, and selectMedia
 * turns that tag back into a movie for the main screen, so the array must keep its order while the
 * rows are shown. The list sizes itself to its widest title and its number of rows, within fixed
 * limits. It stops taking touches while a title is held down, and each way the press can end must
 * turn them on again.
 */
#include "pins/CNAnimationsView.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/categories/UIImageViewAdditional.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>
#include <cmath>

void CNAnimationsView::initWithFrame(CGRect frame, int32_t maxSize)
{
    UIScrollView::initWithFrame(frame);
    // The height limit and the heading label must be set before the rows are built at the end,
    // since that step reads both.
    maxHeight_ = maxSize;
    setTag(kAlwaysVisibleVerticalIndicatorTag);
    titleLabel_ = alloc_init<UILabel>();
    std::string heading = NSLocalizedString("Choose from available animations");
    UIFontRef font = UIFont::boldSystemFontOfSize(12);
    titleLabel_->setFont(font);
    titleLabel_->setTextColor(UIColor::whiteColor());
    titleLabel_->setBackgroundColor(UIColor::clearColor());
    titleLabel_->setTextAlignment(NSTextAlignmentCenter);
    // Zero means no limit on lines, which lets the heading wrap when the rows turn out narrower
    // than its text.
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setText(heading);
    titleLabel_->setFrame(CGRectMake(5, 5, sizeWithFont(heading, font).width + 10, kHeadingHeight));
    addSubview(titleLabel_);
    updateWithAnimationNode(nullptr);
}

// Works in passes: it builds the rows while finding the widest title, then measures the heading at
// that width, and last corrects the rows' widths and positions. The argument is not used; the
// movies come from the store.
void CNAnimationsView::updateWithAnimationNode(NSObject*)
{
    const auto& movies = Store::instance()->moviesArray();
    UIFontRef font = UIFont::systemFontOfSize(11);
    auto self = this->self<CNAnimationsView>();
    CGFloat width = 0;
    // The first row starts one row down, leaving that space to the heading.
    CGFloat y = kRowHeight;
    for (size_t index = 0; index < movies.size(); ++index, y += kRowHeight) {
        auto icon = UIButton::buttonWithType(UIButtonTypeCustom);
        icon->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
        icon->setImage(UIImage::imageNamed("playMovie"), UIControlStateNormal);
        icon->setTag(static_cast<long>(index));
        icon->addTarget(self, &CNAnimationsView::selectMedia, UIControlEventTouchUpInside);
        icon->setFrame(CGRectMake(8, y + 2, 19, 20));

        // A movie without a title still gets a row, so the tags stay in line with the array.
        std::string title = movies[index]->getTitle().value_or("");
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->titleLabel()->setFont(font);
        button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
        button->setTitle(title, UIControlStateNormal);
        button->setTitleColor(UIColor::grayColor(), UIControlStateHighlighted);
        button->setTag(static_cast<long>(index));
        button->addTarget(self, &CNAnimationsView::selectMedia, UIControlEventTouchUpInside);
        button->addTarget(self, &CNAnimationsView::touchDown, UIControlEventTouchDown);
        // Pairs with touchDown: a press that slides off the title or is interrupted never reaches
        // selectMedia, and without this the list would stay disabled.
        button->addTarget(self, &CNAnimationsView::cancelTouch, UIControlEventTouchUpOutside | UIControlEventTouchCancel);

        CGFloat titleWidth = sizeWithFont(title, font).width;
        // Keeps the widest row so far: titles of 100, 80 and 130.6 points give 145, 145 and 175,
        // if the cap allows. The button takes 40 less, so an uncapped title still has over 4
        // points to spare after the rounding down.
        if (titleWidth > width - 45)
            width = std::floor(titleWidth + 45);
        width = std::min(width, kWidestRow);
        button->setFrame(CGRectMake(35, y, width - 40, 25));
        addSubview(button);
        addSubview(icon);
        titleButtons_.push_back(button);
    }
    // The heading is wider than the rows allow (the row width is capped): it
    // takes the lines it needs at the rows' width, and the rows move down by
    // what those lines add to its one line, rather than having the heading
    // cut off in the middle of its second line.
    CGFloat headingHeight = kHeadingHeight;
    // Without rows the width is still 0, which is no width to wrap text at, so the heading keeps
    // its single line.
    if (!movies.empty()) {
        // Rounded up, because a label even a fraction too short can lose its last line.
        CGFloat needed = std::ceil(sizeWithFont(titleLabel_->text(), titleLabel_->font(), CGSizeMake(width, 1000), NSLineBreakByWordWrapping).height);
        headingHeight = std::max(headingHeight, needed);
    }
    CGFloat shift = headingHeight - kHeadingHeight;
    // Every row as wide as the widest: a row made before a wider title came
    // would otherwise answer taps on only part of the list's width.
    for (auto& button : titleButtons_) {
        CGRect frame = button->frame();
        frame.size.width = width - 40;
        button->setFrame(frame);
    }
    // Goes through the subviews rather than titleButtons_ because the icons must move as well and
    // are not kept in that list. The type test leaves the heading in place.
    if (shift > 0)
        for (auto& view : subviews())
            if (dynamic_cast<UIButton*>(view.get()))
                view->setFrame(CGRectOffset(view->frame(), 0, shift));
    // One row's height for the heading, one for each movie, plus the extra heading lines: five
    // movies make six row heights and the shift.
    CGFloat contentHeight = kRowHeight + kRowHeight * movies.size() + shift;
    // The list is only as tall as its content until it reaches the limit; beyond that the frame
    // stops growing and the rest is scrolled to.
    setFrame(CGRectMake(frame().origin.x, frame().origin.y, width + 10, std::min<CGFloat>(maxHeight_, contentHeight)));
    setContentSize(CGSizeMake(width + 10, contentHeight));
    titleLabel_->setFrame(CGRectMake(5, 5, width, headingHeight));
}

// Keeps a second finger from pressing another row while the first is still down.
void CNAnimationsView::touchDown()
{
    setUserInteractionEnabled(false);
}

void CNAnimationsView::cancelTouch()
{
    setUserInteractionEnabled(true);
}

void CNAnimationsView::selectMedia(UIButton* sender)
{
    // Comes before the early returns, otherwise a tap that selects nothing would leave the list
    // disabled.
    setUserInteractionEnabled(true);
    if (Logic::center()->changeZoom())
        return;
    const auto& movies = Store::instance()->moviesArray();
    // A missing sender becomes -1 and is rejected below. The upper bound is checked against the
    // array as it is now, which may be shorter than when the rows were built.
    long index = sender ? sender->tag() : -1;
    if (index < 0 || static_cast<size_t>(index) >= movies.size())
        return;
    if (auto main = MainViewController_Pad::fromStore())
        main->selectMovieFromIndex(movies[static_cast<size_t>(index)]);
}
