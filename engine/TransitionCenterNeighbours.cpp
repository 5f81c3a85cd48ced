// The edge buttons to the parts next to the one on screen: chosen from the
// composed hit rectangles of the parts around it, with the body regions'
// rules, placed at the picture's edges and pulsing slowly.

#include "engine/TransitionCenter.h"

#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/PartViews.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "content/ZoomComposition.h"
#include "engine/CUIDragButton.h"
#include "engine/MainScreenLink.h"
#include "engine/MainTransitionView.h"
#include "engine/NeighbourSlots.h"
#include "platform/foundation/NSBundle.h"

#include <algorithm>
#include <array>

namespace {

// Added to a header, this names the part's mirrored twin, in the same form as the twin keys of the
// part button list.
constexpr const char* kTwinSuffix = " - i";

// These values index both the slots and kSlots, so the rows of kSlots have to stand in the order
// of these constants.
constexpr int Top = NeighbourTop, Bottom = NeighbourBottom, Left = NeighbourLeft, Right = NeighbourRight;

// What a slot hands to its button. The tag identifies the edge when a button is reused, buttonType
// decides where the button is placed, and side marks the upright buttons that may lead to a
// mirrored twin.
struct SlotLook {
    long tag;
    int buttonType;
    CGSize size;
    bool side;
};

// The type numbers run clockwise from the top (0 top, 1 right, 2 bottom, 3 left), so they do not
// follow the tags. updateNeighbourButton recognises the bottom edge by tag 2.
constexpr std::array<SlotLook, 4> kSlots { {
    { 1, 0, { 180, 30 }, false },
    { 2, 2, { 180, 30 }, false },
    { 3, 3, { 30, 180 }, true },
    { 4, 1, { 30, 180 }, true },
} };

std::string headerOf(const std::shared_ptr<XMLNode>& node)
{
    return node ? node->header().value_or("") : std::string();
}

// A part's direct parent is the element that holds it and its siblings, so the part above it is
// two steps up. A missing step gives null.
std::shared_ptr<XMLNode> parentPart(const std::shared_ptr<XMLNode>& part)
{
    auto container = part ? part->parent() : nullptr;
    return container ? container->parent() : nullptr;
}

// The part's hit rectangle in the root part's picture on the view shown;
// zeros when the part has no records there.
CGRect hitRectangle(const std::shared_ptr<XMLNode>& part)
{
    auto record = getZoomoutAndHitareaParamsFrom(viewOfPart(part, Logic::center()->currentExactView()), std::nullopt);
    if (!record)
        return {};
    return { { record->x, record->y }, { record->width, record->height } };
}

}

// Works in three stages: gather candidates by the subject's level, fill the four slots, then match
// buttons to the slots. Buttons that should go away must have been hidden beforehand, as
// hideDragButtons does: a filled slot shows its button again, and one still hidden at the end is
// dropped.
void TransitionCenter::updateNeighboringParts()
{
    auto main = controller();
    if (!main || main->inQuiz() != 0 || !main->noNeed() || main->animation())
        return;
    auto logic = Logic::center();
    // The view is brought in line with globalIndex before getIndex is read. An index above 3
    // leaves the present buttons untouched.
    logic->updateCurrentView(globalIndex);
    if (logic->getIndex() > 3)
        return;
    auto manager = MainManager::center();
    auto mainView = main->mainView();

    auto subject = manager->currentPart();
    // A coloured part takes the place of the current one. Layers are resolved after this choice,
    // so a coloured layer also leads to the part it belongs to.
    if (mainView->isColored() && manager->coloredPart() && !Store::isIOMap(manager->coloredPart()))
        subject = manager->coloredPart();
    if (Store::isLayer(subject))
        subject = Store::getPartNotLayer(subject);
    if (!subject || !subject->parent())
        return;
    auto container = subject->parent();

    CGRect r0 = hitRectangle(subject);
    int level = Store::getLevelOfPart(subject);
    std::string groupHeader;
    std::vector<std::shared_ptr<XMLNode>> group;
    std::vector<std::shared_ptr<XMLNode>> candidates;
    bool hasGroup = false;
    // The group holds the regions that the header rules below sort. At level 1 these are the
    // subject's own siblings, which become candidates only through those rules.
    if (level == 1) {
        hasGroup = true;
        groupHeader = headerOf(subject);
        group = container->children();
    } else if (level == 2 || level == 6) {
        // Here the region is one part higher: its siblings form the group, so the user can leave
        // the region, while the subject's own siblings are candidates without any header rule.
        auto parent = parentPart(subject);
        hasGroup = parent && parent->parent();
        groupHeader = headerOf(parent);
        if (hasGroup)
            group = parent->parent()->children();
        candidates = container->children();
    } else {
        candidates = container->children();
    }

    NeighbourSlots slots {};
    auto middlePart = Store::instance()->setting("middle_part").value_or("");
    // Headers are compared with localized names, so the region rules take effect only when the
    // content and the strings table use the same language.
    auto armAndShoulder = NSLocalizedString("Arm & Shoulder");
    auto headAndNeck = NSLocalizedString("Head & Neck");
    auto pelvisAndLegs = NSLocalizedString("Pelvis & Legs");
    if (hasGroup) {
        if (groupHeader == armAndShoulder || groupHeader == headAndNeck || groupHeader == pelvisAndLegs) {
            // A region leads only to the middle of the body.
            auto middle = std::find_if(group.begin(), group.end(), [&](auto& member) { return headerOf(member) == middlePart; });
            if (middle != group.end())
                candidates.push_back(*middle);
        } else {
            // Head and legs go straight to the top and bottom slots without being measured. Other
            // regions must compete by their rectangles, and the subject's own region is left out
            // by its header.
            for (auto& member : group) {
                if (member == subject)
                    continue;
                auto header = headerOf(member);
                if (header == headAndNeck)
                    slots[Top] = { member, 0, 0 };
                else if (header == pelvisAndLegs)
                    slots[Bottom] = { member, 0, 0 };
                else if (header != groupHeader)
                    candidates.push_back(member);
            }
        }
        if (groupHeader == armAndShoulder && level == 1) {
            slots[Top] = { nullptr, 0, 0 };
            slots[Bottom] = { nullptr, 0, 0 };
        }
    }

    // The subject and layers never compete. A candidate without records on this view still enters,
    // with a rectangle of zeros.
    std::vector<NeighbourCandidate> placed;
    for (auto& candidate : candidates) {
        if (candidate != subject && !Store::isLayer(candidate))
            placed.push_back({ candidate, hitRectangle(candidate) });
    }
    placeNeighbourCandidates(slots, r0, container, placed);

    if (hasGroup && !middlePart.empty() && groupHeader == middlePart) {
        // The middle part reaches the same side part on both sides: its
        // mirrored twin on the other one.
        bool fromLeft = slots[Left].part != nullptr;
        auto side = fromLeft ? slots[Left].part : slots[Right].part;
        slots[Left].part = side;
        slots[Right].part = side;
        (fromLeft ? slots[Right] : slots[Left]).distance = -1;
    }

    for (int i : { Top, Bottom, Left, Right }) {
        if (slots[i].part)
            updateNeighbourButton(kSlots[i].tag, kSlots[i].buttonType, kSlots[i].size, kSlots[i].side, slots[i].part, slots[i].distance);
    }

    // The loop walks a copy because it erases from the list itself. Buttons that stay are enabled
    // again here, since dragButtonDidPres disables them all.
    auto inUse = *m_neighboringParts;
    for (auto& button : inUse) {
        if (button->isHidden())
            std::erase(*m_neighboringParts, button);
        else
            button->setUserInteractionEnabled(true);
    }
    // This must follow the erasing: a dropped button counts as stray only once the list no longer
    // holds it.
    removeStrayDragButtons();

    // Until this call, new and reused buttons have only a size, with their origin at zero.
    updateNeighboringPartsOrientation(main->interfaceOrientation());
    bringMenuToFront();
    auto path = mainView->gotoArray();
    // m_animationNParts keeps a pulse that is already going from being started twice. With two or
    // more entries in the path the pulse is not started here, and new buttons keep alpha 0.
    if (!m_animationNParts && (!path || path->size() <= 1))
        startAnimationOfNeighboringButtons();
}

// Shows a listed button again for this slot or makes a new one. The distance matters only as a
// flag: -1 on a side slot means the mirrored twin.
void TransitionCenter::updateNeighbourButton(long tag, int buttonType, CGSize size, bool side, const std::shared_ptr<XMLNode>& part, float distance)
{
    auto main = controller();
    std::string visible = headerOf(part);
    // The side suffix keeps the two arm buttons apart. Without it both slots would find the same
    // button by its visible title.
    if (side && visible == NSLocalizedString("Arm & Shoulder"))
        visible += NSLocalizedString(distance == -1 ? " (Right)" : " (Left)");

    std::string title = headerOf(part);
    if (side && distance == -1)
        title += kTwinSuffix;
    bool bottom = tag == 2;
    // For globalIndex 23 to 31, both included, the bottom button of a mirrored part names the
    // twin, unless the current part, taken without its layer, is mirrored already.
    if (bottom && globalIndex >= 23 && globalIndex <= 31 && part->isInverse()) {
        auto current = MainManager::center()->currentPart();
        auto plain = current ? current->notLayer() : nullptr;
        if (!plain || !plain->isInverse())
            title += kTwinSuffix;
    }

    std::shared_ptr<CUIDragButton> button;
    // The search covers hidden buttons and ignores the edge, so a button may move from one side to
    // the other; its tag and type are set anew below.
    for (auto& candidate : *m_neighboringParts) {
        auto drag = std::dynamic_pointer_cast<CUIDragButton>(candidate);
        if (drag && drag->visibleTitle() == visible) {
            button = drag;
            break;
        }
    }
    // Top and bottom may also take over the button that served the same edge for another part. A
    // side slot gets a new button instead.
    if (!button && !side) {
        for (auto& candidate : *m_neighboringParts) {
            auto drag = std::dynamic_pointer_cast<CUIDragButton>(candidate);
            if (drag && drag->tag() == tag) {
                button = drag;
                break;
            }
        }
    }
    if (button) {
        button->setHidden(false);
        button->setTag(tag);
        button->setNodeObject(part);
        button->setButtonType(buttonType);
        button->setVisibleTitle(visible);
        button->setFrame({ { 0, 0 }, size });
        // The bottom title can change under the same visible title, because its twin suffix
        // depends on globalIndex and the current part.
        if (bottom)
            button->setTitle(title);
        button->setNeedsDisplay();
        return;
    }
    button = CUIDragButton::buttonWithType<CUIDragButton>(UIButtonTypeCustom);
    button->setNodeObject(part);
    button->setButtonType(buttonType);
    button->setBackgroundColor(UIColor::colorWithWhite(0, 0.2));
    button->setTitle(title);
    button->setVisibleTitle(visible);
    main->rightDetailView()->addSubview(button);
    button->setFrame({ { 0, 0 }, size });
    button->addTarget(self<TransitionCenter>(), &TransitionCenter::dragButtonDidPres, UIControlEventTouchUpInside);
    m_neighboringParts->push_back(button);
    // Transparent but not hidden, so updateNeighboringParts keeps the button and the first pulse
    // fades it in.
    button->setAlpha(0);
    button->setTag(tag);
    if (bottom)
        button->setAutoresizingMask(UIViewAutoresizingFlexibleBottomMargin);
}

void TransitionCenter::removeStrayDragButtons()
{
    auto main = controller();
    if (!main || !main->rightDetailView() || !m_neighboringParts)
        return;
    // A copy, since removing a button changes the view's own list.
    auto subviews = main->rightDetailView()->subviews();
    for (auto& view : subviews) {
        auto drag = std::dynamic_pointer_cast<CUIDragButton>(view);
        // This also takes out at once a button that cleanNeighboringParts is still fading, as that
        // one has already left the list.
        if (drag && std::find(m_neighboringParts->begin(), m_neighboringParts->end(), view) == m_neighboringParts->end())
            drag->removeFromSuperview();
    }
}

// Places each button by its type from the main view's frame; the orientation passed in is not
// used.
void TransitionCenter::updateNeighboringPartsOrientation(int64_t)
{
    auto main = controller();
    if (!main || !m_neighboringParts)
        return;
    m_center = main->center();
    auto frame = main->mainView()->frame();
    CGFloat fy = frame.origin.y, fw = frame.size.width, fh = frame.size.height;
    bool mirrored = main->isInverse();
    for (auto& button : *m_neighboringParts) {
        auto drag = std::dynamic_pointer_cast<CUIDragButton>(button);
        if (!drag)
            continue;
        auto size = drag->frame().size;
        CGFloat w = size.width, h = size.height;
        // Side buttons keep 2 points from the edge: in a frame 320 wide, a button 30 wide is
        // centred at 17 or 303.
        CGFloat right = fw - w / 2 - 2, left = w / 2 + 2;
        switch (drag->buttonType()) {
        case 0:
            // The centre is fixed at 160 whatever the frame's width, so a button 180 wide covers
            // 70 to 250.
            drag->setCenter({ 160, fy + h / 2 + 2 });
            break;
        case 2:
            drag->setCenter({ 160, fy + fh - h / 2 - 2 });
            break;
        case 1:
            // For a mirrored part the two sides change places, while the button keeps its type and
            // tag.
            drag->setCenter({ mirrored ? left : right, fy + fh / 2 });
            break;
        case 3:
            drag->setCenter({ mirrored ? right : left, fy + fh / 2 });
            break;
        default:
            break;
        }
    }
}

// Runs one half of the pulse and is called again when it stops, so it repeats itself. A new button
// goes from alpha 0 to 1, then to 0.5, then back to 1.
void TransitionCenter::startAnimationOfNeighboringButtons()
{
    if (!m_neighboringParts)
        return;
    // When animation is not allowed the buttons rest at half strength, and no further round is
    // started.
    if (!m_isAllowAnimation) {
        for (auto& button : *m_neighboringParts)
            button->setAlpha(0.5);
        return;
    }
    // An emptied list ends the cycle, and clearing the flag lets updateNeighboringParts start a
    // new one later.
    if (m_neighboringParts->empty()) {
        m_animationNParts = false;
        return;
    }
    m_animationNParts = true;
    // A pulse still under way calls back here when it stops, so another caller must not start a
    // second round beside it.
    for (auto& button : *m_neighboringParts) {
        if (button->hasRunningAnimations())
            return;
    }
    UIView::beginAnimations("neighboringParts");
    UIView::setAnimationDuration(1.3);
    UIView::setAnimationDelegate(self<TransitionCenter>());
    UIView::setAnimationDidStopSelector(&TransitionCenter::startAnimationOfNeighboringButtons);
    for (auto& button : *m_neighboringParts)
        button->setAlpha(button->alpha() == 1 ? 0.5 : 1);
    UIView::commitAnimations();
}

// The buttons stay in the list so that updateNeighboringParts can show them again.
void TransitionCenter::hideDragButtons()
{
    if (!m_neighboringParts)
        return;
    for (auto& button : *m_neighboringParts)
        button->setHidden(true);
    removeStrayDragButtons();
}

void TransitionCenter::cleanNeighboringParts()
{
    auto main = controller();
    if (!m_neighboringParts || (main && main->isScalpel()))
        return;
    for (auto& button : *m_neighboringParts) {
        // The completion holds the button weakly, so one already released by then is skipped.
        std::weak_ptr<UIButton> weak = button;
        UIView::animateWithDuration(0.2, [button] { button->setAlpha(0); }, [weak](bool) {
            if (auto gone = weak.lock())
                gone->removeFromSuperview();
        });
    }
    // The list is emptied at once, while the views remain for the 0.2 second fade.
    m_neighboringParts->clear();
}

// Disabling does not cut off a running half-pulse: the buttons settle at 0.5 when it stops and
// calls back.
void TransitionCenter::enableDragButtons(bool enable)
{
    m_isAllowAnimation = enable;
    if (enable)
        startAnimationOfNeighboringButtons();
}

void TransitionCenter::dragButtonDidPres(UIButton* sender)
{
    auto main = controller();
    if (!main || !sender || !m_neighboringParts)
        return;
    auto mainView = main->mainView();
    if (Logic::center()->changeZoom() || mainView->busy() || main->selectedPin() || main->needShowAnimationPopUpID() || !main->dragButtonCanReact(*sender))
        return;
    // The raw sender is matched to its shared pointer, which keeps the button alive through the
    // calls below. A refused press returns before the loop, so it disables nothing.
    std::shared_ptr<UIButton> button;
    for (auto& candidate : *m_neighboringParts) {
        candidate->setUserInteractionEnabled(false);
        if (candidate.get() == sender)
            button = candidate;
    }
    if (!button)
        return;
    main->closeMediaPopUpAndKeyboard();
    main->cancelScalpe();
    // Colouring and any stored path are dropped before the move begins. Both influence the next
    // updateNeighboringParts: the first its subject, the second its pulse.
    mainView->setColored(false);
    if (auto path = mainView->gotoArray())
        path->clear();
    mainView->goToNeighboringPart(button);
}
