// The end of a part change: the layer views of the new part, what follows the
// transition's end, and the layer bookkeeping around it.

#include "app/LoadingProcess.h"
#include "engine/MainTransitionView.h"
#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "app/UIRollMenu.h"
#include "engine/CUIImageView.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/utils/Utils.h"
#include "pins/Pins.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/uikit/UIButton.h"

#include <algorithm>

namespace {

// Builds a layer view for each system on show and decides what follows when the animation of a
// part change ends. Settings are kept in the user defaults under each system's header and two keys
// derived from it. endAnimationOfChangePart is the hub: it settles the picture, then lets
// continuePendingNavigation take one more step towards m_needPart along the main view's gotoArray.
// Each step starts another transition and is meant to come back to the hub; titles, pins and
// interaction wait until no step remains. m_clickOnScalpel is set before a move between layers and
// consumed at the hub.
std::string boolKey(const std::string& header) { return header + " bool"; }
std::string flagsKey(const std::string& header) { return header + "_flags"; }

// A layer's number: the digit its header ends with.
int layerNumber(const std::shared_ptr<XMLNode>& part)
{
    // A missing part or header counts as 0. One character is read, so a header ending in "12"
    // gives 2.
    auto header = part ? part->header().value_or("") : std::string();
    return header.empty() ? 0 : intValue(header.substr(header.size() - 1));
}

std::vector<std::string> childHeaders(const std::shared_ptr<XMLNode>& system)
{
    // A system without the attribute has no children. The names are not trimmed, so a space after
    // a comma would become part of the header and match nothing.
    auto list = system->stringForKey("children");
    if (!list)
        return {};
    std::vector<std::string> headers;
    for (auto& header : componentsSeparatedByString(*list, ","))
        headers.push_back(header);
    return headers;
}

}

void MainViewController_Pad::updateLayersAndCustomizeBubbles()
{
    m_mainView->setClipsToBounds(false);
    auto size = m_mainView->frame().size;
    m_animationView->setFrame({ { 0, 0 }, size });
    CGFloat zoom = m_scrollViewForMain->zoomScale();
    // The scrolled view carries the zoom in its size: 320 by 420 at zoom 2 becomes 640 by 840,
    // while the picture keeps the plain size.
    m_mainViewInScrollView->setFrame({ { 0, 0 }, { size.width * zoom, size.height * zoom } });

    // Must come before the loop below, which appends to the layer and pin lists and would
    // otherwise add to those of the previous part.
    clearAllBeforeUpdate();

    auto& defaults = NSUserDefaults::standardUserDefaults();
    auto manager = MainManager::center();
    const auto& systems = manager->getSystemsForDisplay();
    std::vector<std::string> children;
    std::shared_ptr<XMLNode> masterSystem;
    for (auto& system : systems) {
        auto header = system->header().value_or("");
        // A system seen for the first time starts at value 1 with both its switches on; stored
        // settings are left alone.
        if (defaults.objectForKey(header).isNull()) {
            defaults.setFloat(1.0f, header);
            defaults.setBool(true, boolKey(header));
            defaults.setBool(true, flagsKey(header));
        }
        if (auto list = childHeaders(system); !list.empty()) {
            // Should several systems carry a list, the last one in order counts.
            children = list;
            masterSystem = system;
        }
    }
    defaults.synchronize();

    // Only the first two headers of a master's list name its children; a
    // shorter list makes no master at all.
    std::shared_ptr<CUIImageView> master;
    bool bothOn = false;
    if (children.size() >= 2) {
        children.resize(2);
        // This reads the value stored under the bare header, not the " bool" switch used for each
        // layer below. Values of 1 and 0 therefore make bothOn false.
        bothOn = defaults.boolForKey(children[0]) && defaults.boolForKey(children[1]);
        master = alloc_init<CUIImageView>(&CUIImageView::initWithFrame, CGRect { { 0, 0 }, m_mainView->bounds().size });
    } else {
        children.clear();
    }

    bool colored = m_mainView->isColored();
    auto& exactView = Logic::center()->currentExactView();
    for (auto& system : systems) {
        auto header = system->header().value_or("");
        bool on = defaults.boolForKey(boolKey(header));
        // Only the system whose list counts gets the master view; another
        // system with a list gets a view of its own like any other.
        bool isMaster = master && system == masterSystem;
        auto layer = isMaster ? master : alloc_init<CUIImageView>(&CUIImageView::initWithFrame, CGRect { { 0, 0 }, m_mainView->bounds().size });
        // One pin list per system, in the order of the systems; the pins of
        // the shown view all go to the first.
        Pins::center()->flagsLayers().emplace_back();
        layer->setAlpha(1);
        layer->setSystem(system);
        layer->setUserInteractionEnabled(true);
        layer->setOpaque(false);
        layer->setMultipleTouchEnabled(true);
        layer->setNameSystem(header);
        layer->setOn(on);
        m_layers->push_back(layer);

        std::shared_ptr<XMLNode> view;
        if (colored) {
            // In coloured mode the view comes from the coloured part, not from the system, so each
            // layer made here looks up the same picture.
            if (auto part = manager->coloredPart(); part && part->findChild("views"))
                view = part->findChild("views")->findChild("view", exactView, "header");
        } else {
            // The views element is expected to be the system's last child. If the shown view is
            // not found there, the layer is still made, but without a picture.
            if (auto views = system->lastChild())
                view = views->findChild("view", exactView, "header");
            if (m_menu)
                m_menu->setItemNamed("I/O Map", false);
        }
        UIImageRef picture;
        if (view) {
            if (auto src = view->getSrc())
                picture = getImageWithGlobalAndSrc(*src);
        }
        if (picture && isInverse())
            picture = Utils::inverseImageByY(picture);
        layer->setImage(picture);

        bool isChild = master && std::find(children.begin(), children.end(), header) != children.end();
        // A child is tied to the master in either case, but it is put on screen just when it is on
        // and its sibling is not on with it. With the first on and the second off, the first is
        // inserted alone; with both on, neither is, and the master stands for them.
        if (isChild) {
            layer->setParent(master);
            master->addChild(layer);
            if (bothOn || !on)
                continue;
        }
        // Each layer goes in at the bottom, so the first system ends on top: a, b, c stack as c,
        // b, a from below.
        m_mainViewInScrollView->insertSubview(layer, 0);
    }

    if (!manager->hasArea())
        m_mainView->updateButtonsForEnterToPart(false);
    defaults.synchronize();
}

// Empties the lists that the rebuild fills again. Layers are taken off the screen here if an area
// is set; otherwise they leave the list but keep their superview.
void MainViewController_Pad::clearAllBeforeUpdate()
{
    m_loadingProcess->clear();
    Pins::center()->flagsLayers().clear();
    if (MainManager::center()->hasArea()) {
        for (auto& layer : *m_layers)
            layer->removeFromSuperview();
    }
    m_layers->clear();
}

void MainViewController_Pad::endAnimationOfChangePart()
{
    auto logic = Logic::center();
    auto manager = MainManager::center();
    bool keepTransform = false;
    if (m_clickOnScalpel && logic->getIndex() >= 4 && hasLayerViews()) {
        // The layer's picture is already mirrored in inverse mode, so mirroring it again gives the
        // plain one; the mirroring is then left to the animation view's transform, which is kept
        // below. hasLayerViews is checked first because back() needs a layer.
        auto picture = m_layers->back()->image();
        m_animationView->setImage(isInverse() && picture ? Utils::inverseImageByY(picture) : picture);
        keepTransform = true;
    } else {
        m_animationView->removeFromSuperview();
        m_animationView->setImage(nullptr);
    }
    // Cleared before the navigation goes on, since the next step may set it again for its own
    // transition.
    m_clickOnScalpel = false;

    auto current = manager->currentPart();
    if (m_needPart && current && m_needPart->header() == current->header())
        m_mainView->setInverseFromFast(m_inInverse);

    m_pointBegan = { 0, 0 };
    m_mainView->cleanOldLayers();
    checkForScans();

    // Another transition has begun, so titles, legend, pins and interaction are left to the end of
    // that one.
    if (continuePendingNavigation())
        return;

    changeViewAndTitleAtGlobalIndexAndTitle(true);
    if (!(m_mainView->isColored() && allowToDisplayLegends())) {
        if (auto legend = m_mainView->viewWithTag(19811))
            legend->removeFromSuperview();
    }
    if (!keepTransform)
        m_animationView->setTransform(isInverse() ? CGAffineTransformMakeScale(-1, 1) : CGAffineTransformIdentity);

    m_scalpelPart.reset();
    if (auto path = m_mainView->gotoArray(); (!path || path->empty()) && m_needPart)
        m_needPart.reset();

    long tag = view()->tag();
    for (auto& button : *m_neighboringParts) {
        // A tag on the screen's view other than 0 names a neighbour button waiting to be followed.
        // It is cleared first so that it is followed once, and the rest is skipped because the
        // next part change is about to start.
        if (tag != 0 && button->tag() == tag) {
            view()->setTag(0);
            auto mainView = m_mainView;
            dispatch_after(0.2, [mainView, button] { mainView->goToNeighboringPart(button); });
            return;
        }
    }

    checkPinsInfo();
    if (m_removeAllLigaments)
        removeAllLigaments();
    else if (noNeed())
        enableInteraction();
}

// Takes the next step towards m_needPart and answers true if the caller should wait for another
// transition. The path is read from its end: back() is the nearest step and front() the farthest.
bool MainViewController_Pad::continuePendingNavigation()
{
    auto path = m_mainView->gotoArray();
    if (!path || path->empty())
        return false;
    auto manager = MainManager::center();
    auto current = manager->currentPart();
    auto reached = current;
    // When the farthest step is not a layer and no area is set, a layer counts as its base part,
    // so that standing in a layer does not hide that the part is reached.
    if (!Store::isLayer(path->front()) && !manager->hasArea())
        reached = Store::getPartNotLayer(current);
    auto sameBase = [](const std::shared_ptr<XMLNode>& a, const std::shared_ptr<XMLNode>& b) {
        return Store::getPartNotLayer(a) == Store::getPartNotLayer(b);
    };
    auto endNavigation = [&] {
        path->clear();
        m_needPart.reset();
        return false;
    };

    if (m_needPart == reached) {
        // The part is reached but its I/O map is wanted: that layer becomes the new goal, and
        // colouring is switched on unless it already is.
        if (m_mainView->needIOMap() && sameBase(m_needPart, current)) {
            m_needPart = Store::IOMapLayerForPart(m_needPart);
            if (!m_mainView->isColored())
                pressColoredOnVTBar();
            return true;
        }
        if (m_needPart != current && layersTransitionsFromDelegator(reached))
            return true;
        // The goal is the base part and the organ still stands in one of its layers, so one layer
        // is left; the check is made again at the end of that step.
        if (!Store::isLayer(m_needPart) && Store::isLayer(current)) {
            m_clickOnScalpel = true;
            m_mainView->backToPreviousPart();
            return true;
        }
        return endNavigation();
    }
    // The nearest step is done and comes off the path. With C, B, A and A reached, C and B remain
    // and B is next.
    if (reached == path->back()) {
        path->pop_back();
        return m_mainView->goToPartDelegator();
    }
    if (Store::getLevelOfPart(reached) != 0) {
        auto at = std::find(path->begin(), path->end(), reached);
        if (at != path->end()) {
            auto before = path->size();
            // A step further along was reached, so those before it are no longer needed. With C,
            // B, A and B reached, A is erased here and B popped below, leaving C.
            path->erase(at + 1, path->end());
            if (path->size() < before) {
                path->pop_back();
                if (m_mainView->goToPartDelegator())
                    return true;
            }
        }
        if (m_needPart == reached || m_needPart == current)
            return endNavigation();
        if (m_mainView->needIOMap() && sameBase(m_needPart, current)) {
            m_needPart = Store::IOMapLayerForPart(m_needPart);
            pressColoredOnVTBar();
            return true;
        }
        if (layersTransitionsFromDelegator(reached))
            return true;
        if ((Store::isLayer(current) || Store::isLayer(m_needPart)) && sameBase(m_needPart, reached) && !plusLevel())
            m_clickOnScalpel = true;
        // The part does not lead to the goal, so one level is gone back and the way is sought
        // again from there.
        m_mainView->backToPreviousPart();
        return true;
    }
    // At the top level there is nothing to go back to, so the way to the goal is started afresh.
    if (m_needPart) {
        m_mainView->retryGoToPart();
        return true;
    }
    return false;
}

// Tells whether the goal lies deeper in the layers than the current part. From a layer ending in 1
// to one ending in 3 it does, the other way round it does not; leaving the layers is never deeper,
// and from a base part a goal numbered above 0 is.
bool MainViewController_Pad::plusLevel() const
{
    auto current = MainManager::center()->currentPart();
    if (Store::isLayer(current)) {
        if (!Store::isLayer(m_needPart))
            return false;
        return layerNumber(current) < layerNumber(m_needPart);
    }
    return layerNumber(m_needPart) > 0;
}

bool MainViewController_Pad::layersTransitionsFromDelegator(const std::shared_ptr<XMLNode>& part)
{
    bool pending = m_selectedPinFromIndex || m_customPinFromIndex;
    // Direct moves between layers are kept for a waiting pin, or for a quiz with no area set.
    if (!pending && !(m_inQuiz && !MainManager::center()->hasArea()))
        return false;
    auto current = MainManager::center()->currentPart();
    if (!Store::isLayer(current) && !Store::isLayer(m_needPart))
        return false;
    if (Store::getPartNotLayer(m_needPart) != Store::getPartNotLayer(part))
        return false;
    // The path is cut down to the goal itself, as both ends belong to the same base part and no
    // other part lies between.
    if (auto path = m_mainView->gotoArray()) {
        path->clear();
        path->push_back(m_needPart);
    }
    m_clickOnScalpel = true;
    if (!plusLevel()) {
        m_mainView->backToPreviousPart();
        return true;
    }
    // Going deeper uses the first button that leads to a layer; its own answer is passed on, and
    // without such a button no move is made.
    for (auto& [header, button] : *m_partButtons) {
        if (!Store::isLayer(header))
            continue;
        return m_mainView->enterLayerButton(button);
    }
    return false;
}

// Leaves the layers one at a time: endAnimationOfChangePart calls this again after each step while
// m_removeAllLigaments is set.
void MainViewController_Pad::removeAllLigaments()
{
    auto current = MainManager::center()->currentPart();
    if (Store::isLayer(current)) {
        auto parent = current->parent();
        auto grandParent = parent ? parent->parent() : nullptr;
        // The enclosing part stands two levels up. If it is no layer, this step is the last one,
        // so the flag falls before it is taken.
        if (!Store::isLayer(grandParent))
            m_removeAllLigaments = false;
        m_clickOnScalpel = true;
        m_mainView->backToPreviousPart();
        return;
    }
    m_removeAllLigaments = false;
    retryAnimationRotetion();
    view()->setUserInteractionEnabled(true);
}

// Leaves the layers with a single step back, however deep the current one is, where
// removeAllLigaments takes one step for each.
void MainViewController_Pad::removeFastAllLigaments()
{
    auto manager = MainManager::center();
    auto current = manager->currentPart();
    if (!Store::isLayer(current)) {
        retryAnimationRotetion();
        return;
    }
    auto parent = current->parent();
    auto grandParent = parent ? parent->parent() : nullptr;
    if (Store::isLayer(grandParent)) {
        auto header = current->header().value_or("");
        // back() may not be used on an empty string. A header ending in 4 is handed on ending in
        // 2, so the step below does not start from the deeper layer.
        if (!header.empty()) {
            header.back() = '2';
            manager->setInPart(header);
        }
    }
    m_removeAllLigaments = false;
    m_clickOnScalpel = true;
    m_mainView->backToPreviousPart();
}

void MainViewController_Pad::updateNeighboringParts()
{
    if (m_removeAllLigaments || m_inQuiz)
        return;
    // More than one step left on the path means the part is just being passed through, so its
    // neighbours are not worked out.
    if (auto path = m_mainView->gotoArray(); path && path->size() > 1)
        return;
    if (Logic::center()->getIndex() > 3)
        return;
    m_mainView->updateNeighboringParts();
    // The menu is raised after the update, so that it is not left beneath the neighbour buttons.
    bringMenuToFront();
}
