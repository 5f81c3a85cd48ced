/*
 * Chooses which of two pictures to show and how it reaches the screen. Setters that change the
 * shown picture go through updateContents, which hands a plain picture to the layer or, for one
 * with cap insets, clears the layer and asks for drawRect. shownImage makes the choice for both
 * paths, so they agree on the picture.
 */
#include "platform/uikit/UIImageView.h"

#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIViewLayout.h"

namespace {

UIImageView::AlphaFilter& alphaFilter()
{
    // Built on first use, so a filter set during another file's static initialisation finds it
    // ready.
    static UIImageView::AlphaFilter filter;
    return filter;
}

} // namespace

void UIImageView::setAlphaFilter(AlphaFilter filter) { alphaFilter() = std::move(filter); }

void UIImageView::setAlpha(CGFloat alpha)
{
    if (alphaFilter() && !alphaFilter()(*this, alpha))
        return;
    UIView::setAlpha(alpha);
}

void UIImageView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void UIImageView::initWithImage(UIImageRef image)
{
    // The size is read before the move on the next line empties image; a null picture gives a zero
    // frame.
    initWithFrame(image ? CGRect { CGPointZero, image->size() } : CGRectZero);
    setImage(std::move(image));
}

void UIImageView::initWithImage(UIImageRef image, UIImageRef highlightedImage)
{
    initWithImage(std::move(image));
    setHighlightedImage(std::move(highlightedImage));
}

const UIImageRef& UIImageView::shownImage() const
{
    // A highlighted view without a second picture keeps showing the first.
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

bool UIImageView::drawsWithDrawRect() const
{
    auto& image = shownImage();
    return image && !(image->capInsets() == UIEdgeInsetsZero);
}

void UIImageView::updateContents()
{
    auto& image = shownImage();
    if (drawsWithDrawRect()) {
        layer()->setContents(nullptr);
        setNeedsDisplay();
        return;
    }
    layer()->setContents(image ? image->CGImage() : nullptr);
    layer()->setContentsScale(image ? image->scale() : 1);
}

void UIImageView::setImage(UIImageRef image)
{
    if (image == image_)
        return;
    image_ = std::move(image);
    updateContents();
}

void UIImageView::setHighlightedImage(UIImageRef image)
{
    highlightedImage_ = std::move(image);
    updateContents();
}

void UIImageView::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    updateContents();
}

void UIImageView::setContentMode(UIViewContentMode mode)
{
    UIView::setContentMode(mode);
    // The drawn picture's rectangle depends on the mode and the bounds, so a change of either
    // needs a new drawing.
    if (drawsWithDrawRect())
        setNeedsDisplay();
}

void UIImageView::boundsSizeDidChange(CGSize)
{
    if (drawsWithDrawRect())
        setNeedsDisplay();
}

CGSize UIImageView::sizeThatFits(CGSize) const
{
    // Measured from the normal picture even while highlighted, so highlighting does not alter the
    // fitted size.
    return image_ ? image_->size() : CGSizeZero;
}

void UIImageView::drawRect(CGRect)
{
    if (auto& image = shownImage())
        image->drawInRect(UIViewLayout::contentRect(contentMode(), image->size(), bounds()));
}
