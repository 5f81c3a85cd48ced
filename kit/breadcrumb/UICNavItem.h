#pragma once

#include "kit/breadcrumb/UICNavItemDelegate.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIControl.h"

#include <memory>
#include <optional>
#include <string>

class CAShapeLayer;
class UIImageView;
class UILabel;
class XMLNode;

// One crumb of a breadcrumb bar: the home item, showing the home picture, or a
// title item naming a content node by its header (after the name of the view
// shown, when its delegate asks for it). Each can draw a thin chevron at its
// right edge, and a title item can stand in for itself with "...".
class UICNavItem : public UIControl {
public:
    void initWithFrame(CGRect frame, int type);

    // Lays out the dots label and the chevron, then moves the item.
    void setFrame(CGRect frame) override;

    // Relabels and resizes a title item, then keeps the node (not retained).
    void setObject(const std::shared_ptr<XMLNode>& node);
    std::shared_ptr<XMLNode> object() const { return object_.lock(); }
    // Relabels with the kept node again (title items only).
    void update();
    // Replaces the part of the text before ": " (the view name).
    void setTitle(const std::string& title);
    // The text shown; for an item without a title label its node's "title".
    std::optional<std::string> title() const;
    UIFontRef font() const;

    void showDots(bool show);
    CGFloat dotsSize() const;
    bool isDotted() const;

    CGFloat labelOffsetX() const { return labelOffsetX_; }
    void setLabelOffsetX(CGFloat offset);
    void setArrowWidth(CGFloat width) { arrowWidth_ = width; }
    void setArrowVisible(bool visible);
    void setEnabled(bool enabled) override;

    // Reports the end of every touch, whatever the item's state.
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    // Tells the delegate first, while the item is still in its superview.
    void removeFromSuperview() override;

    std::shared_ptr<NSObject> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NSObject>& delegate) { delegate_ = delegate; }

    int type() const { return type_; }
    bool isArrowRight() const { return arrowRight_; }
    CGFloat arrowWidth() const { return arrowWidth_; }
    const std::shared_ptr<UILabel>& label() const { return label_; }
    const std::shared_ptr<UILabel>& dots() const { return dots_; }
    const std::shared_ptr<UIImageView>& image() const { return image_; }
    const std::shared_ptr<CAShapeLayer>& arrow() const { return arrow_; }

protected:
    bool drawsWithDrawRect() const override { return false; }

private:
    // The delegate, when it implements the protocol.
    static UICNavItemDelegate* conformingDelegate(const std::shared_ptr<NSObject>& delegate);
    void layoutTitle();

    std::shared_ptr<UILabel> label_;
    std::shared_ptr<UILabel> dots_;
    std::shared_ptr<UIImageView> image_;
    std::shared_ptr<CAShapeLayer> arrow_;
    bool arrowRight_ { false };
    CGFloat arrowWidth_ { 0 };
    CGFloat labelOffsetX_ { 0 };
    int type_ { UICNavItemTypeTitle };
    std::weak_ptr<XMLNode> object_;
    std::weak_ptr<NSObject> delegate_;
};
