#pragma once

#include "pins/UIDescriptionViewDelegate.h"
#include "platform/uikit/UITextViewDelegate.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>
#include <vector>

class CAShapeLayer;
class UIButton;
class UILabel;
class UITextView;

// A drawer resting at the bottom of a clipping container with only its grip
// tab showing; a tap on the tab or an upward swipe slides it up over a
// description (plain text, or a short list of one-line entries), a tap on
// the tab or a downward swipe slides it back.
class UIDescriptionView : public UIView, public UITextViewDelegate {
public:
    static constexpr double kMoveDuration = 0.15;

    void initWithObject(const std::string& text);
    void initWithObject(const std::vector<std::string>& lines);

    void setFinalHeight(CGFloat height);
    void setBackgroundColor(UIColorRef color) override;
    void setBorderColor(UIColorRef color);
    static CGFloat gripHeight() { return 20; }

    void infoPressed();
    void openAnimated(bool animated);
    void closeAnimated(bool animated);
    void enable() { setUserInteractionEnabled(true); }
    static CGRect frameForLabelAtPosition(int position);
    CGRect frameForPlainText() const;
    void shapeRedraw();
    void updateHideTimer();

    CGFloat height() const { return height_; }
    bool isOpen() const { return isOpen_; }
    int type() const { return 0; }
    bool isTextKind() const { return textKind_; }
    std::shared_ptr<UIDescriptionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIDescriptionViewDelegate>& delegate) { delegate_ = delegate; }
    const std::vector<std::shared_ptr<UILabel>>& labels() const { return labels_; }
    const std::shared_ptr<UITextView>& plainText() const { return plainText_; }
    const std::shared_ptr<UIButton>& infoButton() const { return infoButton_; }
    const std::shared_ptr<CAShapeLayer>& shape() const { return shape_; }

    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { }
    void scrollViewDidScroll(UIScrollView*) override { updateHideTimer(); }

private:
    void build();
    void infoPressedBySwipeUp();
    void infoPressedBySwipeDown();
    void addLabel(const std::string& text, int position);
    CGFloat containerHeight() const;

    bool textKind_ { false };
    std::shared_ptr<UITextView> plainText_;
    std::vector<std::shared_ptr<UILabel>> labels_;
    std::shared_ptr<CAShapeLayer> shape_;
    std::shared_ptr<UIButton> infoButton_;
    std::shared_ptr<UIView> arrow_;
    std::shared_ptr<CAShapeLayer> triangle_;
    CGFloat height_ { 0 };
    bool isOpen_ { false };
    bool hasColours_ { false };
    std::weak_ptr<UIDescriptionViewDelegate> delegate_;
};
