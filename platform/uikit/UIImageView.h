#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIView.h"

#include <functional>

// Shows a picture, placed by the content mode; a second picture stands in
// while the view is highlighted. Takes no touches unless told to.
class UIImageView : public UIView {
public:
    void initWithFrame(CGRect frame) override;
    // The frame takes the picture's size.
    virtual void initWithImage(UIImageRef image);
    void initWithImage(UIImageRef image, UIImageRef highlightedImage);

    const UIImageRef& image() const { return image_; }
    virtual void setImage(UIImageRef image);
    const UIImageRef& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(UIImageRef image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // A process-wide filter on every image view's alpha changes: answering
    // false leaves the alpha as it was (the kit keeps scroll indicators
    // visible this way). Null lets every change through.
    using AlphaFilter = std::function<bool(UIImageView&, CGFloat alpha)>;
    static void setAlphaFilter(AlphaFilter filter);
    void setAlpha(CGFloat alpha) override;

    void setContentMode(UIViewContentMode mode) override;
    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

protected:
    void boundsSizeDidChange(CGSize oldSize) override;
    // Pictures with cap insets are drawn (the caps keep their size); plain
    // pictures are the layer's contents.
    bool drawsWithDrawRect() const override;

private:
    const UIImageRef& shownImage() const;
    void updateContents();

    UIImageRef image_;
    UIImageRef highlightedImage_;
    bool highlighted_ { false };
};
