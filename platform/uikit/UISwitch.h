#pragma once

#include "platform/uikit/UIControl.h"

// An on/off switch of the phone's size (51 x 31). A tap, or a drag of the
// knob, turns it and sends value-changed; setOn from code sends nothing.
class UISwitch : public UIControl {
public:
    void initWithFrame(CGRect frame) override;

    bool isOn() const { return on_; }
    virtual void setOn(bool on) { setOn(on, false); }
    virtual void setOn(bool on, bool animated);

    void drawRect(CGRect rect) override;
    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;

    bool beginTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    bool continueTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;

private:
    CGRect knobFrame(bool on) const;

    std::shared_ptr<UIView> knob_;
    UIColorRef onTintColor_;
    bool on_ { false };
    bool dragged_ { false };
    CGFloat touchStartX_ { 0 };
};
