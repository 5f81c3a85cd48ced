#pragma once

#include "platform/foundation/Value.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIView.h"

#include <cstdint>
#include <memory>

class UIImageView;

// One user-made pin on the picture. Its record lives in the store's user pins;
// the flag keeps only the place it is filed under, so a record renamed or
// deleted meanwhile is looked up afresh instead of held.
// Selected (`animate`), it may be dragged, and it pulses once a tap started it.
class CustomFlag : public UIView {
public:
    void initWithFrame(CGRect frame) override;

    int32_t index() const { return index_; }
    void setIndex(int32_t index) { index_ = index; }
    bool animate() const { return animate_; }
    void setAnimate(bool animate) { animate_ = animate; }
    CGPoint oldCenter() const { return oldCenter_; }
    void setOldCenter(CGPoint center) { oldCenter_ = center; }
    bool inDragState() const { return inDragState_; }
    void setInDragState(bool drag) { inDragState_ = drag; }
    // The part header and view key the record is filed under.
    void setDict(const Value& record);
    // The record as it is in the store now, or null when it has gone.
    Value* dict() const;
    const std::shared_ptr<UIImageView>& flagimg() const { return flagimg_; }

    // One blink step; the next follows while `animate` stays set.
    void startanimation();

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

    // Zoom compensation of a user pin's stored point: (dx, dy) for the zoom
    // scale `z` of the picture and its maximum `m`.
    static CGPoint zoomOffset(double z, double m);

private:
    void saveNewPlace();

    int32_t index_ { 0 };
    bool animate_ { false };
    std::shared_ptr<UIImageView> flagimg_;
    CGPoint oldCenter_ {};
    std::string part_;
    std::string view_;
    bool isMoved_ { false };
    CGPoint startCenter_ {};
    double animatetimer_ { 0 };
    bool inDragState_ { false };
};
