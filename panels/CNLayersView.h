#pragma once

#include "platform/uikit/UIView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MainViewController_Pad;
class UIButton;
class UISlider;
class UISwitch;
class XMLNode;

// The "Mix Layers" panel: one row per level of the part on screen (its title,
// a transparency slider, an on/off switch); one level besides the current one
// is laid over the picture at the slider's transparency. Apply and Cancel go
// to the main screen, which keeps or undoes the merged picture.
class CNLayersView : public UIView {
public:
    using Parts = std::vector<std::shared_ptr<XMLNode>>;

    void initWithFrame(CGRect frame) override;
    void update();
    static void chainPartsFromRootToPart(const std::shared_ptr<XMLNode>& part, Parts& list);
    static void areas_chainPartsFromRootToPart(const std::shared_ptr<XMLNode>& part, Parts& list);
    // The header of the layer after this one: "X - L3" follows "X - L2" (the
    // whole trailing number counts, so "X - L19" is followed by "X - L20"),
    // and "X - L2" follows a part that is not a layer.
    static std::string nextLayerHeader(const std::string& header);

    void changeOnOffLayer(UISwitch* switcher);
    void changeLayerTransparency(UISlider* slider);
    void applyButtonDidPress(UIButton* button);
    void cancelButtonDidPress(UIButton* button);
    void touchDown(UIButton* button);
    void touchUp(UIButton* button);

    // The main screen's side of Apply and Cancel (applyAlphaLayerTransparency:
    // and cancelAlphaLayerTransparency:), set by whoever opens the panel.
    std::function<void(UIButton*)> applyAction;
    std::function<void(UIButton*)> cancelAction;

    std::shared_ptr<UIButton> applyButton() const { return applyButton_.lock(); }
    void setApplyButton(const std::shared_ptr<UIButton>& button) { applyButton_ = button; }
    std::shared_ptr<UIButton> cancelButton() const { return cancelButton_.lock(); }
    // The row of the current part, when it has one.
    std::optional<int16_t> indexOfBasePart() const { return indexOfBasePart_; }
    const Parts& parts() const { return parts_; }
    void setParts(Parts parts) { parts_ = std::move(parts); }

private:
    std::shared_ptr<UIButton> makeButton(CGRect frame, const char* title);
    // The row of a control: its place in the main screen's list of them.
    std::optional<size_t> rowOfSwitch(const UISwitch* switcher) const;

    std::weak_ptr<UIButton> applyButton_;
    std::weak_ptr<UIButton> cancelButton_;
    std::weak_ptr<MainViewController_Pad> mvc_;
    // None when no listed level is the current part: then every row is a
    // level the user may switch, and none is spared when another goes on.
    std::optional<int16_t> indexOfBasePart_;
    Parts parts_;
};
