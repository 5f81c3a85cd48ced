// The navigation to a named part: the pending path of parts and one
// transition per step, continued from the end of each part change.

#include "engine/MainTransitionView.h"

#include "engine/CUIButton.h"
#include "engine/CUIImageView.h"
#include "engine/MainScreenLink.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "engine/MainTransitionViewDelegate.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/UIButton.h"

#include <algorithm>

namespace {

// A veto is asked again every 0.1 s; after this many (10 s) the navigation is
// dropped rather than polled for ever.
constexpr int kMaximumVetoedRetries = 100;

// A part's direct parent is a container node, so the enclosing part is two levels up. Null comes
// back when any link is missing.
std::shared_ptr<XMLNode> parentPart(const std::shared_ptr<XMLNode>& part)
{
    auto container = part ? part->parent() : nullptr;
    return container ? container->parent() : nullptr;
}

std::string headerOf(const std::shared_ptr<XMLNode>& node)
{
    return node ? node->header().value_or("") : std::string();
}

}

void MainTransitionView::goToPart(const std::string& header)
{
    auto main = delegate();
    goToPart(header, main && main->isInverse());
}

// Starts over from the needed part still stored on the controller, with the mirroring last asked
// for.
void MainTransitionView::retryGoToPart()
{
    auto main = delegate();
    if (main && main->needPart())
        goToPart(headerOf(main->needPart()), m_inverseFromFast);
}

// Climbs from the part towards the top, so the front of the path is the destination and the back
// the outermost part. It appends to what the path already holds. Level 1 is left out unless the
// part sought is itself of level 1 or the entry before it is a layer: a level 3 part with parents
// of levels 2, 1 and 0 gives {3, 2, 0}.
void MainTransitionView::createGoToPartArray(const std::shared_ptr<XMLNode>& part)
{
    auto main = delegate();
    if (!part || !main || !m_gotoArray)
        return;
    auto& path = *m_gotoArray;
    auto last = path.empty() ? nullptr : path.back();
    bool keepLevelOne = Store::isLayer(last) || Store::getLevelOfPart(main->needPart()) == 1;
    if (part != last && (Store::getLevelOfPart(part) != 1 || keepLevelOne))
        path.push_back(part);
    if (Store::getLevelOfPart(part) != 0)
        createGoToPartArray(parentPart(part));
}

void MainTransitionView::goToPart(const std::string& header, bool inVerse)
{
    auto main = delegate();
    if (header.empty() || !main)
        return;
    if (auto conforming = transitionDelegate()) {
        if (!conforming->mainTransitionViewShouldGoToPart(*this, header)) {
            // The first veto counts 1, so 100 retries are scheduled and the 101st veto in a row
            // gives up.
            if (++m_vetoedRetries > kMaximumVetoedRetries) {
                // Given up: the whole navigation goes, its pending path too,
                // or the screen would count as busy for good.
                m_vetoedRetries = 0;
                main->cleanMovingToPart();
                main->setNeedPart(nullptr);
                return;
            }
            auto self = this->self<MainTransitionView>();
            dispatch_after(0.1, [self, header, inVerse] { self->goToPart(header, inVerse); });
            return;
        }
    }
    m_vetoedRetries = 0;

    if (!main->isScalpel())
        main->hideMenu();
    auto manager = MainManager::center();
    auto m = manager->currentPart();
    auto o = parentPart(m);
    m_inverseFromFast = inVerse;
    // The part sought lives on the main screen: each step below reads it
    // there, since the calls in between may change it.
    auto need = [&main] { return main->needPart(); };
    auto seek = [&main](std::shared_ptr<XMLNode> part) { main->setNeedPart(std::move(part)); };
    seek(manager->getPartWithName(header, nullptr));
    if (!need())
        return;
    m_inInversePre = m && m->isInverse();
    // When the mirroring has to change, the shortcuts to a neighbour or a child are skipped and
    // the path is not cut at the current part.
    bool sameMirror = main->isInverse() == m_inverseFromFast;

    if ((Store::isLayer(need()) || Store::isLayer(m)) && Store::getPartNotLayer(need()) == Store::getPartNotLayer(m) && sameMirror)
        main->setClickOnScalpel(true);
    if (m_needIOMap && need()->notLayer() == Store::getPartNotLayer(m)) {
        seek(Store::IOMapLayerForPart(need()));
        m_needIOMap = false;
        if (!need())
            return;
    }
    // For a coloured or IO map layer the part that holds it is sought first. With an IO map,
    // m_needIOMap is set again, and a current layer of the same part counts as having arrived.
    if (Store::isColored(need()) || Store::isIOMap(need())) {
        auto named = need();
        auto q = parentPart(named);
        if (Store::isIOMap(need())) {
            seek(Store::getPartNotLayer(q));
            if (Store::getPartNotLayer(m) == need())
                seek(m);
            m_needIOMap = true;
        } else {
            seek(q);
        }
        // Already there, so no path is needed. The layer asked for becomes the needed part again
        // before the button press 0.2 s later; the weak pointer lets the controller go in the
        // meantime.
        if (need() == m) {
            m_gotoArray->clear();
            if (!m_needIOMap) {
                main->fillLoadingDisplay();
                main->setClickOnScalpel(false);
            }
            seek(named);
            auto weak = std::weak_ptr<MainScreenLink>(main);
            dispatch_after(0.2, [weak] {
                if (auto controller = weak.lock())
                    controller->pressColoredOnVTBar();
            });
            return;
        }
    } else if (!m_coloredLoaded) {
        setColored(false);
    }

    if (need() == o && Store::getLevelOfPart(o) == 1) {
        m_doubleBack = false;
        seek(nullptr);
        backToPreviousPart();
        return;
    }
    // The part and mirroring sought are stored by now, which is what retryGoToPart reads.
    // Returning before the path is built keeps its steps from being appended twice.
    if (!atMainView() && !(main->isScalpel() && !m_colored)) {
        rotateToMainViewFirst(MoveAfterTurn::GoToPart);
        return;
    }

    createGoToPartArray(need());
    bool noArea = !manager->hasArea();
    if (noArea && main->layersTransitionsFromDelegator(m))
        return;

    auto copy = *m_gotoArray;
    m_gotoArray->clear();
    // Cuts the path behind the current part, since parts farther out need not be visited: {3, 2,
    // 0} with the level 2 part current becomes {3, 2}.
    for (auto& entry : copy) {
        m_gotoArray->push_back(entry);
        if (entry == m && sameMirror)
            break;
    }
    if (need() == o)
        *m_gotoArray = { need() };

    auto& path = *m_gotoArray;
    if (sameMirror && noArea && !path.empty()) {
        auto first = path.front();
        for (auto& neighbour : *main->neighboringParts()) {
            auto button = std::dynamic_pointer_cast<CUIButton>(neighbour);
            if (button && button->nodeObject() && button->nodeObject() == Store::getPartNotLayer(first)) {
                if (!m_needIOMap)
                    setColored(false);
                if (Store::getLevelOfPart(path.back()) == 0)
                    path.pop_back();
                goToNeighboringPart(neighbour);
                return;
            }
        }
        // The destination lies directly in the current part: {3, 2} loses its back entry, the
        // current part, and the delegator enters 3.
        if (parentPart(first) == m) {
            if (path.size() >= 2)
                path.pop_back();
            goToPartDelegator();
            if (path.size() >= 2)
                path.clear();
            return;
        }
        if (Store::getLevelOfPart(m) == 2 && parentPart(m) == first) {
            if (path.size() >= 2)
                path.pop_back();
            return;
        }
    }
    if (m_colored) {
        main->fillLoadingDisplay();
        main->setClickOnScalpel(false);
        m_exitFromColored = true;
        main->pressColoredOnVTBar();
        return;
    }
    // Read afresh, as the calls above may have changed it. If this part ends the path or directly
    // encloses the part sought, the back entry is dropped and the next step goes inwards;
    // otherwise it goes one part out. Either step is queued, so it starts after this call has
    // returned.
    auto current = manager->currentPart();
    auto self = this->self<MainTransitionView>();
    if (parentPart(need()->notLayer()) == Store::getPartNotLayer(current) || (!path.empty() && (path.back() == m || path.back() == current))) {
        if (!path.empty())
            path.pop_back();
        dispatch_async_main([self] { self->goToPartDelegator(); });
    } else {
        dispatch_async_main([self] { self->backToPreviousPart(); });
    }
}

// Takes one step without shortening the path; false means there was none to take. The part sought
// is preferred when it lies directly in the current part, else the back entry, the outermost one
// left.
bool MainTransitionView::goToPartDelegator()
{
    auto main = delegate();
    if (!main || !m_gotoArray || m_gotoArray->empty())
        return false;
    auto current = Store::getPartNotLayer(MainManager::center()->currentPart());
    auto needPlain = main->needPart() ? main->needPart()->notLayer() : nullptr;
    auto target = (needPlain && parentPart(needPlain) == current) ? needPlain : m_gotoArray->back();
    if (target->isInverse() && m_inverseFromFast)
        main->setInverse(true);
    if (Store::isLayer(target))
        main->setClickOnScalpel(true);
    enterToPart(target);
    main->setClickOnScalpel(false);
    return true;
}

// The list is dropped at once while the views fade for 0.4 s. The completion holds its view
// weakly, so one already gone is skipped.
void MainTransitionView::cleanOldLayers()
{
    if (!m_oldLayers)
        return;
    for (auto& layer : *m_oldLayers) {
        std::weak_ptr<CUIImageView> weak = layer;
        UIView::animateWithDuration(0.4, [layer] { layer->setAlpha(0); }, [weak](bool) {
            if (auto gone = weak.lock())
                gone->removeFromSuperview();
        });
    }
    m_oldLayers.reset();
}
