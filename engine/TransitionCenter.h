#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGGeometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CUIButton;
class CUIImageView;
class MainScreenLink;
class UIButton;
class UIImageView;
class UIView;
class XMLNode;
struct ComposedZoomRecord;

// The geometry service of the view engine: screen rectangles from the
// zoom-out and hit-area records, composed across nested parts; the rotation
// position mirrored for parts drawn mirrored; one invisible button per part
// the user can enter from the picture; and the edge buttons to neighbouring
// parts. Main thread only.
class TransitionCenter : public NSObject {
public:
    // Part buttons by header (a mirrored twin under header + " - i"), in the
    // order they were made: hit tests walk them in document order.
    using PartButtonList = std::vector<std::pair<std::string, std::shared_ptr<UIButton>>>;
    using ButtonList = std::vector<std::shared_ptr<UIButton>>;
    using LayerList = std::vector<std::shared_ptr<CUIImageView>>;

    // The one instance, bound to the store's main controller (made again when
    // that controller changes, as between tests).
    static std::shared_ptr<TransitionCenter> instance();

    // The main controller's containers, shared with it.
    const std::shared_ptr<PartButtonList>& partButtons() const { return m_partButtons; }
    void setPartButtons(std::shared_ptr<PartButtonList> buttons) { m_partButtons = std::move(buttons); }
    const std::shared_ptr<ButtonList>& neighboringParts() const { return m_neighboringParts; }
    void setNeighboringParts(std::shared_ptr<ButtonList> buttons) { m_neighboringParts = std::move(buttons); }
    const std::shared_ptr<LayerList>& layers() const { return m_layers; }
    void setLayers(std::shared_ptr<LayerList> layers) { m_layers = std::move(layers); }
    const std::shared_ptr<UIImageView>& animationView() const { return m_animationView; }
    void setAnimationView(std::shared_ptr<UIImageView> view) { m_animationView = std::move(view); }
    const std::shared_ptr<UIView>& mainViewInScrollView() const { return m_mainViewInScrollView; }
    void setMainViewInScrollView(std::shared_ptr<UIView> view) { m_mainViewInScrollView = std::move(view); }
    bool animationNParts() const { return m_animationNParts; }
    void setAnimationNParts(bool on) { m_animationNParts = on; }
    bool isAllowAnimation() const { return m_isAllowAnimation; }
    void setIsAllowAnimation(bool allow) { m_isAllowAnimation = allow; }
    // The part button stored under that title, or none.
    std::shared_ptr<UIButton> partButton(const std::string& title) const;

    // The rotation position mirrored for a mirrored part's pictures, and
    // mirrored and restored around a record look-up.
    void inversePositionForImages();
    void inversePosition();
    void backToPreviousPosition();

    // Records of a view element for the current rotation step.
    std::shared_ptr<XMLNode> getNodeName(std::string_view name, const std::shared_ptr<XMLNode>& view, bool inverse);
    std::shared_ptr<XMLNode> getZoomoutNodeFromView(const std::shared_ptr<XMLNode>& view);
    std::shared_ptr<XMLNode> getHitareaNodeFromView(const std::shared_ptr<XMLNode>& view);
    std::optional<ComposedZoomRecord> getZoomoutAndHitareaParamsFrom(const std::shared_ptr<XMLNode>& view, std::optional<ComposedZoomRecord> params);

    // Part buttons.
    void cleanEnterButtons();
    std::shared_ptr<CUIButton> createButtonForPart(const std::shared_ptr<XMLNode>& part);
    void updateButtonForArea(const std::shared_ptr<XMLNode>& parts, int layer);
    void updateButtonsForEnterToPart(bool withNeighbours);

    // Edge buttons to neighbouring parts.
    void updateNeighboringParts();
    void hideDragButtons();
    void cleanNeighboringParts();
    void enableDragButtons(bool enable);
    void startAnimationOfNeighboringButtons();
    void updateNeighboringPartsOrientation(int64_t orientation);
    void dragButtonDidPres(UIButton* sender);
    void goToNeighboringPart(const std::shared_ptr<UIButton>& button);

private:
    std::shared_ptr<MainScreenLink> controller() const { return m_mainController.lock(); }
    void bind(const std::shared_ptr<MainScreenLink>& controller);
    void bringMenuToFront() const;
    void storePartButton(const std::string& title, const std::shared_ptr<UIButton>& button);
    void updateNeighbourButton(long tag, int buttonType, CGSize size, bool side, const std::shared_ptr<XMLNode>& part, float distance);
    // Edge buttons in the right-detail view that the list no longer holds.
    void removeStrayDragButtons();

    std::weak_ptr<MainScreenLink> m_mainController;
    std::shared_ptr<PartButtonList> m_partButtons;
    std::shared_ptr<ButtonList> m_neighboringParts;
    std::shared_ptr<LayerList> m_layers;
    bool m_animationNParts { false };
    int16_t m_temp_global { 0 };
    int16_t m_temp_view { 0 };
    // The selected view itself: its index is -1 for a view outside the fixed
    // list, which must not index the list when the position is restored.
    std::string m_temp_view_name;
    int16_t m_temp_global_image { 0 };
    int16_t m_temp_view_image { 0 };
    CGPoint m_center {};
    std::shared_ptr<UIImageView> m_animationView;
    std::shared_ptr<UIView> m_mainViewInScrollView;
    bool m_isAllowAnimation { true };
};
