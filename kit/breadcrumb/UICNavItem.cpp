/*
 * Shows one breadcrumb entry, either a text title that can shrink to dots or a home picture, with
 * an arrow stroked at its right edge. A node given to the entry becomes label text if a conforming
 * delegate is present; the text is then measured and the entry's width follows from it. Each frame
 * change reshapes the arrow with an animation and sets its opacity from the visibility flag and
 * the entry's alpha. The delegate is held weakly and locked for each message, and the entry keeps
 * itself alive while the delegate reacts.
 */
#include "kit/breadcrumb/UICNavItem.h"

#include <cmath>

#include "content/Logic.h"
#include "content/XMLNode.h"
#include "kit/categories/UIViewFrameOperations.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIImage.h"
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

namespace {

// The home entry's width without its arrow; showing the arrow adds arrowWidth_.
constexpr CGFloat kHomeWidth = 40;
constexpr double kArrowAnimationDuration = 0.25;
// setTitle skips exactly two characters after finding this, so its length must stay 2.
const char* const kSeparator = ": ";

}

void UICNavItem::initWithFrame(CGRect frame, int type)
{
    UIControl::initWithFrame(frame);
    setClipsToBounds(false);
    type_ = type;
    CGRect inside = CGRectMake(0, 0, frame.size.width, frame.size.height);
    if (type == UICNavItemTypeTitle) {
        label_ = alloc_init<UILabel>(&UILabel::initWithFrame, inside);
        label_->setBackgroundColor(UIColor::clearColor());
        label_->setLineBreakMode(NSLineBreakByClipping);
        label_->setNumberOfLines(1);
        label_->setTextAlignment(NSTextAlignmentCenter);
        label_->setTextColor(UIColor::whiteColor());
        label_->setFont(UIFont::systemFontOfSize(14));
        label_->setText("");
        addSubview(label_);

        dots_ = alloc_init<UILabel>(&UILabel::initWithFrame, label_->frame());
        dots_->setText("...");
        dots_->setBackgroundColor(UIColor::clearColor());
        dots_->setTextAlignment(NSTextAlignmentCenter);
        dots_->setTextColor(UIColor::whiteColor());
        dots_->setFont(UIFont::systemFontOfSize(16));
        // Dots and label lie over each other and are switched by alpha, so one of them starts
        // transparent.
        dots_->setAlpha(0);
        addSubview(dots_);
    } else if (type == UICNavItemTypeHome) {
        image_ = alloc<UIImageView>();
        image_->initWithFrame(inside);
        image_->setImage(UIImage::imageNamed("home.png"));
        image_->setContentMode(UIViewContentModeCenter);
        image_->setBackgroundColor(UIColor::clearColor());
        // setFrame does not lay out the picture, so it has to follow the entry's size by itself.
        image_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        addSubview(image_);
    }
}

void UICNavItem::setFrame(CGRect frame)
{
    CGFloat width = frame.size.width;
    CGFloat height = frame.size.height;
    if (type_ == UICNavItemTypeTitle && label_) {
        label_->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 0.2));
        // The dots shift by one and a half times the whole part of the offset: 5.5 becomes 5, then
        // 7.5. The label's frame is left to layoutTitle.
        dots_->setFrame(CGRectMake(std::trunc(labelOffsetX_) * 1.5, 0, width, height));
    }
    if (!arrow_) {
        arrow_ = CAShapeLayer::layer();
        arrow_->setStrokeColor(UIColor::lightGrayColor()->CGColor());
        arrow_->setFillColor(UIColor::clearColor()->CGColor());
        arrow_->setBackgroundColor(UIColor::clearColor()->CGColor());
        arrow_->setLineWidth(1);
        layer()->addSublayer(arrow_);
    }
    // Halved as an integer. With width 100, height 45 and an arrow width of 10, the stroke runs
    // from (89, 1) through (99, 22) to (89, 44).
    CGFloat middle = CGFloat(static_cast<int>(height) / 2);
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, width - arrowWidth_ - 1, 1);
    CGPathAddLineToPoint(path, nullptr, width - 1, middle);
    CGPathAddLineToPoint(path, nullptr, width - arrowWidth_ - 1, height - 1);

    auto animation = CABasicAnimation::animationWithKeyPath("path");
    // The first time there is no old shape to start from, so the starting value is empty.
    animation->setFromValue(arrow_->path() ? CAValue(arrow_->path()) : CAValue());
    animation->setToValue(CGPathRef(path));
    animation->setDuration(kArrowAnimationDuration);
    animation->setRemovedOnCompletion(true);
    arrow_->addAnimation(animation, "new_path");
    // The animation is removed when it ends, so the layer must hold the new path itself or the old
    // shape would return.
    arrow_->setPath(path);
    arrow_->setOpacity(arrowRight_ ? float(alpha()) : 0.f);

    UIControl::setFrame(frame);
}

// Null when the delegate is gone or does not conform. The result owns nothing, so the caller has
// to hold the shared pointer while using it.
UICNavItemDelegate* UICNavItem::conformingDelegate(const std::shared_ptr<NSObject>& delegate)
{
    return dynamic_cast<UICNavItemDelegate*>(delegate.get());
}

// Without a conforming delegate or a label, only the node is stored. A null node gives an empty
// header.
void UICNavItem::setObject(const std::shared_ptr<XMLNode>& node)
{
    auto keep = self<UICNavItem>();
    auto delegate = delegate_.lock();
    auto* conforming = conformingDelegate(delegate);
    if (conforming && label_) {
        std::string header = node ? node->getHeader().value_or("") : "";
        // With a subtitle the text is the current view, the separator and the header, as in
        // "front: Skull". Only then is the delegate told about the size, after the layout.
        if (conforming->itemShouldInsertSubtitle(this)) {
            label_->setText(Logic::center()->currentExactView() + kSeparator + header);
            layoutTitle();
            conforming->itemWantToChangeSize(this);
        } else {
            label_->setText(header);
            layoutTitle();
        }
    }
    // Kept only now: during the messages the item still names its old node.
    object_ = node;
}

// Needs a title entry, as both labels are used unchecked. It brings the text back in place of the
// dots; text 60 wide with an offset of 5 gives a width of 85.
void UICNavItem::layoutTitle()
{
    dots_->setAlpha(0);
    label_->setAlpha(1);
    CGFloat width = sizeWithFont(label_->text(), label_->font()).width + labelOffsetX_ + 20;
    setFrameWidth(*this, width);
    label_->setFrame(CGRectMake(labelOffsetX_, 0, width, ::height(*this)));
}

// Setting the same node again rebuilds the text, which picks up a changed view name.
void UICNavItem::update()
{
    if (type_ != UICNavItemTypeHome)
        setObject(object());
}

void UICNavItem::setTitle(const std::string& title)
{
    if (!label_)
        return;
    // Only the text before the first separator is replaced: "a: b" with title "c" becomes "c: b".
    // Text without a separator is kept whole behind the new title. The width is not measured
    // again.
    std::string rest = label_->text();
    if (auto at = rest.find(kSeparator); at != std::string::npos)
        rest = rest.substr(at + 2);
    label_->setText(title + kSeparator + rest);
}

std::optional<std::string> UICNavItem::title() const
{
    if (label_)
        return label_->text();
    if (auto node = object())
        return node->getTitle();
    return std::nullopt;
}

UIFontRef UICNavItem::font() const
{
    return label_ ? label_->font() : nullptr;
}

void UICNavItem::showDots(bool show)
{
    if (!label_)
        return;
    dots_->setAlpha(show ? 1 : 0);
    label_->setAlpha(show ? 0 : 1);
}

// Uses the same margin of 20 as layoutTitle, and the font size of the dots even when the entry has
// none.
CGFloat UICNavItem::dotsSize() const
{
    UIFontRef font = dots_ ? dots_->font() : UIFont::systemFontOfSize(16);
    return sizeWithFont("...", font).width + 20;
}

// Comparing with exactly 1 works because showDots sets only 0 or 1. An entry of zero width counts
// as dotted too.
bool UICNavItem::isDotted() const
{
    if (dots_ && dots_->alpha() == 1)
        return true;
    return ::wigth(*this) == 0;
}

void UICNavItem::setLabelOffsetX(CGFloat offset)
{
    labelOffsetX_ = offset;
    for (auto* view : { dots_.get(), label_.get() }) {
        if (!view)
            continue;
        // The left edge moves and the width shrinks by the offset: a view at 0 with width 100 and
        // offset 10 ends up at 10 with width 90.
        CGRect frame = view->frame();
        view->setFrame(CGRectMake(offset, frame.origin.y, frame.size.width - offset, frame.size.height));
    }
}

void UICNavItem::setArrowVisible(bool visible)
{
    // Stored first because setFrame reads it when it sets the arrow's opacity.
    arrowRight_ = visible;
    float opacity = arrow_ ? arrow_->opacity() : 0;
    if (type_ == UICNavItemTypeTitle) {
        // The frame stays the same; the call is made to have the arrow's opacity worked out again.
        if ((visible && opacity == 0) || (!visible && opacity >= 0.5f))
            setFrame(frame());
    } else if (type_ == UICNavItemTypeHome) {
        if (visible && opacity == 0) {
            setFrameWidth(*this, arrowWidth_ + kHomeWidth);
        } else if (!visible && opacity == 1) {
            if (arrow_)
                arrow_->setOpacity(0);
            setFrameWidth(*this, kHomeWidth);
        }
    }
}

void UICNavItem::setEnabled(bool enabled)
{
    setAlpha(enabled ? 1 : 0.6);
    if (arrow_)
        arrow_->setOpacity(float(1 - alpha()));
    UIControl::setEnabled(enabled);
}

void UICNavItem::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    // The delegate may drop this entry while handling the selection, so it is held until the base
    // call has returned.
    auto keep = self<UICNavItem>();
    auto delegate = delegate_.lock();
    if (auto* conforming = conformingDelegate(delegate))
        conforming->itemSelected(this);
    // The item has no targets: cancelling the control's own tracking sends
    // nothing and leaves it ready for the next touch.
    UIControl::touchesCancelled(touches, event);
}

// The delegate hears of the removal while the entry is still in its superview.
void UICNavItem::removeFromSuperview()
{
    auto keep = self<UICNavItem>();
    auto delegate = delegate_.lock();
    if (auto* conforming = conformingDelegate(delegate))
        conforming->itemWillRemove(this);
    UIControl::removeFromSuperview();
}
