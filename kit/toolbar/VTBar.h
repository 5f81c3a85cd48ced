#pragma once

#include "kit/controls/SelectorWithObject.h"
#include "platform/uikit/UIView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VTBarItem;

// How tiles come and go.
enum VTBarInsertRemoveMethod : int32_t {
    kVTBarInsertRemoveFade = 1,
    kVTBarInsertRemoveSlide = 2,
};

// A column of tool tiles near the right edge of its superview, vertically
// centred. Tiles fade or slide in and out while the others close up; every
// tile reports a tap to one target and action. Touches between tiles stop here.
class VTBar : public UIView {
public:
    using ItemList = std::vector<std::shared_ptr<VTBarItem>>;
    // Tile type (as "%d") to "selected" or "enabled".
    using SavedStates = std::map<std::string, std::string>;

    // One tile per title, typed 0, 1, 2... in order, with the named picture.
    // A title without a picture name gets a tile without an icon.
    void initWithItemsTitles(const std::vector<std::string>& titles, const std::vector<std::string>& imageNames);

    // index 0...count; anything else is ignored.
    void insertItem(const std::shared_ptr<VTBarItem>& item, int32_t index, bool animated);
    // index 0...count-1; anything else, or a tile already leaving, is ignored.
    void removeItemAtIndex(int32_t index, bool animated);
    void enableItem(bool enable, int32_t index);
    int32_t numberOfItems() const { return static_cast<int32_t>(items_.size()); }

    // The layout at once; with false the superview's width and height swap roles.
    void updatePosition(bool unswapped);
    // The layout as one linear animation of 0.4 s (or 0 s).
    void adjustmentFrameWithAnimation(bool animated);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override { }
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override { }
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override { }
    // A bar without tiles is laid out as a strip of height -20 that shows
    // nothing: it must not swallow the taps meant for what lies under it.
    bool pointInside(CGPoint point, UIEvent* event) override;

    int32_t methodOfInsertRemoveItem() const { return methodOfInsertRemoveItem_; }
    void setMethodOfInsertRemoveItem(int32_t method) { methodOfInsertRemoveItem_ = method; }
    std::shared_ptr<NSObject> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<NSObject>& target) { target_ = target; }
    const SelectorWithObject<VTBarItem>& action() const { return action_; }
    void setAction(SelectorWithObject<VTBarItem> action) { action_ = std::move(action); }
    const ItemList& items() const { return items_; }
    const std::optional<SavedStates>& itemsSavedState() const { return itemsSavedState_; }
    void setItemsSavedState(std::optional<SavedStates> states) { itemsSavedState_ = std::move(states); }

protected:
    bool drawsWithDrawRect() const override { return false; }

private:
    void layOut(CGFloat width, CGFloat height);
    void finishRemoval(const std::shared_ptr<VTBarItem>& item, bool animated);

    int32_t methodOfInsertRemoveItem_ { kVTBarInsertRemoveFade };
    std::weak_ptr<NSObject> target_;
    SelectorWithObject<VTBarItem> action_;
    ItemList items_;
    std::optional<SavedStates> itemsSavedState_;
    // Tiles whose removal animation runs: they keep their place in items_
    // until it ends.
    std::vector<VTBarItem*> leaving_;
};
