#pragma once

#include "platform/foundation/Value.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIView.h"

#include <cstdint>
#include <memory>
#include <string>

class UIImageView;
class UIScrollView;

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
    // Where the record is filed in the store's user pins: part header, view
    // key and id key. The flag follows these keys, never the record's own
    // "part" and "view" fields, which an older or hand-edited file may have
    // other than where the record lies.
    void fileUnder(std::string part, std::string view, std::string key);
    // The record as it is in the store now, or null when it has gone.
    Value* dict() const;
    // Takes the record out of the store.
    void removeRecord() const;
    const std::shared_ptr<UIImageView>& flagimg() const { return flagimg_; }

    // One blink step; the next follows while `animate` stays set.
    void startanimation();

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    // A touch taken away (a pinch begun with this finger) moves nothing: the
    // pin goes back to its place and nothing is saved.
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    // Where a pin shows on the zoomed picture: its unzoomed point moved by
    // (dx, dy), -2.8 and +8.25 points per unit of zoom above 1, for the zoom
    // scale `z` of the picture and its maximum `m`. Placing the pins after a
    // zoom, showing, dropping and saving a user pin all use it, so a pin
    // lands where it was dropped and a tap never moves what is stored.
    static CGPoint zoomOffset(double z, double m);
    // Places a pin, built-in or the user's, at its unzoomed point on the
    // picture `picture` zooms, moved by that offset and at its unzoomed size
    // on screen, also while an animated zoom moves the picture.
    static void placeOnPicture(UIView& pin, CGPoint unzoomed, const UIScrollView& picture);

private:
    void saveNewPlace();

    int32_t index_ { 0 };
    bool animate_ { false };
    std::shared_ptr<UIImageView> flagimg_;
    CGPoint oldCenter_ {};
    std::string part_;
    std::string view_;
    std::string key_;
    bool isMoved_ { false };
    CGPoint startCenter_ {};
    double animatetimer_ { 0 };
    bool inDragState_ { false };
};
