#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIControl.h"

#include <map>
#include <memory>

class UIImageView;

// A thumb on a track between a minimum and a maximum value. Only a touch that
// lands on the thumb tracks; moving it changes the value, sending
// value-changed on every move when continuous, else once when the finger lifts.
// Setting the value lays the thumb out at once, so inside a view animation the
// thumb moves with it.
class UISlider : public UIControl {
public:
    void initWithFrame(CGRect frame) override;

    float value() const { return value_; }
    virtual void setValue(float value);
    virtual void setValue(float value, bool animated);
    float minimumValue() const { return minimumValue_; }
    void setMinimumValue(float value);
    float maximumValue() const { return maximumValue_; }
    void setMaximumValue(float value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    void setThumbImage(UIImageRef image, unsigned state);
    void setMinimumTrackImage(UIImageRef image, unsigned state);
    void setMaximumTrackImage(UIImageRef image, unsigned state);
    UIImageRef thumbImageForState(unsigned state) const;
    UIImageRef minimumTrackImageForState(unsigned state) const;
    UIImageRef maximumTrackImageForState(unsigned state) const;
    UIImageRef currentThumbImage() const { return thumbImageForState(state()); }
    UIImageRef currentMinimumTrackImage() const { return minimumTrackImageForState(state()); }
    UIImageRef currentMaximumTrackImage() const { return maximumTrackImageForState(state()); }

    CGRect trackRectForBounds(CGRect bounds) const;
    CGRect thumbRectForBounds(CGRect bounds, CGRect trackRect, float value) const;

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;

    bool beginTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    bool continueTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;

protected:
    bool drawsWithDrawRect() const override { return false; }
    // The pieces a skinned slider lays out further after layoutSubviews.
    UIImageView& minimumTrackView() const { return *minimumTrackView_; }
    UIImageView& maximumTrackView() const { return *maximumTrackView_; }
    UIImageView& thumbView() const { return *thumbView_; }

private:
    void updateImages();
    CGSize thumbSize() const;
    float valueForThumbX(CGFloat x) const;

    float value_ { 0 };
    float minimumValue_ { 0 };
    float maximumValue_ { 1 };
    bool continuous_ { true };
    CGFloat grabOffset_ { 0 };
    std::map<unsigned, UIImageRef> thumbImages_;
    std::map<unsigned, UIImageRef> minimumTrackImages_;
    std::map<unsigned, UIImageRef> maximumTrackImages_;
    std::shared_ptr<UIImageView> minimumTrackView_;
    std::shared_ptr<UIImageView> maximumTrackView_;
    std::shared_ptr<UIImageView> thumbView_;
};
