/*
 * Builds one table row from layered views and keeps its selected look in step with its stored
 * state. initWithStyle creates the content view and the separator, which later methods use without
 * a null check, so it has to run before anything else. Labels, the image view and the plain
 * selected background are made on first need. Setters that affect geometry ask for a layout, which
 * layoutSubviews works out afresh from the bounds and the style. Setters for selection, highlight
 * and selection style store their value and then call updateSelectionLooks, which brings the views
 * into line.
 */
#include "platform/uikit/UITableViewCell.h"

#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>

namespace {

constexpr CGFloat kMargin = 15;
// Width set aside for an accessory, with one margin beside it: on a row 320 wide the content view
// becomes 320 - (20 + 15) = 285 wide.
constexpr CGFloat kAccessoryWidth = 20;

std::shared_ptr<UILabel> makeLabel(const UIFontRef& font, const UIColorRef& color, NSTextAlignment alignment)
{
    auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectZero);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(alignment);
    return label;
}

// Gray and Default share the light grey. None does not get this far, because updateSelectionLooks
// makes a background only when the style shows one.
UIColorRef selectionColor(UITableViewCellSelectionStyle style)
{
    if (style == UITableViewCellSelectionStyleBlue)
        return UIColor::colorWithRed(0.02, 0.45, 0.93, 1);
    return UIColor::colorWithWhite(0.85, 1);
}

} // namespace

void UITableViewCell::initWithFrame(CGRect frame)
{
    // initWithStyle sets a 320 by 44 frame of its own, so the caller's frame has to be applied
    // after it.
    initWithStyle(UITableViewCellStyleDefault, {});
    setFrame(frame);
}

void UITableViewCell::initWithStyle(UITableViewCellStyle style, const std::string& reuseIdentifier)
{
    // The qualified call matters: a plain initWithFrame would reach this class's override, which
    // calls initWithStyle again without end.
    UIView::initWithFrame(CGRectMake(0, 0, 320, 44));
    style_ = style;
    reuseIdentifier_ = reuseIdentifier;
    setBackgroundColor(UIColor::whiteColor());
    setClipsToBounds(true);
    contentView_ = alloc_init<UIView>(&UIView::initWithFrame, bounds());
    contentView_->setBackgroundColor(UIColor::clearColor());
    addSubview(contentView_);
    separatorView_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectZero);
    separatorView_->setBackgroundColor(UIColor::colorWithWhite(0.78, 1));
    separatorView_->setUserInteractionEnabled(false);
    separatorView_->setHidden(true);
    addSubview(separatorView_);
}

// Clears only selection, highlight and alpha. Text, image, accessory and backgrounds keep their
// last values, so whoever fills the cell again must set each of them.
void UITableViewCell::prepareForReuse()
{
    setSelected(false, false);
    setHighlighted(false, false);
    setAlpha(1);
}

const std::shared_ptr<UILabel>& UITableViewCell::textLabel()
{
    if (!textLabel_) {
        textLabel_ = makeLabel(UIFont::systemFontOfSize(17), UIColor::blackColor(),
            style_ == UITableViewCellStyleValue2 ? NSTextAlignmentRight : NSTextAlignmentLeft);
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

const std::shared_ptr<UILabel>& UITableViewCell::detailTextLabel()
{
    // Subtitle gets small black text for its second line; the value styles get grey text at the
    // title's size, set against the right edge for Value1 and the left for Value2.
    if (!detailTextLabel_ && style_ != UITableViewCellStyleDefault) {
        bool subtitle = style_ == UITableViewCellStyleSubtitle;
        detailTextLabel_ = makeLabel(UIFont::systemFontOfSize(subtitle ? 12 : 17),
            subtitle ? UIColor::blackColor() : UIColor::colorWithWhite(0.56, 1),
            style_ == UITableViewCellStyleValue1 ? NSTextAlignmentRight : NSTextAlignmentLeft);
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

// Starts with a zero frame; layoutSubviews gives it a size and shifts the labels only once it
// holds an image.
const std::shared_ptr<UIImageView>& UITableViewCell::imageView()
{
    if (!imageView_) {
        imageView_ = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

// The view must not be null. The flexible mask lets it follow the row's size between layouts.
void UITableViewCell::insertBackground(const std::shared_ptr<UIView>& view, long index)
{
    view->setFrame(bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    insertSubview(view, index);
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts the normal background at the very back and pushes a selected background already
    // there up to 1, so that one stays on top.
    if (backgroundView_)
        insertBackground(backgroundView_, 0);
}

void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view)
{
    if (selectedBackgroundView_)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // The new view is not inserted here: this call does so if the row is showing as selected.
    // After a null, it makes the plain coloured view instead.
    updateSelectionLooks(false);
}

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style)
{
    selectionStyle_ = style;
    updateSelectionLooks(false);
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view)
{
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    // The accessory goes into the cell itself, beside the content view, which layoutSubviews
    // narrows to make room.
    if (accessoryView_)
        addSubview(accessoryView_);
    setNeedsLayout();
}

void UITableViewCell::setSelected(bool selected, bool animated)
{
    selected_ = selected;
    updateSelectionLooks(animated);
}

void UITableViewCell::setHighlighted(bool highlighted, bool animated)
{
    highlighted_ = highlighted;
    updateSelectionLooks(animated);
}

// Can be called at any time, as it compares the wanted look with the present one. Either flag is
// enough to show it: a selected row that is touched and released keeps its look, since clearing
// highlighted_ leaves selected_ set.
void UITableViewCell::updateSelectionLooks(bool animated)
{
    bool showSelected = (selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyleNone;
    // On the blue selection the style's labels turn white; their own colours come back after.
    bool whiteText = showSelected && selectionStyle_ == UITableViewCellSelectionStyleBlue;
    // The selected look runs to the cell's edge, over its separator.
    separatorView_->setAlpha(showSelected ? 0 : 1);
    passHighlightToContent(selected_ || highlighted_);
    // Acts only on a change. Saving again while the labels are already white would store white as
    // their own colour and lose the real one.
    if (whiteText != labelsWhite_) {
        labelsWhite_ = whiteText;
        for (auto* label : { &textLabel_, &detailTextLabel_ }) {
            if (!*label)
                continue;
            auto& saved = label == &textLabel_ ? savedTextColor_ : savedDetailColor_;
            if (whiteText) {
                saved = (*label)->textColor();
                (*label)->setTextColor(UIColor::whiteColor());
            } else if (saved) {
                (*label)->setTextColor(saved);
            }
        }
    }
    if (!showSelected) {
        if (!selectedBackgroundView_ || !selectedBackgroundView_->superview())
            return;
        // This copy keeps the view alive through the fade, even if another view replaces the
        // member, and lets the completion check whether it is still the current one.
        auto view = selectedBackgroundView_;
        if (!animated) {
            view->removeFromSuperview();
            return;
        }
        // Deselecting with animation fades the selected look out.
        UIView::animateWithDuration(0.3, [view] { view->setAlpha(0); }, [this, view](bool) {
            // The row may have been selected again during the 0.3 seconds, and the view must then
            // stay in place.
            if (view == selectedBackgroundView_ && !(selected_ || highlighted_))
                view->removeFromSuperview();
            // The same view serves the next selection, so it must not be left transparent.
            view->setAlpha(1);
        });
        return;
    }
    if (!selectedBackgroundView_) {
        selectedBackgroundView_ = alloc_init<UIView>(&UIView::initWithFrame, bounds());
        selectedBackgroundView_->setBackgroundColor(selectionColor(selectionStyle_));
    }
    // A fade still under way has already set alpha to 0.
    selectedBackgroundView_->setAlpha(1);
    // Over a normal background the order becomes background 0, selected background 1, then the
    // content view. Without one, the selected background takes 0.
    if (selectedBackgroundView_->superview() != this)
        insertBackground(selectedBackgroundView_, backgroundView_ && backgroundView_->superview() == this ? 1 : 0);
}

// The row's own labels and pictures show their highlighted looks (text colour,
// picture) while the row is selected or touched, whatever the selection style.
void UITableViewCell::passHighlightToContent(bool highlighted)
{
    // A coloured content view would hide the selected background below it:
    // its colour steps aside while the row is selected, as on the phone.
    if (highlighted && !contentHighlighted_) {
        // Saved only on the step into the highlighted state. A repeated call would otherwise read
        // back the clear colour set below and lose the real one.
        savedContentColor_ = contentView_->backgroundColor();
        contentView_->setBackgroundColor(UIColor::clearColor());
    } else if (!highlighted && contentHighlighted_) {
        contentView_->setBackgroundColor(savedContentColor_);
        savedContentColor_.reset();
    }
    contentHighlighted_ = highlighted;
    // Reaches direct subviews only, and runs on every call, so a label added since the last call
    // picks up the current state.
    for (const auto& view : contentView_->subviews()) {
        if (auto* label = dynamic_cast<UILabel*>(view.get()))
            label->setHighlighted(highlighted);
        else if (auto* image = dynamic_cast<UIImageView*>(view.get()))
            image->setHighlighted(highlighted);
    }
}

void UITableViewCell::setSeparator(bool shown, UIColorRef color, CGFloat leftInset)
{
    separatorView_->setHidden(!shown);
    // A null colour keeps the one already in use.
    if (color)
        separatorView_->setBackgroundColor(std::move(color));
    separatorInset_ = leftInset;
    setNeedsLayout();
}

// Example for a 320 by 44 row with a 30 wide image and no accessory: the text starts at x = 15 * 2
// + 30 = 60 and is 320 - 60 - 15 = 245 wide.
void UITableViewCell::layoutSubviews()
{
    CGRect b = bounds();
    CGFloat accessory = (accessoryView_ || accessoryType_ != UITableViewCellAccessoryNone) ? kAccessoryWidth + kMargin : 0;
    if (accessoryView_) {
        CGSize size = accessoryView_->frame().size;
        accessoryView_->setFrame(CGRectMake(b.size.width - kMargin - size.width, (b.size.height - size.height) / 2, size.width, size.height));
    }
    contentView_->setFrame(CGRectMake(0, 0, b.size.width - accessory, b.size.height));
    if (backgroundView_)
        backgroundView_->setFrame(b);
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(b);
    // With an inset of 15 on a 320 by 44 row the line starts at x = 15, y = 43 and is 305 wide. An
    // inset wider than the row gives width 0, not a negative one.
    separatorView_->setFrame(CGRectMake(separatorInset_, b.size.height - 1, std::max<CGFloat>(0, b.size.width - separatorInset_), 1));
    // Subviews added since the last layout would otherwise lie over the line.
    bringSubviewToFront(separatorView_.get());

    // Read after the content view was resized above, so the accessory's share is already taken
    // off.
    CGFloat width = contentView_->bounds().size.width;
    CGFloat height = b.size.height;
    CGFloat x = kMargin;
    if (imageView_ && imageView_->image()) {
        CGSize size = imageView_->image()->size();
        imageView_->setFrame(CGRectMake(kMargin, (height - size.height) / 2, size.width, size.height));
        x = kMargin * 2 + size.width;
    }
    CGFloat textWidth = std::max<CGFloat>(0, width - x - kMargin);
    switch (style_) {
    // The two lines sit around the middle: at height 44 the title spans 2 to 24 and the detail 24
    // to 40.
    case UITableViewCellStyleSubtitle:
        if (textLabel_)
            textLabel_->setFrame(CGRectMake(x, height / 2 - 20, textWidth, 22));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(CGRectMake(x, height / 2 + 2, textWidth, 16));
        break;
    case UITableViewCellStyleValue1:
    case UITableViewCellStyleValue2: {
        // With 245 of text width, Value1 gives the title 147 and the detail 245 - 147 - 6 = 92;
        // the 6 is the gap between them.
        CGFloat split = style_ == UITableViewCellStyleValue2 ? textWidth * 0.3 : textWidth * 0.6;
        if (textLabel_)
            textLabel_->setFrame(CGRectMake(x, 0, split, height));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(CGRectMake(x + split + 6, 0, std::max<CGFloat>(0, textWidth - split - 6), height));
        break;
    }
    case UITableViewCellStyleDefault:
        if (textLabel_)
            textLabel_->setFrame(CGRectMake(x, 0, textWidth, height));
        break;
    }
}
