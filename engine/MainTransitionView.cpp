/*
 * Moves the display between parts of a tree of XML nodes: zooming into a part, zooming back out,
 * or stepping sideways to a neighbour. A request first passes its checks; then the model in
 * MainManager is moved, the outgoing layers are kept in m_oldLayers while the main screen builds
 * new ones, and nested UIView animation blocks fade and scale the old set against the new. Sizes
 * and positions come from the zoom record that a part has for the current view. The time in
 * m_lastZoom is shared by all three kinds of move, so one holds off the next for a second. If the
 * screen is turned away from the main views, some moves turn it back first and leave a follow-up
 * move with MainScreenLink.
 */
#include "engine/MainTransitionView.h"

#include "engine/CUIButton.h"
#include "engine/CUIImageView.h"
#include "engine/MainScreenLink.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "engine/MainTransitionViewDelegate.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "engine/TransitionCenter.h"
#include "content/XMLNode.h"
#include "content/ZoomComposition.h"
#include "kit/utils/Utils.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSOperationQueue.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/UIImageView.h"

namespace {

// Marks a button title as the mirrored twin of a plain part. Stripping it relies on it standing at
// the very end of the title.
constexpr const char* kTwinSuffix = " - i";

// Where a part's picture lies inside its parent's: s is a fraction of full size, x and y the top
// left corner. The defaults mean full size with no offset, so a transition that uses them fades in
// place.
struct ZoomRectangle {
    float s { 1 };
    float x { 0 };
    float y { 0 };
};

// A missing node and a node without a header both give an empty string, so callers can compare
// names without testing for null.
std::string headerOf(const std::shared_ptr<XMLNode>& node)
{
    return node ? node->header().value_or("") : std::string();
}

// Climbs two levels, because a part hangs in a container node and the container hangs in the
// parent part. Gives null as soon as either level is missing.
std::shared_ptr<XMLNode> parentPart(const std::shared_ptr<XMLNode>& part)
{
    auto container = part ? part->parent() : nullptr;
    return container ? container->parent() : nullptr;
}

std::shared_ptr<XMLNode> partOfLayerView(const std::shared_ptr<CUIImageView>& layer)
{
    auto system = layer ? layer->system() : nullptr;
    return system ? system->parent() : nullptr;
}

std::shared_ptr<XMLNode> viewsOfLayerView(const std::shared_ptr<CUIImageView>& layer)
{
    auto system = layer ? layer->system() : nullptr;
    return system ? system->findChild("views") : nullptr;
}

// Reads just the last character of the header, so a layer number is a single digit: "Spine - L3"
// gives 3. An empty header gives 0.
int layerNumberOf(const std::shared_ptr<XMLNode>& part)
{
    auto header = headerOf(part);
    return header.empty() ? 0 : intValue(header.substr(header.size() - 1));
}

// Builds the header under which a part's layer is looked up: a part "Spine" and layer 3 give
// "Spine - L3" as long as the format string is not translated.
std::string sameLayerName(const std::shared_ptr<XMLNode>& part, int layer)
{
    return headerOf(part) + stringWithFormat(NSLocalizedString(" - L%d"), layer);
}

// The zoom rectangle of a part's views on the named view. A record that is
// missing or has no positive scale gives none: a zoom by it would divide by
// zero or turn the picture inside out.
std::optional<ZoomRectangle> zoomRectangle(const std::shared_ptr<XMLNode>& views, const std::string& viewName)
{
    auto view = views ? views->findChild("view", viewName, "header") : nullptr;
    auto record = getZoomoutNodeFromView(view);
    // Written as a negated comparison so that a scale that is not a number is refused too, along
    // with zero and negative ones.
    if (!record || !(record->getScale() > 0))
        return std::nullopt;
    // The scale is recorded in percent and the offsets in content units. A scale of 40 with x 30
    // and a contentScaleX of 2 gives s 0.4 and x 60.
    return ZoomRectangle { record->getScale() / 100.0f, record->getX() * screenGeometry.contentScaleX, record->getY() * screenGeometry.contentScaleY };
}

// Reflects a position about the middle of the view: with a width of 1000, 300 becomes 700. It is
// applied to centres, not left edges, so the width of the picture needs no correction.
float mirroredX(float x, bool mirrored)
{
    return mirrored ? screenGeometry.viewWidth - x : x;
}

}

// Prefers the delegate that was set and falls back to the one from the store. The result can still
// be null: the public moves test it, while the steps they call, such as changesBeforeBack and
// enterWithButton, use it untested and must run after that test.
std::shared_ptr<MainScreenLink> MainTransitionView::delegate() const
{
    if (auto main = m_delegate.lock())
        return main;
    return MainScreenLink::fromStore();
}

// Falls back to the main screen if that implements the transition interface; otherwise the result
// is null and callers skip the notification.
std::shared_ptr<MainTransitionViewDelegate> MainTransitionView::transitionDelegate() const
{
    if (auto delegate = m_transitionDelegate.lock())
        return delegate;
    return std::dynamic_pointer_cast<MainTransitionViewDelegate>(delegate());
}

// A negative index counts as not being at a main view, just like one above 3.
bool MainTransitionView::atMainView() const
{
    int index = Logic::center()->getIndex();
    return index >= 0 && index <= 3;
}

// The follow-up move is handed over before the turn starts, so it is already in place whenever the
// turn ends.
void MainTransitionView::rotateToMainViewFirst(MoveAfterTurn move)
{
    if (auto main = delegate())
        main->resumeAfterTurn(move);
    backToMainView();
}

void MainTransitionView::backToMainView()
{
    auto main = delegate();
    auto logic = Logic::center();
    auto mainName = logic->getMainViewName();
    if (main && mainName)
        main->makeRotateAnimationFrom(logic->currentExactView(), *mainName);
}

void MainTransitionView::removeAdditionalLayer()
{
    if (auto main = delegate())
        main->removeAdditionalLayerView();
}

// Copies the picture of the animation view onto the topmost layer, so the outgoing layers still
// show it once that view is taken away. Callers must run this before they clear the animation
// view's image and before the layers are rebuilt.
void MainTransitionView::keepTransitionPicture(bool mirrored)
{
    auto main = delegate();
    if (!main || !main->animationView()->image() || main->layers()->empty())
        return;
    auto picture = main->animationView()->image();
    main->layers()->back()->setImage(mirrored ? Utils::inverseImageByY(picture) : picture);
}

// Finds the part button under the point where the touch began and enters that part. True means the
// request was passed on, not that the move took place, since enterToPart and goToNeighboringPart
// have their own checks. A touch that misses stamps m_timeEnter as well, so a new try has to wait
// a second.
bool MainTransitionView::enterEnter()
{
    auto main = delegate();
    double now = CFAbsoluteTimeGetCurrent();
    if (!main || now - m_timeEnter < 1)
        return false;
    auto manager = MainManager::center();
    if (manager->hasArea()) {
        m_timeEnter = now;
        return false;
    }
    int level = Store::getLevelOfPart(manager->currentPart());
    auto center = TransitionCenter::instance();
    // The buttons are refreshed before their frames are read, so the hit test below works on the
    // present layout.
    center->updateButtonsForEnterToPart(false);
    auto point = main->pointBegan();
    // An x of exactly 0 is treated as having no touch point.
    if (point.x == 0) {
        m_timeEnter = now;
        return false;
    }
    bool lateralOrMedial = globalIndex == 8 || globalIndex == 9 || globalIndex == 10 || globalIndex == 26 || globalIndex == 27 || globalIndex == 28;
    std::string key;
    std::shared_ptr<UIButton> hit;
    // Document order: the first part whose area holds the point wins.
    for (auto& [title, button] : *center->partButtons()) {
        if (Store::isLayer(title))
            continue;
        // Twins are passed over here so that a plain part lying under the same point can win.
        if (level == 0 && lateralOrMedial && title.find(kTwinSuffix) != std::string::npos)
            continue;
        if (CGRectContainsPoint(button->frame(), point)) {
            key = title;
            hit = button;
            break;
        }
    }
    if (!hit) {
        m_timeEnter = now;
        return false;
    }
    auto partButton = std::dynamic_pointer_cast<CUIButton>(hit);
    main->cancelScalpe();
    // Remembered before the state changes below; changesBeforeEntering compares it with the new
    // state to decide whether the image positions must be flipped.
    m_inInversePre = main->isInverse();
    auto current = manager->currentPart();
    auto named = partButton ? partButton->nodeObject() : nullptr;
    // Going from a part that is not inverse to one that is counts as entering a twin even if the
    // title lacks the suffix. The stripping below then gives the original title back.
    if (globalIndex >= 23 && globalIndex <= 31 && named && named->isInverse() && current && !current->isInverse() && key.find(kTwinSuffix) == std::string::npos)
        key += kTwinSuffix;
    bool twin = key.find(kTwinSuffix) != std::string::npos;
    main->setInverse(twin);
    if (twin) {
        // Cuts the suffix off by length: "Hand - i" has eight characters, the suffix four, which
        // leaves "Hand". If no button has that title, the one that was hit stays in use.
        auto plainKey = key.substr(0, key.size() - std::string(kTwinSuffix).size());
        if (auto plain = std::dynamic_pointer_cast<CUIButton>(center->partButton(plainKey)))
            partButton = plain;
    }
    // If the display was already inverse, the title no longer decides: it stays inverse just when
    // the plain part itself is marked so. This must come after the twin step, whose answer it
    // replaces.
    if (m_inInversePre && partButton && partButton->nodeObject()) {
        auto plain = Store::getPartNotLayer(partButton->nodeObject());
        main->setInverse(plain && plain->isInverse());
    }
    if (!partButton)
        return false;
    // From Pelvis to Spine the move runs sideways as a neighbour move instead of a zoom.
    // m_timeEnter is not stamped on this way; goToNeighboringPart does its own timing through
    // acceptZoom.
    if (headerOf(Store::getPartNotLayer(current)) == "Pelvis" && headerOf(Store::getPartNotLayer(partButton->nodeObject())) == "Spine") {
        goToNeighboringPart(partButton);
        return true;
    }
    m_timeEnter = now;
    enterToPart(std::static_pointer_cast<UIButton>(partButton));
    return true;
}

// Moves the model to the target and swaps the layers, leaving the outgoing ones in m_oldLayers for
// the animation. It may put another node into the button. If a plain part was exchanged for one of
// its layers, that plain part is returned, so the caller can take the zoom record from it;
// otherwise the result is null.
std::shared_ptr<XMLNode> MainTransitionView::changesBeforeEntering(const std::shared_ptr<CUIButton>& button)
{
    auto main = delegate();
    auto manager = MainManager::center();
    auto center = TransitionCenter::instance();
    auto startPart = manager->currentPart();
    int startLevel = Store::getLevelOfPart(startPart);
    if (!main->isScalpel())
        center->hideDragButtons();
    if (m_coloredLoaded)
        setColored(false);

    main->preloadCreateImages();
    main->hidePins();
    main->setDisplayMaster(true);
    main->disableLayerMixing();
    if (main->isPlay())
        main->setVeryExtraStop(true);
    SystemAreaLoader::center()->exitCreater(true);

    std::shared_ptr<XMLNode> replaced;
    auto node = button->nodeObject();
    // Keeps the layer depth across the move: from "Pelvis - L3" to "Spine" the target becomes
    // "Spine - L3" if that layer exists. The model is set to the target's parent first, whether or
    // not a layer was found.
    if (Store::isLayer(startPart) && !Store::isLayer(node)) {
        int n = layerNumberOf(startPart);
        if (auto layer = Store::getLayerInPart(node, sameLayerName(node, n))) {
            replaced = node;
            button->setNodeObject(layer);
            node = layer;
        }
        manager->setInPart(headerOf(parentPart(node)));
    }
    if (startLevel == 0 && !Store::isLayer(node))
        manager->enterToPart(parentPart(node));
    // In scalpel mode a coloured target is exchanged for the last of its own parts, unless colour
    // is on already or the needed part is coloured itself.
    if (main->isScalpel() && !m_colored && !Store::isColored(main->needPart()) && Store::isColored(node)) {
        if (auto parts = node->findChild("parts"); parts && parts->lastChild()) {
            node = parts->lastChild();
            button->setNodeObject(node);
        }
    }
    manager->setInPart(headerOf(node));
    // A layer that was put in for a plain part does not change the title; one that was asked for
    // does.
    if (!replaced && Store::isLayer(manager->currentPart()))
        main->changeTitle();

    // The model already stands on the new part here, so the part being left has to come from
    // startPart, read at the top.
    auto startPlain = Store::getPartNotLayer(startPart);
    keepTransitionPicture(main->isInverse() && startPlain && startPlain->isInverse());
    if (auto conforming = transitionDelegate())
        conforming->mainTransitionViewWillEnterToPart(*this, manager->currentPart());

    // Adding the layers again from bottom to top keeps their order while raising them above the
    // other subviews, so the old picture stays visible once the animation view is gone.
    for (auto& layer : *main->layers()) {
        main->mainViewInScrollView()->addSubview(layer);
        layer->setHidden(false);
        layer->setAlpha(1);
    }
    main->animationView()->removeFromSuperview();
    main->animationView()->setImage(nullptr);
    if (auto queue = Store::instance()->queue())
        queue->cancelAllOperations();
    // A copy of the list, not the shared pointer to it: updateLayersAndCustomizeBubbles below
    // renews the screen's list, and the outgoing views must outlive that to be faded.
    m_oldLayers = std::make_shared<LayerList>(*main->layers());
    bool scalpel = main->isScalpel();
    // Positions are flipped when the display has just become inverse, outside scalpel and colour
    // modes, or when m_inverseFromFast asks for it outside scalpel mode.
    if ((main->isInverse() && !m_inInversePre && !scalpel && !m_colored && !m_coloredLoaded) || (m_inverseFromFast && !scalpel))
        center->inversePositionForImages();
    main->updateLayersAndCustomizeBubbles();
    return replaced;
}

bool MainTransitionView::gotoPathEmpty() const
{
    return !m_gotoArray || m_gotoArray->empty();
}

// Lets a move through if a second has passed since the last accepted one. After a move at 10.0, a
// tap at 10.6 is refused and one at 11.0 accepted. A refused call leaves the time alone, so
// repeated tapping does not lengthen the wait. Steps of a waiting path and exempt callers pass at
// once but stamp the time too.
bool MainTransitionView::acceptZoom(bool exempt)
{
    double now = CFAbsoluteTimeGetCurrent();
    if (now - m_lastZoom < 1 && gotoPathEmpty() && !exempt)
        return false;
    m_lastZoom = now;
    return true;
}

// Wraps the part in a temporary button without a tag, so that it takes the same way as a tap and
// is read as entering, not as zooming out.
void MainTransitionView::enterToPart(const std::shared_ptr<XMLNode>& part)
{
    if (!part)
        return;
    auto button = CUIButton::buttonWithType<CUIButton>(UIButtonTypeCustom);
    button->setTitle(headerOf(part));
    button->setNodeObject(part);
    enterToPart(std::static_pointer_cast<UIButton>(button));
}

// True says that there was a button to pass on; the entry itself may still be refused.
bool MainTransitionView::enterLayerButton(const std::shared_ptr<UIButton>& button)
{
    if (!button)
        return false;
    enterToPart(button);
    return true;
}

// Decides what a button press becomes: a zoom out if the button has a tag, a turn to the main view
// if the target cannot be shown from here, otherwise an entry.
void MainTransitionView::enterToPart(const std::shared_ptr<UIButton>& plainButton)
{
    auto main = delegate();
    auto button = std::dynamic_pointer_cast<CUIButton>(plainButton);
    if (!main || !button)
        return;
    bool ioEntry = button->additionalTag() == 6;
    // A zoom-out asked for by a tagged button is debounced by the zoom-out
    // itself: stamping the time here as well would make it refuse itself.
    bool zoomOut = button->tag() != 0;
    // Read before acceptZoom overwrites it, so that it can be put back for a zoom out.
    double lastZoom = m_lastZoom;
    if (!acceptZoom(m_colored || main->isScalpel()))
        return;
    if (zoomOut)
        m_lastZoom = lastZoom;
    if (m_colored && main->loaderIndicatiorVisible())
        return;
    removeAdditionalLayer();

    auto logic = Logic::center();
    // Away from the main views a layer can be entered directly if its record for the current view
    // exists and is not switched off; a missing "on" counts as on. Otherwise, or if the target is
    // coloured, the screen turns first. Scalpel mode leaves AddLayer as the follow-up, while the
    // other kind of entry just turns.
    if (!atMainView() && (main->isScalpel() || ioEntry)) {
        auto node = button->nodeObject();
        auto views = node ? node->findChild("views") : nullptr;
        auto view = views ? views->findChild("view", logic->currentExactView(), "header") : nullptr;
        auto on = view ? view->stringForKey("on") : std::nullopt;
        if (!view || (on && intValue(*on) == 0) || Store::isColored(node)) {
            if (!ioEntry)
                rotateToMainViewFirst(MoveAfterTurn::AddLayer);
            else
                backToMainView();
            return;
        }
    }
    if (button->tag() != 0) {
        if (main->busy() || main->isLoadingDisplayShown())
            return;
        TransitionCenter::instance()->hideDragButtons();
        // Off the main views the press is spent on turning back; no follow-up move is handed over
        // here.
        if (!atMainView()) {
            if (auto mainName = logic->getMainViewName())
                main->makeRotateAnimationFrom(logic->selectedView(), *mainName);
            return;
        }
        // If the parent of the part shown is at level 1, the zoom out must stop there, so the
        // double step is switched off before going back.
        auto top = main->layers()->empty() ? nullptr : partOfLayerView(main->layers()->back());
        auto plain = Store::isLayer(top) ? Store::getPartNotLayer(top) : top;
        if (Store::getLevelOfPart(parentPart(plain)) == 1)
            m_doubleBack = false;
        backToPreviousPart();
        return;
    }
    enterWithButton(button, ioEntry);
}

// Runs the zoom in. The outer block scales and moves both pictures and fades the new one in, while
// an inner block for each old layer fades that layer out with its own timing.
void MainTransitionView::enterWithButton(const std::shared_ptr<CUIButton>& button, bool ioEntry)
{
    auto main = delegate();
    auto manager = MainManager::center();
    // The part being left and the target are read before changesBeforeEntering, which renews the
    // layers and may exchange the button's node.
    auto leaving = main->layers()->empty() ? nullptr : partOfLayerView(main->layers()->back());
    auto target = button->nodeObject();
    // True for a jump from a plain part that is not at level 1 to a plain part at level 2. The
    // zoom is then composed of the target's rectangle and its parent's.
    bool viaParent = leaving && !Store::isLayer(leaving) && Store::getLevelOfPart(leaving) != 1 && !ioEntry && target
        && Store::getLevelOfPart(target) == 2 && !Store::isLayer(target);

    auto res = changesBeforeEntering(button);
    if (m_coloredLoaded)
        main->removeIOMapFromTitleOfNavigetionItem();
    main->insertItemWithName(manager->currentPart());
    main->updateNeighboringParts();

    bool scalpel = main->isScalpel();
    size_t pathSize = m_gotoArray ? m_gotoArray->size() : 0;
    auto current = manager->currentPart();
    UIView::beginAnimations("an7");
    UIView::setAnimationDuration(scalpel ? 0.2 : 0.6);
    UIView::setAnimationCurve(scalpel ? UIViewAnimationCurveLinear : UIViewAnimationCurveEaseInOut);
    // While a longer way has not reached the needed part, launcherCreateImages is not requested at
    // the end of the step.
    bool stepOfLongerWay = (pathSize > 1 || scalpel) && main->needPart() != current;
    if (!stepOfLongerWay && !main->strippingLayers()) {
        if (!m_needIOMap && (!m_exitFromColored || main->needPart() == current))
            MainScreenLink::endAnimationsWith(main, &MainScreenLink::launcherCreateImages);
        m_exitFromColored = false;
    }

    auto old = m_oldLayers ? *m_oldLayers : LayerList {};
    long k = 1;
    // Goes from the topmost old layer down, placing them at subview indexes 1, 3, 5 and so on.
    // Both branches below leave one inner block open, which the commit at the end of the pass
    // closes.
    for (auto it = old.rbegin(); it != old.rend(); ++it, k += 2) {
        auto& oldView = *it;
        main->mainViewInScrollView()->insertSubview(oldView, k);
        auto top = main->layers()->empty() ? nullptr : main->layers()->back();
        if (!top) {
            UIView::beginAnimations("an8");
            UIView::setAnimationDuration(scalpel ? 0.1 : 0.3);
        } else {
            // If a layer stood in for a plain part, the zoom record comes from that plain part,
            // not from the layer on top.
            auto views = res ? res->findChild("views") : viewsOfLayerView(top);
            main->updateNameViewForPositions();
            const auto& viewName = main->nameViewForPositions();
            auto zoom = zoomRectangle(views, viewName);
            std::optional<ZoomRectangle> parentZoom;
            if (viaParent && views) {
                auto plain = Store::getPartNotLayer(views->parent());
                auto parent = parentPart(plain);
                parentZoom = zoomRectangle(parent ? parent->findChild("views") : nullptr, viewName);
            }
            // A layer that was asked for, rather than put in for a part, appears in place without
            // zooming.
            bool plainFade = !res && (Store::isLayer(partOfLayerView(top)) || ioEntry);
            ZoomRectangle z;
            if (manager->hasArea() && plainFade && Store::instance()->setting("firstZoominAnimated") == "true") {
                if (Store::getLevelOfPart(current) == 1 && zoom)
                    z = *zoom;
            } else if (plainFade || !zoom) {
                // A part without a usable zoom record fades in place.
            } else if (viaParent && parentZoom) {
                // Places the target's rectangle inside its parent's. A parent with s 0.5 and x 100
                // and a target with s 0.4 and x 50 give s 0.2 and x 125.
                z = { parentZoom->s * zoom->s, parentZoom->x + parentZoom->s * zoom->x, parentZoom->y + parentZoom->s * zoom->y };
            } else {
                z = *zoom;
            }

            bool mirrored = main->isInverse();
            CGSize size = top->bounds().size;
            // The starting values are set without animation: the block
            // animates from the value each property has just before it changes.
            UIView::setAnimationsEnabled(false);
            top->setAlpha(0);
            top->setTransform(CGAffineTransformMakeScale(z.s, z.s));
            // The centre of the new picture while it is still shrunk: with z.x 100, a width of
            // 1000 and s 0.4 it lies at 300.
            CGPoint start { z.x + size.width * z.s / 2, z.y + size.height * z.s / 2 };
            if (z.x != 0)
                top->setCenter({ mirroredX(start.x, mirrored), start.y });
            UIView::setAnimationsEnabled(true);
            // The old picture grows by the inverse factor, 2.5 for an s of 0.4, so that both
            // pictures match in scale throughout the zoom.
            oldView->setTransform(CGAffineTransformMakeScale(1 / z.s, 1 / z.s));
            top->setTransform(CGAffineTransformIdentity);
            if (z.x != 0) {
                top->setCenter(main->center());
                auto oldCenter = oldView->center();
                // Shifts the old picture so that the target's rectangle ends up filling the
                // screen. With a centre of 500, a width of 1000, s 0.4 and start.x 300 the new
                // centre is 1000: the left edge lies at -250, and the rectangle's own 100,
                // enlarged 2.5 times, lands on 0.
                float x = oldCenter.x - (start.x - size.width / 2) / z.s;
                float y = oldCenter.y - (start.y - size.height / 2) / z.s;
                oldView->setCenter({ mirroredX(x, mirrored), y });
            }
            top->setAlpha(1);
            // Opened after the transforms, so this duration and delay govern the fading of the old
            // layer and not the zoom.
            UIView::beginAnimations("an9");
            if (scalpel) {
                UIView::setAnimationDuration(0.2);
                UIView::setAnimationDelay(0.2);
            } else {
                UIView::setAnimationDuration(pathSize == 0 ? 1.0 : 0.9);
            }
        }
        MainScreenLink::endAnimationsWith(main, &MainScreenLink::endAnimationOfChangePart);
        oldView->setAlpha(0);
        UIView::commitAnimations();
    }
    UIView::commitAnimations();
    // The animation view was taken out in changesBeforeEntering and returns here above the layers.
    main->mainViewInScrollView()->addSubview(main->animationView());
}

// Brings the breadcrumb in line with the model, so it has to run after changesBeforeBack. When the
// move came from a tap on the breadcrumb itself, the trail is left alone, except in a quiz or at
// the top level.
void MainTransitionView::followBackInBreadcrumb()
{
    auto main = delegate();
    auto current = MainManager::center()->currentPart();
    if (main->inQuiz())
        main->moveToItemWithName(current);
    else if (Store::getLevelOfPart(current) == 0)
        main->trimBreadcrumbToHome();
    else if (!m_clickOnNavItem)
        main->moveToItemWithName(current);
}

// Chooses the part to go back to, moves the model there and swaps the layers, keeping the old ones
// in m_oldLayers for the animation.
void MainTransitionView::changesBeforeBack()
{
    auto main = delegate();
    auto manager = MainManager::center();
    if (m_coloredLoaded)
        setColored(false);
    // Kept for the whole zoom out, because the inverse state may be switched off midway;
    // backToPreviousPart clears it at the end.
    if (main->isInverse())
        m_inInverseBack = true;
    main->setDisplayMaster(true);
    main->disableLayerMixing();
    main->setVeryExtraStop(main->isPlay());
    SystemAreaLoader::center()->exitCreater(true);
    main->hidePins();

    m_oldLayers = std::make_shared<LayerList>(*main->layers());
    keepTransitionPicture(m_inInverseBack);
    if (auto queue = Store::instance()->queue())
        queue->cancelAllOperations();
    main->preloadCreateImages();

    // The part being left is read from the topmost old layer; the model's current part serves if
    // that layer yields no part.
    auto lastOld = m_oldLayers->empty() ? nullptr : m_oldLayers->back();
    auto o = partOfLayerView(lastOld);
    if (!o || !o->isPart())
        o = manager->currentPart();
    auto u = Store::isLayer(o) ? Store::getPartNotLayer(o) : nullptr;
    bool scalpel = main->isScalpel();
    // Leaving a layer of a level 2 part: the model steps to the plain part and then back twice.
    // The old view gets the plain part's system, since the animation later reads the part it
    // shrinks from that view.
    if (u && Store::getLevelOfPart(u) == 2 && !scalpel && !m_clickOnNavItem) {
        if (lastOld)
            lastOld->setSystem(manager->getSystemForPart(u));
        manager->setInPart(headerOf(u));
        manager->back();
        manager->back();
    } else if (m_goHomeFromAreaLevel) {
        m_goHomeFromAreaLevel = false;
        manager->setInPart(headerOf(manager->rootPart()));
    } else if (!u || scalpel) {
        // With m_doubleBack set, leaving a level 2 part takes two steps: this one and the one
        // below.
        if (Store::getLevelOfPart(o) == 2 && !scalpel && m_doubleBack)
            manager->back();
        // If the step above already reached the plain form of the needed part, the model goes
        // straight to the needed part, which may be one of its layers.
        auto needPlain = Store::getPartNotLayer(main->needPart());
        if (needPlain && needPlain == manager->currentPart())
            manager->setInPart(headerOf(main->needPart()));
        else
            manager->back();
        // A coloured part is no place to stop, so one more step is taken.
        if (Store::isColored(manager->currentPart()))
            manager->back();
    } else {
        // From a layer the move goes up one level at the same depth: a layer "L3" leads to the
        // parent's "L3", or a normal step back if there is none. Clearing m_doubleBack keeps the
        // animation from composing a second level.
        m_doubleBack = false;
        int n = layerNumberOf(o);
        auto up = parentPart(u);
        if (auto layer = Store::getLayerInPart(up, sameLayerName(up, n)))
            manager->setInPart(headerOf(layer));
        else
            manager->back();
    }

    if (auto conforming = transitionDelegate())
        conforming->mainTransitionViewWillBackToPart(*this, manager->currentPart());
    for (auto& layer : *m_oldLayers) {
        main->mainViewInScrollView()->addSubview(layer);
        layer->setHidden(false);
        layer->setAlpha(1);
    }
    main->animationView()->removeFromSuperview();
    main->animationView()->setImage(nullptr);
    main->updateLayersAndCustomizeBubbles();
}

// Runs the zoom out as the reverse of entering: the old picture shrinks into its rectangle while
// the new one, starting enlarged, settles to full size.
void MainTransitionView::backToPreviousPart()
{
    auto main = delegate();
    if (!main)
        return;
    auto manager = MainManager::center();
    removeAdditionalLayer();
    size_t pathSize = m_gotoArray ? m_gotoArray->size() : 0;
    bool scalpel = main->isScalpel();
    if (!atMainView() && !scalpel
        && (pathSize > 1 || Store::getLevelOfPart(Store::getPartNotLayer(manager->currentPart())) == 2 || main->needPart())) {
        rotateToMainViewFirst(MoveAfterTurn::BackToPreviousPart);
        return;
    }
    // Tested after the turn check, so a call that merely turns the screen does not stamp the time
    // and cause the resumed call to be refused.
    if (!acceptZoom(false))
        return;
    if (!scalpel)
        TransitionCenter::instance()->hideDragButtons();
    // The order matters: the breadcrumb, the neighbouring parts and the tests below all read the
    // part that this call moves to.
    changesBeforeBack();
    m_exitFromColored = false;
    followBackInBreadcrumb();
    main->updateNeighboringParts();

    auto current = manager->currentPart();
    bool firstZoom = manager->hasArea() && Store::getLevelOfPart(current) == 0 && Store::instance()->setting("firstZoominAnimated") == "true";
    bool neighbourAfter = main->neighbourMoveFollows();
    bool outerEnds = false;
    UIView::beginAnimations("an10");
    if (scalpel) {
        UIView::setAnimationDuration(0.2);
        UIView::setAnimationDelay(0.1);
    } else {
        UIView::setAnimationDuration(0.6);
    }
    if (neighbourAfter) {
        // The part change must still end (and the neighbour move follow) when
        // the first zoom's end call would otherwise take its place.
        MainScreenLink::endAnimationsWith(main, &MainScreenLink::endAnimationOfChangePart);
        outerEnds = true;
    } else if (((pathSize <= 1 && !main->needPart()) || main->needPart() == current) && !main->strippingLayers() && !firstZoom) {
        MainScreenLink::endAnimationsWith(main, &MainScreenLink::launcherCreateImages);
    }

    auto old = m_oldLayers ? *m_oldLayers : LayerList {};
    // Unlike in entering, endAnimationOfChangePart is requested once for the whole move, however
    // many old layers there are.
    bool endGiven = outerEnds;
    bool outerLauncherByFirstZoom = false;
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        auto& oldView = *it;
        auto top = main->layers()->empty() ? nullptr : main->layers()->back();
        auto lastOldPart = partOfLayerView(old.back());
        std::shared_ptr<CUIImageView> s;
        // Stays null when the layer being left belongs directly to the part now on top. Then
        // nothing zooms; the old layer is laid above and fades away.
        if (!(Store::isLayer(lastOldPart) && top && parentPart(lastOldPart) == partOfLayerView(top)))
            s = main->layers()->empty() ? nullptr : main->layers()->front();
        if (s) {
            main->mainViewInScrollView()->insertSubview(oldView, 0);
            if (scalpel && top)
                main->mainViewInScrollView()->bringSubviewToFront(top.get());
        } else {
            if (top)
                top->setAlpha(1);
            main->mainViewInScrollView()->addSubview(oldView);
        }

        // As in entering, both branches leave one inner block open for the commit at the end of
        // the pass.
        if (!s && !firstZoom) {
            UIView::beginAnimations("an11");
            UIView::setAnimationDuration(scalpel ? 0.2 : 0.5);
            if (top)
                top->setAlpha(1);
            UIView::commitAnimations();
            UIView::beginAnimations("an12");
            UIView::setAnimationDuration(scalpel ? 0.2 : 0.5);
            UIView::setAnimationDelay(0.2);
        } else {
            if (firstZoom) {
                outerLauncherByFirstZoom = true;
                // In the first zoom the topmost new layer is the one that zooms, instead of the
                // bottom one.
                s = top;
            }
            if (s) {
                UIView::setAnimationsEnabled(false);
                s->setAlpha(0);
                UIView::setAnimationsEnabled(true);
                UIView::beginAnimations("an13");
                UIView::setAnimationDuration(scalpel ? 0.1 : 0.3);
                s->setAlpha(1);
                UIView::commitAnimations();
            }

            auto oPart = partOfLayerView(oldView);
            auto leaving = firstZoom ? oPart : Store::getPartNotLayer(oPart);
            auto b = zoomRectangle(leaving ? leaving->findChild("views") : nullptr, main->nameViewForPositions());
            // The parent counts here just when the move skips past it. If it is the part now
            // reached, a single rectangle is enough.
            auto m = parentPart(leaving);
            if (m && m == Store::getPartNotLayer(current))
                m = nullptr;
            // A scalpel step leaves a layer in place: neither its own zoom
            // rectangle nor its parent's (double back) moves it.
            bool layerInPlace = Store::isLayer(oPart) && scalpel && !firstZoom;
            float a = 1, xm = 0, ym = 0;
            if (!layerInPlace && m && Store::getLevelOfPart(Store::getPartNotLayer(lastOldPart)) == 2 && m_doubleBack) {
                if (auto zm = zoomRectangle(m->findChild("views"), main->nameViewForPositions())) {
                    // Holds the inverse of the parent's scale, so dividing by it below multiplies
                    // by that scale. A parent of s 0.5 and x 100 gives a 2; a part of s 0.4 and x
                    // 50 then gets the scale 0.4 / 2 = 0.2 and x 100 + 50 / 2 = 125, the same
                    // rectangle that entering composes.
                    a = 1 / zm->s;
                    xm = zm->x;
                    ym = zm->y;
                }
            }
            float scale = 1, x = 0, y = 0;
            if (!layerInPlace && b) {
                scale = b->s;
                x = xm + b->x / a;
                y = ym + b->y / a;
            }
            bool mirrored = main->isInverse();
            oldView->setTransform(CGAffineTransformMakeScale(scale / a, scale / a));
            // The frame is read after the transform was set, so it is the shrunken size: 200 for a
            // width of 1000 at scale 0.2, which puts the centre at 225 when x is 125.
            CGSize oSize = oldView->frame().size;
            CGPoint oCenter { x + oSize.width / 2, y + oSize.height / 2 };
            if (s) {
                CGSize sSize = s->bounds().size;
                auto sCenter = s->center();
                UIView::setAnimationsEnabled(false);
                // The starting centre that lets the enlarged new picture show just the old part's
                // rectangle. With a centre of 500, a width of 1000, oCenter.x 225 and a fivefold
                // scale it is 1875: the left edge lies at -625, so the rectangle's 125, enlarged
                // to 625, falls on 0.
                float sx = sCenter.x - (oCenter.x - sSize.width / 2) * a / scale;
                float sy = sCenter.y - (oCenter.y - sSize.height / 2) * a / scale;
                s->setCenter({ mirroredX(sx, mirrored), sy });
                s->setTransform(CGAffineTransformMakeScale(a / scale, a / scale));
                UIView::setAnimationsEnabled(true);
                s->setTransform(CGAffineTransformIdentity);
                s->setCenter(main->center());
            }
            oldView->setCenter({ mirroredX(oCenter.x, mirrored), oCenter.y });

            auto owner = manager->getSystemsForDisplay().empty() ? nullptr : manager->getSystemsForDisplay().back()->parent();
            auto ownerPlain = Store::getPartNotLayer(owner);
            // The display stays inverse if it was so at the start and the part now shown is
            // inverse too. When it stops being inverse outside scalpel mode, the image positions
            // are flipped back.
            main->setInverse(m_inInverseBack && ownerPlain && ownerPlain->isInverse());
            if (!main->isInverse() && m_inInverseBack && !scalpel)
                TransitionCenter::instance()->inversePositionForImages();
            if (s)
                s->setAlpha(1);

            UIView::beginAnimations("an14");
            if (neighbourAfter || scalpel) {
                UIView::setAnimationDuration(scalpel ? 0.2 : 0.6);
                if (scalpel)
                    UIView::setAnimationDelay(0.1);
            } else {
                UIView::setAnimationDuration(pathSize > 0 ? 0.7 : 1.0);
            }
        }
        if (!endGiven) {
            MainScreenLink::endAnimationsWith(main, &MainScreenLink::endAnimationOfChangePart);
            endGiven = true;
        }
        oldView->setAlpha(0);
        UIView::commitAnimations();
    }
    // Given to the outer block, now that the inner ones are committed. The first zoom was left out
    // of the request made before the loop.
    if (outerLauncherByFirstZoom && !neighbourAfter)
        MainScreenLink::endAnimationsWith(main, &MainScreenLink::launcherCreateImages);
    UIView::commitAnimations();
    // Both flags hold for one zoom out; the next starts with the double step allowed again.
    m_inInverseBack = false;
    m_doubleBack = true;
}

// Clears the stage for a sideways move and keeps the outgoing layers. The result tells whether the
// title names a twin. Inverse is switched on here but not off, and before keepTransitionPicture,
// which is told to mirror according to that state.
bool MainTransitionView::preGoToNeighboringPart(const std::shared_ptr<UIButton>& plainButton)
{
    auto main = delegate();
    auto button = std::dynamic_pointer_cast<CUIButton>(plainButton);
    if (!main || !button)
        return false;
    main->hidePins();
    SystemAreaLoader::center()->exitCreater(true);
    main->setDisplayMaster(true);
    main->disableLayerMixing();
    bool mirror = button->title().find(kTwinSuffix) != std::string::npos;
    if (mirror)
        main->setInverse(true);
    main->setVeryExtraStop(main->isPlay());
    if (auto queue = Store::instance()->queue())
        queue->cancelAllOperations();
    auto plain = Store::getPartNotLayer(MainManager::center()->currentPart());
    keepTransitionPicture(main->isInverse() && plain && plain->isInverse());
    for (auto& layer : *main->layers()) {
        main->mainViewInScrollView()->addSubview(layer);
        layer->setHidden(false);
        layer->setAlpha(1);
    }
    main->animationView()->removeFromSuperview();
    main->animationView()->setImage(nullptr);
    m_oldLayers = std::make_shared<LayerList>(*main->layers());
    main->preloadCreateImages();
    return mirror;
}

void MainTransitionView::goToNeighboringPart(const std::shared_ptr<UIButton>& plainButton)
{
    auto main = delegate();
    auto button = std::dynamic_pointer_cast<CUIButton>(plainButton);
    if (!main || !button)
        return;
    if (!acceptZoom(false))
        return;
    // An index above 3 stops the move, though its time has been stamped by then; a negative index
    // passes, unlike in atMainView.
    if (Logic::center()->getIndex() > 3)
        return;
    main->hideMenu();
    // With a pin selected outside a quiz, a step that is neither the next on the waiting path nor
    // towards the needed part leaves the way to the pin, so that way is dropped.
    if (!main->inQuiz() && main->selectedPin() && (gotoPathEmpty() || m_gotoArray->front() != button->nodeObject())
        && Store::getPartNotLayer(button->nodeObject()) != Store::getPartNotLayer(main->needPart()))
        main->cleanMovingToPart();
    auto center = TransitionCenter::instance();
    center->hideDragButtons();
    main->neighbourMoveStarts();
    center->goToNeighboringPart(button);
    main->updateNeighboringParts();
}

// Switching on picks the coloured layer that belongs to the current part, so the model must
// already stand on the right part.
void MainTransitionView::setColored(bool colored)
{
    auto current = MainManager::center()->currentPart();
    setColored(colored, colored ? Store::coloredLayerPartForPart(current) : nullptr);
}

// Switching off clears the model's coloured part whatever part is passed in.
void MainTransitionView::setColored(bool colored, const std::shared_ptr<XMLNode>& part)
{
    m_colored.store(colored);
    MainManager::center()->setColoredPart(colored ? part : nullptr);
}

// Having no layers yet counts as animating, which makes callers wait. Otherwise the topmost
// outgoing and the topmost present layer are tested.
bool MainTransitionView::inAnimations() const
{
    auto main = delegate();
    if (!main || !main->layers() || main->layers()->empty())
        return true;
    if (m_oldLayers && !m_oldLayers->empty() && m_oldLayers->back()->hasRunningAnimations())
        return true;
    return main->layers()->back()->hasRunningAnimations();
}

// Beyond running animations, a move accepted less than a second ago, a waiting path or a needed
// part not yet cleared also counts as busy.
bool MainTransitionView::busy() const
{
    auto main = delegate();
    return inAnimations() || CFAbsoluteTimeGetCurrent() - m_lastZoom < 1 || !gotoPathEmpty() || (main && main->needPart());
}

void MainTransitionView::updateButtonsForEnterToPart(bool withNeighbours)
{
    TransitionCenter::instance()->updateButtonsForEnterToPart(withNeighbours);
}

void MainTransitionView::updateNeighboringParts()
{
    TransitionCenter::instance()->updateNeighboringParts();
}
