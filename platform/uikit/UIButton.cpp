/*
 * Keeps titles, colours and pictures in maps keyed by control state, and shows the current state's
 * values in a label and two image views made when first needed. The setters of these values and
 * changes of enabled, selected or highlighted run updateLooks, which fills the subviews that exist
 * and asks for layout. Layout and sizeThatFits measure the title and image those subviews hold,
 * not the maps, so updateLooks has to run before them.
 */
#include "platform/uikit/UIButton.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>
#include <cmath>

namespace {

// The system button's tint and its font.
UIColorRef systemTint() { return UIColor::colorWithRed(0, 122 / 255.0, 1, 1); }
constexpr CGFloat kSystemTitleSize = 15;

// A highlighted custom button darkens its picture, a disabled one fades it.
UIImageRef adjustedImage(const UIImageRef& image, bool darken)
{
    if (!image)
        return nullptr;
    CGSize size = image->size();
    UIGraphicsBeginImageContextWithOptions(size, false, image->scale());
    auto context = UIGraphicsGetCurrentContext();
    if (darken) {
        image->drawAtPoint(CGPointZero);
        // Source-atop paints black only where the picture already has paint, so clear corners stay
        // clear. At 0.35 it leaves 65% of a colour: an opaque channel of 200 becomes 130.
        CGContextSetBlendMode(context, CGBlendMode::SourceAtop);
        CGContextSetRGBFillColor(context, 0, 0, 0, 0.35);
        CGContextFillRect(context, CGRectMake(0, 0, size.width, size.height));
    } else {
        image->drawAtPoint(CGPointZero, kCGBlendModeNormal, 0.4);
    }
    auto adjusted = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return adjusted ? adjusted : image;
}

} // namespace

void UIButton::initWithFrame(CGRect frame)
{
    UIControl::initWithFrame(frame);
    setOpaque(false);
    // The type has to be set before this runs, as buttonWithType does. The getter makes the label
    // with the bold font, and the system type then swaps in the regular one.
    if (buttonType_ == UIButtonTypeSystem)
        titleLabel()->setFont(UIFont::systemFontOfSize(kSystemTitleSize));
    updateLooks();
}

const std::shared_ptr<UILabel>& UIButton::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectZero);
        titleLabel_->setTextAlignment(NSTextAlignmentCenter);
        titleLabel_->setLineBreakMode(NSLineBreakByTruncatingMiddle);
        titleLabel_->setFont(UIFont::boldSystemFontOfSize(kSystemTitleSize));
        titleLabel_->setBackgroundColor(nullptr);
        addSubview(titleLabel_);
        // A colour may have been set before the label existed, so the new label is filled now.
        updateLooks();
    }
    return titleLabel_;
}

const std::shared_ptr<UIImageView>& UIButton::imageView()
{
    if (!imageView_) {
        imageView_ = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
        // The background, if there is one, holds index 0, so the image goes just above it and
        // stays below a title added earlier.
        insertSubview(imageView_, backgroundView_ ? 1 : 0);
        updateLooks();
    }
    return imageView_;
}

void UIButton::setTitle(const std::string& title, unsigned state)
{
    // The whole bit combination is the key: highlighted and selected together is 1 | 4 = 5, an
    // entry of its own. An empty title stored here counts as a value, so that state shows no text
    // instead of the normal state's.
    titles_[state] = title;
    titleLabel();
    updateLooks();
}

void UIButton::setTitleColor(UIColorRef color, unsigned state)
{
    // A null colour stored for a state hides the normal state's, and titleColorForState then gives
    // the type's default.
    titleColors_[state] = std::move(color);
    updateLooks();
}

void UIButton::setImage(UIImageRef image, unsigned state)
{
    images_[state] = std::move(image);
    imageView();
    updateLooks();
}

void UIButton::setBackgroundImage(UIImageRef image, unsigned state)
{
    backgroundImages_[state] = std::move(image);
    if (!backgroundView_) {
        backgroundView_ = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
        insertSubview(backgroundView_, 0);
    }
    updateLooks();
}

std::string UIButton::titleForState(unsigned state) const { return lookUp(titles_, state); }

UIColorRef UIButton::titleColorForState(unsigned state) const
{
    if (auto color = lookUp(titleColors_, state))
        return color;
    if (buttonType_ == UIButtonTypeCustom)
        return UIColor::whiteColor();
    if (state & UIControlStateDisabled)
        return UIColor::colorWithWhite(0.5, 0.6);
    if (state & UIControlStateHighlighted)
        return systemTint()->colorWithAlphaComponent(0.2);
    return systemTint();
}

UIImageRef UIButton::imageForState(unsigned state) const { return lookUp(images_, state); }
UIImageRef UIButton::backgroundImageForState(unsigned state) const { return lookUp(backgroundImages_, state); }

void UIButton::setContentEdgeInsets(UIEdgeInsets insets)
{
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets)
{
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets)
{
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

void UIButton::setEnabled(bool enabled)
{
    // Switching off already refreshes through the virtual setHighlighted(false); the call below is
    // needed for switching on.
    UIControl::setEnabled(enabled);
    updateLooks();
}

void UIButton::setSelected(bool selected)
{
    UIControl::setSelected(selected);
    updateLooks();
}

void UIButton::setHighlighted(bool highlighted)
{
    UIControl::setHighlighted(highlighted);
    updateLooks();
}

void UIButton::updateLooks()
{
    unsigned s = state();
    if (titleLabel_) {
        titleLabel_->setText(titleForState(s));
        titleLabel_->setTextColor(titleColorForState(s));
    }
    if (imageView_) {
        UIImageRef image = imageForState(s);
        // Only a borrowed picture is altered; one set for exactly this state is shown as given,
        // even a null one. With pictures for 0 and 4 and state 5, lookUp gives the one for 4, and
        // as 5 has no entry, a custom button darkens it by default.
        bool ownImage = images_.count(s) != 0;
        if (!ownImage && (s & UIControlStateHighlighted) && adjustsImageWhenHighlighted_ && buttonType_ == UIButtonTypeCustom)
            image = adjustedImage(image, true);
        else if (!ownImage && (s & UIControlStateDisabled) && adjustsImageWhenDisabled_)
            image = adjustedImage(image, false);
        imageView_->setImage(image);
    }
    if (backgroundView_) {
        UIImageRef image = backgroundImageForState(s);
        bool ownImage = backgroundImages_.count(s) != 0;
        if (!ownImage && (s & UIControlStateHighlighted) && adjustsImageWhenHighlighted_ && buttonType_ == UIButtonTypeCustom)
            image = adjustedImage(image, true);
        backgroundView_->setImage(image);
    }
    setNeedsLayout();
}

CGSize UIButton::titleSize() const
{
    if (!titleLabel_ || titleLabel_->text().empty())
        return CGSizeZero;
    return titleLabel_->sizeThatFits(CGSizeMake(0, 0));
}

CGSize UIButton::imageSize() const
{
    if (!imageView_ || !imageView_->image())
        return CGSizeZero;
    return imageView_->image()->size();
}

CGRect UIButton::contentRectForBounds(CGRect bounds) const
{
    return UIEdgeInsetsInsetRect(bounds, contentEdgeInsets_);
}

namespace {

// Places a box of `size` in `area` as the control's alignment says.
CGRect align(CGSize size, CGRect area, UIControlContentHorizontalAlignment h, UIControlContentVerticalAlignment v, CGFloat x)
{
    // The caller has already settled x; h matters only for Fill, which widens the box.
    CGRect r { { x, 0 }, size };
    if (h == UIControlContentHorizontalAlignmentFill)
        r.size.width = area.size.width;
    // A box 20 high in an area 44 high at 0 starts at 12 when centred and at 24 at the bottom.
    switch (v) {
    case UIControlContentVerticalAlignmentTop: r.origin.y = area.origin.y; break;
    case UIControlContentVerticalAlignmentBottom: r.origin.y = CGRectGetMaxY(area) - size.height; break;
    case UIControlContentVerticalAlignmentFill: r.origin.y = area.origin.y; r.size.height = area.size.height; break;
    case UIControlContentVerticalAlignmentCenter: r.origin.y = area.origin.y + (area.size.height - size.height) / 2; break;
    }
    return r;
}

} // namespace

// Image first, then title, the pair aligned as one block; each part is then
// moved by its insets (which shrink its box and shift it).
CGRect UIButton::imageRectForContentRect(CGRect content) const
{
    CGSize image = imageSize();
    CGSize title = titleSize();
    // In content 100 wide from 0, an image of 20 and a title of 60 make a block of 80. Centred,
    // the image starts at 10 and the title at 30; aligned right, at 20 and 40.
    CGFloat block = image.width + title.width;
    CGFloat x;
    switch (contentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignmentLeft: x = content.origin.x; break;
    case UIControlContentHorizontalAlignmentRight: x = CGRectGetMaxX(content) - block; break;
    default: x = content.origin.x + (content.size.width - block) / 2; break;
    }
    auto h = contentHorizontalAlignment() == UIControlContentHorizontalAlignmentFill && title.width > 0 ? UIControlContentHorizontalAlignmentCenter
                                                                                                        : contentHorizontalAlignment();
    CGRect r = align(image, content, h, contentVerticalAlignment(), x);
    // Only the difference of opposite insets moves the image: left 10 and right 0 shift it by 10,
    // while 10 and 10 leave it in place.
    r.origin.x += imageEdgeInsets_.left - imageEdgeInsets_.right;
    r.origin.y += imageEdgeInsets_.top - imageEdgeInsets_.bottom;
    return r;
}

CGRect UIButton::titleRectForContentRect(CGRect content) const
{
    CGSize image = imageSize();
    CGSize title = titleSize();
    // The title yields to the image. With content 100, image 20 and title insets of 5 and 5, it
    // gets 70 at most, and the label truncates a longer text in the middle. The floor of 0 keeps
    // the width from going negative.
    CGFloat available = std::max<CGFloat>(0, content.size.width - image.width - titleEdgeInsets_.left - titleEdgeInsets_.right);
    title.width = std::min(title.width, available);
    title.height = std::min(title.height, content.size.height);
    CGFloat block = image.width + title.width;
    CGFloat x;
    switch (contentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignmentLeft: x = content.origin.x + image.width; break;
    case UIControlContentHorizontalAlignmentRight: x = CGRectGetMaxX(content) - title.width; break;
    default: x = content.origin.x + (content.size.width - block) / 2 + image.width; break;
    }
    // Center is passed whatever the control says, so Fill cannot widen the title past the limit
    // above.
    CGRect r = align(title, content, UIControlContentHorizontalAlignmentCenter, contentVerticalAlignment(), x);
    r.origin.x += titleEdgeInsets_.left - titleEdgeInsets_.right;
    r.origin.y += titleEdgeInsets_.top - titleEdgeInsets_.bottom;
    return r;
}

void UIButton::layoutSubviews()
{
    CGRect content = contentRectForBounds(bounds());
    if (backgroundView_)
        backgroundView_->setFrame(backgroundRectForBounds(bounds()));
    if (imageView_)
        imageView_->setFrame(imageRectForContentRect(content));
    if (titleLabel_)
        titleLabel_->setFrame(titleRectForContentRect(content));
}

CGSize UIButton::sizeThatFits(CGSize) const
{
    // The offered size is not used, and the title and image insets add nothing.
    CGSize image = imageSize();
    CGSize title = titleSize();
    CGSize size = CGSizeMake(image.width + title.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
        std::max(image.height, title.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom);
    // The normal state's background sets a minimum in every state, so a highlighted background of
    // another size doesn't change the result.
    if (auto background = backgroundImageForState(UIControlStateNormal)) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return CGSizeMake(std::ceil(size.width), std::ceil(size.height));
}
