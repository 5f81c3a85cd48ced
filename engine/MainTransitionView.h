#pragma once

#include "engine/TouchPassingView.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CUIButton;
class CUIImageView;
class MainTransitionViewDelegate;
enum class MoveAfterTurn;
class MainScreenLink;
class UIButton;
class XMLNode;

// The view of the main screen that animates the moves between parts: zooming
// into a part, back out to the enclosing one, cross-fading between a part and
// its layers, and the navigation to a named part as a chain of such moves. A
// move first changes the model, has the controller build the new layer views,
// then animates the old views against the new ones inside the picture
// container; the controller's end of a part change takes over afterwards.
// It takes no touches itself: touches on the picture fall through to the
// zoomable picture beneath it.
class MainTransitionView : public TouchPassingView {
public:
    using PartList = std::vector<std::shared_ptr<XMLNode>>;
    using LayerList = std::vector<std::shared_ptr<CUIImageView>>;

    // The main controller: the one set, else the store's.
    std::shared_ptr<MainScreenLink> delegate() const;
    void setDelegate(const std::shared_ptr<MainScreenLink>& delegate) { m_delegate = delegate; }

    // Who may veto a navigation and hears of entries and zoom-outs: the one
    // set, else the main controller when it takes that role on.
    std::shared_ptr<MainTransitionViewDelegate> transitionDelegate() const;
    void setTransitionDelegate(const std::shared_ptr<MainTransitionViewDelegate>& delegate) { m_transitionDelegate = delegate; }

    // Moves between parts.
    bool enterEnter();
    // A part button, or a part node (made into a button).
    void enterToPart(const std::shared_ptr<UIButton>& button);
    void enterToPart(const std::shared_ptr<XMLNode>& part);
    void backToPreviousPart();
    void backToMainView();
    bool preGoToNeighboringPart(const std::shared_ptr<UIButton>& button);
    void goToNeighboringPart(const std::shared_ptr<UIButton>& button);

    // Navigation to a named part.
    void goToPart(const std::string& header);
    void goToPart(const std::string& header, bool inVerse);
    void retryGoToPart();
    bool goToPartDelegator();
    void createGoToPartArray(const std::shared_ptr<XMLNode>& part);
    void cleanOldLayers();

    // The coloured layer (also read by the frame renderer's threads).
    bool isColored() const { return m_colored.load(); }
    void setColored(bool colored);
    void setColored(bool colored, const std::shared_ptr<XMLNode>& part);
    bool isColoredLoaded() const { return m_coloredLoaded; }
    bool coloredLoaded() const { return m_coloredLoaded; }
    void setColoredLoaded(bool loaded) { m_coloredLoaded = loaded; }
    bool needIOMap() const { return m_needIOMap; }
    void setNeedIOMap(bool need) { m_needIOMap = need; }

    // Activity.
    bool inAnimations() const;
    bool busy() const;

    // State the controller and the panels set.
    const std::shared_ptr<PartList>& gotoArray() const { return m_gotoArray; }
    void setGotoArray(std::shared_ptr<PartList> path) { m_gotoArray = std::move(path); }
    const std::shared_ptr<LayerList>& oldLayers() const { return m_oldLayers; }
    bool goHomeFromAreaLevel() const { return m_goHomeFromAreaLevel; }
    void setGoHomeFromAreaLevel(bool home) { m_goHomeFromAreaLevel = home; }
    bool clickOnNavItem() const { return m_clickOnNavItem; }
    void setClickOnNavItem(bool click) { m_clickOnNavItem = click; }
    bool inInversePre() const { return m_inInversePre; }
    bool inverseFromFast() const { return m_inverseFromFast; }
    void setInverseFromFast(bool inverse) { m_inverseFromFast = inverse; }

    // The part buttons and edge buttons live in the transition geometry; the
    // end of a part change reaches them through this view.
    void updateButtonsForEnterToPart(bool withNeighbours);
    void updateNeighboringParts();
    // Enters a layer's part button for a layer step of a navigation.
    bool enterLayerButton(const std::shared_ptr<UIButton>& button);

private:
    std::shared_ptr<XMLNode> changesBeforeEntering(const std::shared_ptr<CUIButton>& button);
    void changesBeforeBack();
    // The breadcrumb bar after a step back: trimmed to the new part, or to
    // the home crumb at the top part, unless a crumb tap already trims it.
    void followBackInBreadcrumb();
    void enterWithButton(const std::shared_ptr<CUIButton>& button, bool ioEntry);
    // Puts the last frame of a turn into the top layer view, mirrored when asked.
    void keepTransitionPicture(bool mirrored);
    void removeAdditionalLayer();
    bool atMainView() const;
    bool gotoPathEmpty() const;
    // Drops a zoom within a second of the last one, unless a path is being
    // followed or the caller is `exempt`; an accepted zoom restarts the second.
    bool acceptZoom(bool exempt);
    // Rotates to the main view first; the end of the turn resumes the move.
    void rotateToMainViewFirst(MoveAfterTurn move);

    std::weak_ptr<MainScreenLink> m_delegate;
    std::weak_ptr<MainTransitionViewDelegate> m_transitionDelegate;
    bool m_inInversePre { false };
    bool m_inInverseBack { false };
    bool m_inverseFromFast { false };
    bool m_exitFromColored { false };
    std::shared_ptr<PartList> m_gotoArray;
    std::shared_ptr<LayerList> m_oldLayers;
    std::atomic<bool> m_colored { false };
    bool m_coloredLoaded { false };
    bool m_doubleBack { true };
    double m_timeEnter { 0 };
    double m_lastZoom { 0 };
    bool m_goHomeFromAreaLevel { false };
    bool m_clickOnNavItem { false };
    bool m_needIOMap { false };
    // Vetoes in a row for the navigation being asked for.
    int m_vetoedRetries { 0 };
};
