#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UISlider.h"

class UIColor;
class UIImage;
class UILabel;
using UIColorRef = std::shared_ptr<UIColor>;
using UIImageRef = std::shared_ptr<UIImage>;

// The ON/OFF "Hints" switch: a slider with two resting values (1 on, 0 off),
// skinned with three bundle pictures and three labels that ride on the thumb.
// Every touch sequence toggles it; every change is stored under "kHintsOnOff"
// (1 on, 2 off) at once and announced as a value-changed event 0.05 s later.
class UICustomSwitch : public UISlider {
public:
    static std::shared_ptr<UICustomSwitch> switchWithLeftText(const std::string& leftText, const std::string& right);

    // Always 90 x 27 at the given origin.
    void initWithFrame(CGRect frame) override;
    void awakeFromNib() override;
    void layoutSubviews() override;

    void scaleSwitch(float scale);
    bool isOn() const { return on_; }
    void setOn(bool on) { setOn(on, false); }
    void setOn(bool on, bool animated);
    void valueDidChange();
    bool isHintsOn() const;
    void saveHintsState() const;

    UIImageRef image(const UIImageRef& image, const UIColorRef& tintedWithColor) const;
    const UIColorRef& tintColor() const { return tintColor_; }
    void setTintColor(const UIColorRef& tintColor);

    const std::shared_ptr<UIView>& clippingView() const { return clippingView_; }
    void setClippingView(std::shared_ptr<UIView> view) { clippingView_ = std::move(view); }
    const std::shared_ptr<UILabel>& leftLabel() const { return leftLabel_; }
    void setLeftLabel(std::shared_ptr<UILabel> label) { leftLabel_ = std::move(label); }
    const std::shared_ptr<UILabel>& rightLabel() const { return rightLabel_; }
    void setRightLabel(std::shared_ptr<UILabel> label) { rightLabel_ = std::move(label); }
    const std::shared_ptr<UILabel>& centerLabel() const { return centerLabel_; }
    void setCenterLabel(std::shared_ptr<UILabel> label) { centerLabel_ = std::move(label); }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    static constexpr const char* kHintsOnOffKey = "kHintsOnOff";

private:
    // The width "Hints" may take on the thumb.
    CGFloat hintsTextRoom() const;
    std::shared_ptr<UILabel> makeLabel(const std::string& text, CGRect frame, const UIColorRef& textColor, CGFloat fontSize);

    bool on_ { false };
    UIColorRef tintColor_;
    std::shared_ptr<UIView> clippingView_;
    std::shared_ptr<UILabel> rightLabel_;
    std::shared_ptr<UILabel> leftLabel_;
    bool m_touchedSelf { false };
    std::shared_ptr<UILabel> centerLabel_;
};
