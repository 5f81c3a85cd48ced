#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIButton.h"

#include <cstdint>
#include <memory>
#include <string>

class UIImageView;
class UILabel;
class VTBar;

// What a tile stands for in the main screen's tool handler; a bar built from
// titles in this order gives its tiles these types.
enum VTBarItemType : int32_t {
    kVTBarItemScalpel = 0,
    kVTBarItemRestoreLayer = 1,
    kVTBarItemMixLayers = 2,
    kVTBarItemPins = 3,
    kVTBarItemAnimations = 4,
    kVTBarItemPen = 5,
    kVTBarItemIOMap = 6,
};

enum VTBarItemOverlayType : int {
    kVTBarItemOverlayHighlight = 0, // lilac
    kVTBarItemOverlayDisabled = 1,  // grey
};

// One tile of the vertical tool bar: a dark rounded 65 x 57 tile with an icon
// over a small caption. Its icon is shown plain or in one flat colour by
// state; a completed tap goes to the owner bar's target; while a finger is on
// it the whole main screen takes no touches.
class VTBarItem : public UIButton {
public:
    ~VTBarItem() override;

    void initWithTitle(const std::string& title, UIImageRef image);

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    // The actions the tile sends itself.
    void touchDown();
    void touchAction();
    void cancelTouch();

    // The picture's shape filled with the overlay type's colour.
    static UIImageRef changeImageColorOverlay(const UIImageRef& image, int type);

    bool ignoreUnselect() const { return ignoreUnselect_; }
    void setIgnoreUnselect(bool ignore) { ignoreUnselect_ = ignore; }
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    std::shared_ptr<VTBar> owner() const { return owner_.lock(); }
    void setOwner(const std::shared_ptr<VTBar>& owner) { owner_ = owner; }
    const UIImageRef& etalonImage() const { return etalonImage_; }
    void setEtalonImage(UIImageRef image) { etalonImage_ = std::move(image); }
    UILabel* itemTitle() const { return itemTitle_.lock().get(); }
    void setItemTitle(const std::shared_ptr<UILabel>& label) { itemTitle_ = label; }
    UIImageView* itemImage() const { return itemImage_.lock().get(); }
    std::shared_ptr<NSObject> object() const { return object_.lock(); }
    void setObject(const std::shared_ptr<NSObject>& object) { object_ = object; }

protected:
    bool drawsWithDrawRect() const override { return false; }
    void didMoveToWindow() override;

private:
    void holdMainScreen();
    void releaseMainScreen();
    void showIcon(const UIImageRef& image);

    std::weak_ptr<UIImageView> itemImage_;
    bool ignoreUnselect_ { false };
    int32_t type_ { 0 };
    std::weak_ptr<VTBar> owner_;
    UIImageRef etalonImage_;
    std::weak_ptr<UILabel> itemTitle_;
    std::weak_ptr<NSObject> object_;
    // A press of this tile is what keeps the main screen deaf now.
    bool holdsMainScreen_ { false };
};
