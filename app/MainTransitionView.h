#pragma once

#include "platform/uikit/UIView.h"

#include <atomic>
#include <memory>
#include <vector>

class UIButton;
class XMLNode;

// The view that animates moves between parts. So far it only holds what the
// main screen's start-up and the end of a part change consult: the queue of
// pending moves, the coloured-layer state and the old layers' clean-up.
class MainTransitionView : public UIView {
public:
    using PartList = std::vector<std::shared_ptr<XMLNode>>;

    const std::shared_ptr<PartList>& gotoArray() const { return m_gotoArray; }
    void setGotoArray(std::shared_ptr<PartList> path) { m_gotoArray = std::move(path); }

    // Also read by the frame renderer's threads.
    bool isColored() const { return m_colored.load(); }
    void setColored(bool colored) { m_colored.store(colored); }
    bool coloredLoaded() const { return m_coloredLoaded; }
    void setColoredLoaded(bool loaded) { m_coloredLoaded = loaded; }
    // A transition runs while any animation runs on this view.
    bool inAnimations() const { return hasRunningAnimations(); }

    void cleanOldLayers() { }
    void setInverseFromFast(bool) { }
    void backToPreviousPart() { }
    void updateButtonsForEnterToPart(bool) { }
    void updateNeighboringParts() { }
    void goToNeighboringPart(const std::shared_ptr<UIButton>&) { }
    bool enterLayerButton(const std::shared_ptr<UIButton>&) { return false; }
    bool goToPartDelegator() { return false; }
    void retryGoToPart() { }
    bool needIOMap() const { return m_needIOMap; }
    void setNeedIOMap(bool need) { m_needIOMap = need; }

private:
    std::shared_ptr<PartList> m_gotoArray;
    std::atomic<bool> m_colored { false };
    bool m_coloredLoaded { false };
    bool m_needIOMap { false };
};
