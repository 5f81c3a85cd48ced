/*
 * Lays buttons over the parts of the displayed picture and animates the move from one part to its
 * neighbour. One object, bound to the current main screen, works on lists it shares with that
 * screen. updateButtonsForEnterToPart clears the button list and refills it, mostly through
 * updateButtonForArea, while createButtonForPart computes the frames from the XML records of the
 * selected view. goToNeighboringPart first switches the current part, has the screen rebuild its
 * layers, and then zooms the old and new pictures together. Both depend on globalIndex and the
 * selected view in Logic agreeing, so the position helpers change them together.
 */
#include "engine/TransitionCenter.h"

#include "engine/CUIButton.h"
#include "engine/CUIDragButton.h"
#include "engine/CUIImageView.h"
#include "engine/MainScreenLink.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "content/ZoomComposition.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString.h"
#include "engine/MainTransitionView.h"
#include "platform/uikit/UIImageView.h"

#include <mutex>

namespace {

// Keeps a mirrored twin under its own key beside the plain button, for example "Upper Leg" and
// "Upper Leg - i". goToNeighboringPart also recognises the twin by this ending, so both uses must
// keep the same text.
constexpr const char* kTwinSuffix = " - i";

// Attributes read straight from the record's map: a missing record or
// attribute reads 0 (not the getters' -1).
float attribute(const std::shared_ptr<XMLNode>& record, std::string_view name)
{
    if (!record)
        return 0;
    auto* text = record->dattributes().string(name);
    return text ? floatValue(*text) : 0;
}

// A part's direct parent is the "parts" container, so the enclosing part is two steps up. Null
// comes back when either step is missing.
std::shared_ptr<XMLNode> parentPart(const std::shared_ptr<XMLNode>& part)
{
    auto container = part ? part->parent() : nullptr;
    return container ? container->parent() : nullptr;
}

std::shared_ptr<XMLNode> viewNamed(const std::shared_ptr<XMLNode>& part, const std::string& name)
{
    auto views = part ? part->findChild("views") : nullptr;
    return views ? views->findChild("view", name, "header") : nullptr;
}

std::string headerOf(const std::shared_ptr<XMLNode>& node)
{
    return node ? node->header().value_or("") : std::string();
}

// The integer value of the last character of a layer's header.
int layerNumberOf(const std::shared_ptr<XMLNode>& part)
{
    auto header = headerOf(part);
    // Only one character is read, so a header ending in " - L2" gives 2; the number has to be a
    // single digit. An empty header gives 0, which callers treat as no layer.
    return header.empty() ? 0 : intValue(header.substr(header.size() - 1));
}

// Points added across to where the new picture starts, by rotation step, for
// the two moves whose composed places need it: into the thigh's mirrored twin,
// and from the mirrored thigh back to the pelvis. Both apply when both hold.
float acrossCorrection(bool upperLeg, bool pelvisBack, int step)
{
    static constexpr float kIntoUpperLeg[] = { -8, -11, -15, -18, -20, -18, -15, -12, -9 };
    static constexpr float kBackToPelvis[] = { -215, -174, -167, -157, -138, -118, -96, -70, -42, -13, 20, 51, 80, 107 };
    float correction = 0;
    // Each table starts at the first step of its range: step 9 reads entry 4, -20, and step 26
    // reads entry 8, -42. The ranges 5 to 13 and 18 to 31 do not overlap, so at a given step at
    // most one table adds anything. A changed range needs a table of matching length.
    if (upperLeg && step >= 5 && step <= 13)
        correction += kIntoUpperLeg[step - 5];
    if (pelvisBack && step >= 18 && step <= 31)
        correction += kBackToPelvis[step - 18];
    return correction;
}


}

// The object is made again when the store's main screen is not the one it was bound to, because
// bind takes the screen's views and lists only once and would otherwise keep pointing at the old
// ones. The lock covers both the comparison and the replacement.
std::shared_ptr<TransitionCenter> TransitionCenter::instance()
{
    static std::mutex lock;
    static std::shared_ptr<TransitionCenter> center;
    std::lock_guard guard(lock);
    auto controller = MainScreenLink::fromStore();
    if (!center || center->controller() != controller) {
        center = alloc_init<TransitionCenter>();
        center->bind(controller);
    }
    return center;
}

void TransitionCenter::bind(const std::shared_ptr<MainScreenLink>& controller)
{
    m_mainController = controller;
    m_isAllowAnimation = true;
    if (!controller)
        return;
    m_center = controller->center();
    m_mainViewInScrollView = controller->mainViewInScrollView();
    m_partButtons = controller->partButtons();
    m_layers = controller->layers();
    m_neighboringParts = controller->neighboringParts();
}

std::shared_ptr<UIButton> TransitionCenter::partButton(const std::string& title) const
{
    if (!m_partButtons)
        return nullptr;
    for (auto& [key, button] : *m_partButtons) {
        if (key == title)
            return button;
    }
    return nullptr;
}

// Reflects the rotation step around the circle of 36, so 5 becomes 31 and 18 stays. Step 0 is its
// own mirror and must return early, as 36 - 0 would leave the range 0 to 35. The old position goes
// into the _image fields, which backToPreviousPosition does not read, so that method cannot undo
// this turn.
void TransitionCenter::inversePositionForImages()
{
    auto logic = Logic::center();
    m_temp_global_image = globalIndex;
    m_temp_view_image = static_cast<int16_t>(logic->getIndex());
    if (globalIndex == 0)
        return;
    globalIndex = static_cast<int16_t>(36 - globalIndex);
    logic->updateCurrentView(globalIndex);
    logic->setCurrentExactView(logic->selectedView());
}

// Moves to the mirrored position for a lookup; backToPreviousPosition must follow. There is one
// set of saved values, so a second call before the restore would overwrite the position to return
// to.
void TransitionCenter::inversePosition()
{
    auto logic = Logic::center();
    m_temp_global = globalIndex;
    m_temp_view = static_cast<int16_t>(logic->getIndex());
    m_temp_view_name = logic->selectedView();
    int a = globalIndex;
    // Steps 9 and 27 are swapped by hand because the formulas below would map each to itself (18 -
    // 9 = 9, 54 - 27 = 27). The others reflect within their half: 5 becomes 13, 0 becomes 18, 20
    // becomes 34.
    if (a == 9)
        a = 27;
    else if (a == 27)
        a = 9;
    else if (a > 18)
        a = 54 - a;
    else
        a = 18 - a;
    globalIndex = static_cast<int16_t>(a);
    logic->updateCurrentView(globalIndex);
}

void TransitionCenter::backToPreviousPosition()
{
    auto logic = Logic::center();
    globalIndex = m_temp_global;
    const auto& views = logic->staticViews();
    // The saved index is preferred; the saved name serves when the index does not fit the list of
    // static views.
    if (m_temp_view >= 0 && static_cast<size_t>(m_temp_view) < views.size())
        logic->setSelectedView(views[m_temp_view]);
    else
        logic->setSelectedView(m_temp_view_name);
}

std::shared_ptr<XMLNode> TransitionCenter::getNodeName(std::string_view name, const std::shared_ptr<XMLNode>& view, bool)
{
    return ::getNodeName(name, view);
}

std::shared_ptr<XMLNode> TransitionCenter::getZoomoutNodeFromView(const std::shared_ptr<XMLNode>& view)
{
    // The leading :: picks the free function. Without it the name would resolve to this method,
    // which would call itself without end.
    return ::getZoomoutNodeFromView(view);
}

std::shared_ptr<XMLNode> TransitionCenter::getHitareaNodeFromView(const std::shared_ptr<XMLNode>& view)
{
    return ::getHitareaNodeFromView(view);
}

std::optional<ComposedZoomRecord> TransitionCenter::getZoomoutAndHitareaParamsFrom(const std::shared_ptr<XMLNode>& view, std::optional<ComposedZoomRecord> params)
{
    return ::getZoomoutAndHitareaParamsFrom(view, std::move(params));
}

void TransitionCenter::cleanEnterButtons()
{
    if (!m_partButtons)
        return;
    for (auto& [key, button] : *m_partButtons)
        button->removeFromSuperview();
    m_partButtons->clear();
}

void TransitionCenter::storePartButton(const std::string& title, const std::shared_ptr<UIButton>& button)
{
    // One button per header: a part made again (the fixed "Spine" of Pelvis,
    // a layer's first child) replaces its earlier button, which would
    // otherwise still catch taps with its old frame and outlive the rebuild.
    for (auto& [key, held] : *m_partButtons) {
        if (key != title)
            continue;
        // Storing the same button again must not take it off the screen, so only a different one
        // is removed. The list itself must exist here; createButtonForPart checks that before it
        // calls.
        if (held != button)
            held->removeFromSuperview();
        held = button;
        return;
    }
    m_partButtons->emplace_back(title, button);
}

void TransitionCenter::bringMenuToFront() const
{
    if (auto main = controller())
        main->raiseToolMenu();
}

// Creates the button for a part, and a second one for its mirrored twin where the part has one,
// and stores them by header. Returns null without a part, screen or button list, or when a part
// that is not a layer has no hit area on the selected view. The caller gets only the plain button;
// the twin is reached through the list.
std::shared_ptr<CUIButton> TransitionCenter::createButtonForPart(const std::shared_ptr<XMLNode>& part)
{
    auto main = controller();
    if (!part || !main || !m_partButtons)
        return nullptr;
    auto logic = Logic::center();
    auto manager = MainManager::center();
    std::string v = logic->selectedView();
    auto current = Store::getPartNotLayer(manager->currentPart());
    int depth = 0;
    if (m_layers && !m_layers->empty()) {
        if (auto system = m_layers->back()->system())
            depth = Store::getLevelOfPart(system->parent());
    }

    auto zoomParent = getZoomoutNodeFromView(viewNamed(parentPart(part), v));
    auto hitArea = getHitareaNodeFromView(viewNamed(part, v));

    int currentLevel = Store::getLevelOfPart(current);
    auto plain = Store::getPartNotLayer(part);
    bool armAndShoulder = headerOf(current) == NSLocalizedString("Arm & Shoulder");
    // A twin is made only from a current part at level 0 or 1, and only for a part marked inverse.
    // At level 1 under Arm & Shoulder there is none; there the single button is flipped further
    // down when the screen is inverse.
    bool twin = (currentLevel == 0 || currentLevel == 1) && plain && plain->isInverse() && !(currentLevel == 1 && armAndShoulder);
    std::shared_ptr<XMLNode> zoomTwin;
    std::shared_ptr<XMLNode> hitTwin;
    if (twin) {
        // The twin's records belong to the opposite view, so the position is turned just for these
        // two lookups. It must be restored before anything else reads the selected view.
        inversePosition();
        auto mirroredView = logic->selectedView();
        zoomTwin = getZoomoutNodeFromView(viewNamed(parentPart(part), mirroredView));
        hitTwin = getHitareaNodeFromView(viewNamed(part, mirroredView));
        backToPreviousPosition();
    }

    // A layer goes on without a hit area: attribute reads 0 for the missing record, and the button
    // becomes an empty entry that carries the node.
    bool layer = Store::isLayer(part);
    if (!hitArea && !layer)
        return nullptr;

    float scaleX = screenGeometry.contentScaleX;
    float scaleY = screenGeometry.contentScaleY;
    // On the root picture a sub-part's hit area lies inside its parent's
    // picture, placed by the parent's zoom-out. A parent without one (the root
    // part itself) places its children as they are: a scale of 0 would make
    // every button empty.
    bool throughParent = depth == 0 && zoomParent;
    float e = throughParent ? attribute(zoomParent, "scale") / 100 : 1;
    // The hit area shrinks by the parent's scale, and the parent's offset is then added unshrunk.
    // With parent scale 50 and x 40, hit x 100 and a content scale of 2, the left edge is 0.5 *
    // 100 * 2 + 40 * 2 = 180. The twin passes its own records but shares e, which comes from the
    // plain view.
    auto frameFor = [&](const std::shared_ptr<XMLNode>& hit, const std::shared_ptr<XMLNode>& zoom) {
        CGRect frame {
            { e * attribute(hit, "x") * scaleX, e * attribute(hit, "y") * scaleY },
            { e * attribute(hit, "width") * scaleX, e * attribute(hit, "height") * scaleY },
        };
        if (throughParent) {
            frame.origin.x += attribute(zoom, "x") * scaleX;
            frame.origin.y += attribute(zoom, "y") * scaleY;
        }
        return frame;
    };

    auto button = CUIButton::buttonWithType<CUIButton>(UIButtonTypeCustom);
    button->setFrame(frameFor(hitArea, zoomParent));
    button->setTag(0);
    std::shared_ptr<CUIButton> twinButton;
    if (twin) {
        twinButton = CUIButton::buttonWithType<CUIButton>(UIButtonTypeCustom);
        twinButton->setFrame(frameFor(hitTwin, zoomTwin));
        twinButton->setTag(0);
        // In the main view the twin keeps its own size but takes its place from the plain button,
        // reflected about the middle of the screen: on a width of 768, a centre at 200 becomes
        // 568. This has to run before the flip below, which moves the plain button.
        if (main->inMainView()) {
            auto mainCenter = button->center();
            twinButton->setCenter({ screenGeometry.viewWidth - mainCenter.x, mainCenter.y });
        }
    }
    if (main->isInverse() && armAndShoulder) {
        auto own = button->center();
        button->setCenter({ screenGeometry.viewWidth - own.x, own.y });
    }
    // A layer's button is stored but not added to the picture, so it exists only as a list entry
    // with its title and node.
    if (!layer && m_mainViewInScrollView) {
        m_mainViewInScrollView->addSubview(button);
        if (twinButton)
            m_mainViewInScrollView->addSubview(twinButton);
    }
    bringMenuToFront();

    auto header = headerOf(part);
    button->setNodeObject(part);
    button->setUserInteractionEnabled(false);
    button->setTitle(header);
    storePartButton(header, button);
    if (twinButton) {
        twinButton->setTitle(header + kTwinSuffix);
        twinButton->setUserInteractionEnabled(false);
        twinButton->setNodeObject(part);
        storePartButton(header + kTwinSuffix, twinButton);
    }
    return button;
}

// Makes buttons for the children of one "parts" container. Children that already have a button,
// and the current part itself, are passed over, so systems that share a container do not build the
// same buttons twice.
void TransitionCenter::updateButtonForArea(const std::shared_ptr<XMLNode>& parts, int layer)
{
    if (!parts)
        return;
    auto current = MainManager::center()->currentPart();
    const auto& children = parts->children();
    auto owner = parts->parent();
    // When a level 1 part holds nothing but a single layer, the button stands for that part and
    // not for the layer. This does not apply when the part is the current one or the current part
    // is a layer.
    if (children.size() == 1 && Store::isLayer(children.front()) && Store::getLevelOfPart(owner) == 1 && owner != current && !Store::isLayer(current)) {
        createButtonForPart(owner);
        return;
    }
    auto currentHeader = headerOf(current);
    for (auto& child : children) {
        // With a layer on display, sibling layers get no button here; the caller has already made
        // one for the displayed layer's first child.
        if (layer != 0 && Store::isLayer(child))
            continue;
        auto header = headerOf(child);
        if (partButton(header) || header == currentHeader)
            continue;
        createButtonForPart(child);
    }
}

// Rebuilds the buttons for the parts on display. The check for playing or animating comes before
// the clearing, so a refused call leaves the existing buttons as they were.
void TransitionCenter::updateButtonsForEnterToPart(bool withNeighbours)
{
    auto main = controller();
    if (!main || main->isPlay() || main->animation())
        return;
    cleanEnterButtons();
    auto logic = Logic::center();
    if (withNeighbours) {
        hideDragButtons();
        if (logic->getIndex() <= 3)
            updateNeighboringParts();
    }
    // The selected view must match globalIndex before the loop, as createButtonForPart looks up
    // its records by that view.
    logic->updateCurrentView(globalIndex);
    main->updateNameViewForPositions();

    auto manager = MainManager::center();
    auto systems = manager->getSystemsForDisplay();
    for (auto& system : systems) {
        auto owner = system->parent();
        int layer = 0;
        if (Store::isLayer(owner)) {
            layer = layerNumberOf(owner);
            if (auto parts = owner->findChild("parts"); parts && parts->firstChild())
                createButtonForPart(parts->firstChild());
        }
        auto plain = Store::getPartNotLayer(owner);
        auto parts = plain ? plain->findChild("parts") : nullptr;
        // At the root the loop goes one level deeper: the buttons are for the children of each
        // body part that is not a layer, not for those body parts themselves.
        if (Store::getLevelOfPart(owner) != 0) {
            updateButtonForArea(parts, layer);
        } else if (parts) {
            for (auto& child : parts->children()) {
                if (!Store::isLayer(child))
                    updateButtonForArea(child->findChild("parts"), layer);
            }
        }
    }

    if (headerOf(Store::getPartNotLayer(manager->currentPart())) == "Pelvis") {
        auto spine = manager->getPartWithName("Spine", nullptr);
        if (headerOf(spine) == "Spine") {
            // The fixed frame replaces the one just computed from the records, and any "Spine"
            // button from the loop above has by then been replaced in the list.
            if (auto button = createButtonForPart(spine))
                button->setFrame({ { 219, 0 }, { 330, 575 } });
        }
    }
}

// Moves to the part held by the tapped button and zooms between the two pictures. The order
// matters: the leaving part is noted first, then the current part changes, then any mirroring is
// done, then the layers are rebuilt, and only then are the start and end places computed.
void TransitionCenter::goToNeighboringPart(const std::shared_ptr<UIButton>& plainButton)
{
    auto main = controller();
    auto button = std::dynamic_pointer_cast<CUIButton>(plainButton);
    if (!main || !button || !button->nodeObject())
        return;
    auto mainView = main->mainView();
    auto manager = MainManager::center();
    auto logic = Logic::center();
    main->removeAdditionalLayerView();
    bool needMirror = mainView->preGoToNeighboringPart(button);
    bool upperLeg = button->title() == NSLocalizedString("Upper Leg") + kTwinSuffix;

    // From the mirrored thigh the pelvis is reached unmirrored: the position
    // turns to its mirror before the new picture is built, so the picture and
    // the place it grows from are both the plain ones.
    bool pelvisBack = false;
    auto drag = std::dynamic_pointer_cast<CUIDragButton>(button);
    auto shown = manager->currentPart() ? manager->currentPart()->notLayer() : nullptr;
    // The steps 5 to 18 turn into 31 down to 18, the range of the table for the way back to the
    // pelvis. Clearing the inverse flag also keeps the check late in the loop from mirroring the
    // position a second time.
    if (drag && drag->visibleTitle() == NSLocalizedString("Pelvis") && headerOf(shown) == NSLocalizedString("Upper Leg") && main->isInverse()) {
        int index = logic->getIndex();
        if (index == 1 || (index == 0 && globalIndex >= 5)) {
            inversePositionForImages();
            main->setInverse(false);
            pelvisBack = true;
        }
    }

    m_animationView = main->animationView();
    auto target = button->nodeObject();
    // This refers to the screen's own list, so after the rebuild it yields the new layers. The
    // leaving part therefore has to be read from it now.
    auto& layers = *main->layers();
    auto leaving = layers.empty() ? nullptr : layers.back()->system();
    auto current = leaving ? leaving->parent() : manager->currentPart();
    bool sameDepth = false;
    // Tries to stay at the same layer depth: leaving a layer whose header ends in 2 for "Pelvis"
    // looks for "Pelvis - L2". If the target has no such layer, the move goes to the plain part.
    if (Store::isLayer(current)) {
        int n = layerNumberOf(current);
        auto name = headerOf(target) + stringWithFormat(NSLocalizedString(" - L%d"), n);
        if (auto layer = Store::getLayerInPart(target, name)) {
            target = layer;
            sameDepth = true;
        }
    }
    manager->setInPart(headerOf(target));
    main->moveToItemWithName(manager->currentPart());
    main->changeTitle();

    // A copy of the list, so the loop below still has the leaving layers whatever the rebuild does
    // to the shared one. They return to the screen fully visible, as the start of their fade.
    auto old = mainView->oldLayers() ? *mainView->oldLayers() : LayerList {};
    for (auto& layer : old) {
        m_mainViewInScrollView->addSubview(layer);
        layer->setHidden(false);
        layer->setAlpha(1);
    }
    m_animationView->removeFromSuperview();
    m_animationView->setImage(nullptr);
    if (needMirror)
        inversePositionForImages();
    main->updateLayersAndCustomizeBubbles();
    if (sameDepth) {
        target = Store::getPartNotLayer(target);
        current = Store::getPartNotLayer(current);
    }

    UIView::beginAnimations("");
    UIView::setAnimationDuration(0.6);
    // Clearing the needed part makes the next condition true, so in this case the move counts as
    // the last one.
    if (mainView->needIOMap() && mainView->isColored()) {
        main->setNeedPart(nullptr);
        mainView->setColored(true);
    }
    // Without a needed part, or once it has been reached, launcherCreateImages is handed over for
    // the outer animation. Otherwise the needed part is queued, but only into an empty list, so it
    // is not entered twice.
    if (!main->needPart() || main->needPart() == manager->currentPart()) {
        MainScreenLink::endAnimationsWith(main, &MainScreenLink::launcherCreateImages);
        mainView->setNeedIOMap(false);
    } else if (mainView->gotoArray() && mainView->gotoArray()->empty()) {
        mainView->gotoArray()->push_back(main->needPart());
    }

    // Where a part lies in the root part's picture, on the view shown.
    auto placement = [&](const std::shared_ptr<XMLNode>& part) {
        auto plain = part ? part->notLayer() : nullptr;
        auto views = plain ? plain->findChild("views") : nullptr;
        auto view = views ? views->findChild("view", logic->selectedView(), "header") : nullptr;
        return ::getZoomoutAndHitareaParamsFrom(view, std::nullopt);
    };
    // Read once before the loop, because the loop may clear the inverse flag, and the later layers
    // must still be placed on the same side as the first.
    bool mirrored = main->isInverse();
    long k = 1;
    // The leaving layers are taken last to first and inserted at 1, 3, 5 and so on, which leaves
    // an index free between them.
    for (auto it = old.rbegin(); it != old.rend(); ++it, k += 2) {
        auto& gone = *it;
        m_mainViewInScrollView->insertSubview(gone, k);
        auto fresh = layers.empty() ? nullptr : layers.front();
        logic->updateCurrentView(globalIndex);
        auto to = placement(target);
        auto from = placement(current);
        // Both places are needed to zoom across; without them (a part with no
        // zoom records on this view) the new picture fades in where it is.
        bool across = to && from && to->scale > 0 && from->scale > 0;
        float n = across ? to->scale : 1;
        float q = across ? from->scale : 1;
        // Expresses the new part's place in the coordinates of the leaving picture. With scales
        // 0.5 (to) and 0.25 (from) and zx 100 and 40, the new picture starts at twice its size,
        // offset by v = 60 * 2 / 0.5 = 240. Without both places the values are 1 and 0, so nothing
        // moves.
        float scale = n / q;
        float v = across ? (to->zx - from->zx) * scale / n : 0;
        float u = across ? (to->zy - from->zy) * scale / n : 0;
        if (across)
            v += acrossCorrection(upperLeg, pelvisBack, globalIndex);
        if (fresh) {
            // The start state must take effect at once, so animations are off while it is set. The
            // size is read after the transform because the frame then includes the scale, and half
            // of it plus the offset gives the centre.
            UIView::setAnimationsEnabled(false);
            fresh->setAlpha(0);
            fresh->setTransform(CGAffineTransformMakeScale(scale, scale));
            auto size = fresh->frame().size;
            float x = size.width / 2 + v;
            fresh->setCenter({ mirrored ? screenGeometry.viewWidth - x : x, size.height / 2 + u });
            UIView::setAnimationsEnabled(true);
            // The new picture fades in over its own 0.15 seconds, while the return to full size
            // and centre belongs to the outer 0.6 second block.
            UIView::beginAnimations("");
            UIView::setAnimationDuration(0.15);
            fresh->setAlpha(1);
            UIView::commitAnimations();
            fresh->setTransform(CGAffineTransformIdentity);
            fresh->setCenter(main->center());
        }
        // The inverse of the new picture's start, so the two keep fitting over each other as they
        // move. With scale 2, v 240 and a centre at 384, the leaving picture ends at (384 - 240) /
        // 2 = 72 at half size.
        if (across) {
            gone->setTransform(CGAffineTransformMakeScale(q / n, q / n));
            auto center = main->center();
            float x = (center.x - v) * q / n;
            gone->setCenter({ mirrored ? screenGeometry.viewWidth - x : x, (center.y - u) * q / n });
        }
        auto parts = manager->getParts();
        auto last = parts.empty() ? nullptr : Store::getPartNotLayer(parts.back());
        // Going from a mirrored part to one that is not inverse turns the position back to the
        // plain side. This waits until the places above are computed, since they depend on the old
        // view.
        if (main->isInverse() && last && !last->isInverse()) {
            inversePositionForImages();
            main->setInverse(false);
        }
        main->changeViewAndTitleAtGlobalIndexAndTitle(false);
        // The fade outlasts the 0.6 second move, so endAnimationOfChangePart is attached to this
        // longer block.
        UIView::beginAnimations("");
        UIView::setAnimationDuration(0.8);
        MainScreenLink::endAnimationsWith(main, &MainScreenLink::endAnimationOfChangePart);
        gone->setAlpha(0);
        UIView::commitAnimations();
    }
    UIView::commitAnimations();
}
