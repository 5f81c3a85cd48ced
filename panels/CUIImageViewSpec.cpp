/*
 * Places a white rectangle over the area of the current part on an orientation figure, and turns a
 * drag or tap there into a change of part. Figure and rectangle are two objects of one class
 * joined by weak links; rectangle() and figure() resolve the pair, so most methods work from
 * either. updateRect moves the rectangle when the main screen changes, while touchesEnded finds
 * the nearest area and passes it to changePart. When the manager has an area, setParent turns
 * touches off and the rectangle takes fixed frames, one for each main view.
 */
#include "panels/CUIImageViewSpec.h"

#include "app/MainViewController_Pad.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Area.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "pins/AnimationPopUp.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UITouch.h"

#include <cmath>

namespace {

constexpr CGRect kDragArea { { 50, 15 }, { 175, 365 } };
constexpr float kAreaScaleX = 0.87711865f;
constexpr float kAreaScaleY = 0.87741935f;
constexpr CGFloat kFigureX = 50;
constexpr const char* kMainViews[] { "Anterior", "Lateral", "Medial", "Posterior" };

bool insideDragArea(CGPoint p)
{
    return !(p.x > 225 || p.y > 380 || p.x < 50 || p.y < 15);
}

// The four main views index both kMainViews and m_whiteRectFrameForArea, so this test has to pass
// before either is indexed with a view number.
bool isMainViewIndex(int index)
{
    return index >= 0 && index <= 3;
}

const Dictionary* partAreas(int kind)
{
    // The negative test comes before the cast, which would turn -1 into a huge index. Callers must
    // check for null.
    auto& all = Store::instance()->arrayOfMainPartNavigation();
    if (kind < 0 || static_cast<size_t>(kind) >= all.size())
        return nullptr;
    return all[kind].asDictionary();
}

CGRect offsetRect(CGRect r, CGPoint by)
{
    return { { r.origin.x + by.x, r.origin.y + by.y }, r.size };
}

CGPoint centreOf(CGRect r)
{
    return { CGRectGetMidX(r), CGRectGetMidY(r) };
}

CGRect mirrored(CGRect r)
{
    // Reflects the rectangle about the vertical line x = 153 and keeps its size. With x 100 and
    // width 20 the centre is 110, 43 left of the line, so x grows by 86 to 186 and the centre
    // lands on 196.
    r.origin.x -= static_cast<float>((CGRectGetMidX(r) - CUIImageViewSpec::kMirrorX) * 2);
    return r;
}

}

void CUIImageViewSpec::initWithFrame(CGRect frame)
{
    UIImageView::initWithFrame(frame);
    setUserInteractionEnabled(true);
    setMultipleTouchEnabled(false);
    auto logic = Logic::center();
    int index = logic->indexOfCurrectExactView();
    int kind = index;
    if (!isMainViewIndex(index)) {
        // The qualified call skips the override, so only this view's own alpha changes. The first
        // main view's areas then stand in for the lookup below.
        UIImageView::setAlpha(0);
        kind = 0;
    }
    auto manager = MainManager::center();
    m_partNameSelected = manager->getNameOfArea().value_or("");
    if (auto areas = partAreas(kind); areas && areas->contains(m_partNameSelected))
        m_lastRect = CGRectFromString((*areas)[m_partNameSelected].stringValue());
}

void CUIImageViewSpec::setParent(const std::shared_ptr<CUIImageViewSpec>& figure)
{
    m_parent = figure;
    if (!MainManager::center()->hasArea())
        return;
    setUserInteractionEnabled(false);
    if (figure)
        figure->setUserInteractionEnabled(false);
    // The frames must be filled before updateRect, which reads them as soon as the manager has an
    // area.
    fillAreaFrames();
    updateRect(static_cast<int16_t>(Logic::center()->indexOfCurrectExactView()));
}

CGRect CUIImageViewSpec::getRecFromNode(const std::shared_ptr<XMLNode>& node)
{
    if (!node)
        return CGRectZero;
    // Only x gets the figure's offset: a node at 100, 100 lands at about 137.7, 87.7. A missing
    // node gives an empty rectangle.
    return { { node->getX() * kAreaScaleX + kFigureX, node->getY() * kAreaScaleY },
        { node->getWidth() * kAreaScaleX, node->getHeight() * kAreaScaleY } };
}

void CUIImageViewSpec::fillAreaFrames()
{
    auto manager = MainManager::center();
    auto& areas = manager->areas();
    std::shared_ptr<XMLNode> quick;
    if (!areas.empty() && areas.back()->rootNode()) {
        // The stack makes this a depth-first walk that takes the last child first and stops at the
        // first match.
        XMLNode::NodeList pending { areas.back()->rootNode() };
        // The "quicknavigation" element lies somewhere under "settingsIOS".
        while (!pending.empty() && !quick) {
            auto node = pending.back();
            pending.pop_back();
            if (node->key() == "quicknavigation")
                quick = node;
            for (auto& child : node->children())
                pending.push_back(child);
        }
    }
    auto frameFor = [&](const char* view) { return quick ? quick->findChild("whiterect", view, "view") : nullptr; };
    // The "Anterior" entry decides for all four views: if it is there, the XML is used and another
    // view without an entry gets an empty rectangle. Otherwise the table below is searched by the
    // first area's name, and an unknown name leaves all four empty.
    if (frameFor("Anterior")) {
        for (int i = 0; i < 4; ++i)
            m_whiteRectFrameForArea[i] = getRecFromNode(frameFor(kMainViews[i]));
        return;
    }
    struct Row {
        const char* name;
        CGPoint origins[4];
        CGSize size;
    };
    static const Row table[] {
        { "Velmora", { { 150, 60 }, { 140, 60 }, { 145, 60 }, { 135, 60 } }, { 23.4, 29.7 } },
        { "Tessary", { { 107.1, 18 }, { 102.6, 18 }, { 111.6, 18 }, { 107.1, 18 } }, { 36, 45 } },
        { "Orlind", { { 128.7, 222.3 }, { 112.5, 222.3 }, { 110.7, 222.3 }, { 92.7, 222.3 } }, { 27, 38.7 } },
    };
    std::string name = areas.empty() ? std::string() : areas.front()->name();
    m_whiteRectFrameForArea = {};
    for (auto& row : table) {
        if (name == row.name) {
            for (int i = 0; i < 4; ++i)
                m_whiteRectFrameForArea[i] = { row.origins[i], row.size };
        }
    }
}

void CUIImageViewSpec::hideRect()
{
    auto& r = rectangle();
    // The off-figure x of -40 also serves as a mark: updateRect compares against it to tell
    // whether the rectangle was hidden.
    r.setFrame(kHiddenRect);
    r.setAlpha(0);
}

void CUIImageViewSpec::updateRect(int16_t kind)
{
    auto& r = rectangle();
    auto& f = figure();
    if (!isMainViewIndex(kind)) {
        hideRect();
        return;
    }
    auto manager = MainManager::center();
    if (manager->hasArea()) {
        // This path sets no part name and no last rectangle; the frame depends on the view alone.
        r.setFrame(r.m_whiteRectFrameForArea[kind]);
        if (f.alpha() == 1)
            r.setAlpha(1);
        return;
    }
    auto& parts = manager->getParts();
    auto part = parts.empty() ? nullptr : Store::getPartNotLayer(parts.back());
    auto header = part ? part->header() : std::nullopt;
    // A part without a header or at level 0 has no place on the figure, so the rectangle is
    // hidden.
    if (!header || Store::getLevelOfPart(parts.back()) == 0) {
        hideRect();
        return;
    }
    m_partNameSelected = *header;
    r.setAlpha(1);
    // A header with no entry in the view's table keeps this zero size at the figure's origin.
    CGRect placed { f.frame().origin, CGSizeZero };
    if (auto areas = partAreas(kind); areas && areas->contains(*header))
        placed = offsetRect(CGRectFromString((*areas)[*header].stringValue()), f.frame().origin);
    if (placed.origin.y < -2)
        placed.origin.y = -2;
    auto main = MainViewController_Pad::fromStore();
    if (main && main->isInverse())
        placed = mirrored(placed);
    // Clipping comes after mirroring and the top limit and changes only the height: y 250 with
    // height 40 would end at 290, so the height becomes 22.
    if (placed.origin.y + placed.size.height > kFigureBottom)
        placed.size.height = kFigureBottom - placed.origin.y;
    // Kept on the object the call was made on. touchesEnded reads the rectangle's own copy, so a
    // call on the figure leaves that copy as it was.
    m_lastRect = placed;
    // A visible rectangle slides to its new place; one coming from the hidden spot is put there at
    // once, so it does not fly in from off the figure.
    if (r.frame().origin.x != kHiddenRect.origin.x) {
        auto rect = r.self<CUIImageViewSpec>();
        UIView::animateWithDuration(0.2, [rect, placed] { rect->setFrame(placed); });
    } else {
        r.setFrame(placed);
    }
    // The rectangle is placed before it is hidden for playback, so its frame is already right when
    // it is shown again.
    if (main && main->isPlay())
        r.setAlpha(0);
}

void CUIImageViewSpec::setAlpha(CGFloat alpha)
{
    if (auto figure = m_parent.lock()) {
        // The rectangle is never seen without its figure.
        UIImageView::setAlpha(figure->alpha() != 0 ? alpha : 0);
        return;
    }
    UIImageView::setAlpha(alpha);
    if (alpha == 0) {
        // Hiding the figure hides the rectangle, but showing the figure does not bring it back;
        // that takes a separate setAlpha or updateRect.
        if (auto rect = m_child.lock())
            rect->setAlpha(0);
    }
}

float CUIImageViewSpec::distanceBetweenTwoPoints(CGPoint a, CGPoint b)
{
    float dx = static_cast<float>(b.x - a.x);
    float dy = static_cast<float>(b.y - a.y);
    return std::sqrt(dx * dx + dy * dy);
}

bool CUIImageViewSpec::mainScreenAllows()
{
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return false;
    // The touch that stops a movie is used up by that, so the caller does nothing more with the
    // event.
    if (main->isPlayingMovie()) {
        main->stopPlayMovie();
        return false;
    }
    return !main->mainView()->busy() && !main->selectedPin();
}

void CUIImageViewSpec::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    auto* touch = touches.anyObject();
    // Measured in the superview, because the rectangle's own coordinates move along with the drag.
    // touchesEnded compares its location in the same space.
    if (touch && m_parent.lock())
        m_start = touch->locationInView(superview());
}

void CUIImageViewSpec::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    auto* touch = touches.anyObject();
    if (!touch || !mainScreenAllows())
        return;
    auto location = touch->locationInView(superview());
    if (!insideDragArea(location)) {
        // Dragging the rectangle out of the area counts as a lift, and touchesEnded then puts it
        // back through updateRect.
        if (m_parent.lock())
            touchesEnded(touches, event);
        return;
    }
    if (!isMainViewIndex(Logic::center()->indexOfCurrectExactView()) || !m_parent.lock())
        return;
    auto previous = touch->previousLocationInView(superview());
    auto c = center();
    // Moving by the finger's step and not to its position keeps the grip: a step from 100 to 104
    // shifts the centre by 4 wherever the rectangle was taken hold of.
    setCenter({ c.x + location.x - previous.x, c.y + location.y - previous.y });
}

void CUIImageViewSpec::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    auto* touch = touches.anyObject();
    if (!touch || !mainScreenAllows())
        return;
    auto location = touch->locationInView(superview());
    if (auto figure = m_parent.lock()) {
        // A lift less than 10 points from the start is a tap, not a drag. The figure handles it
        // and, having no parent, centres the rectangle on the finger before the search.
        if (distanceBetweenTwoPoints(location, m_start) < 10) {
            figure->touchesEnded(touches, event);
            return;
        }
    }
    int v = Logic::center()->indexOfCurrectExactView();
    if (!isMainViewIndex(v))
        return;
    auto& r = rectangle();
    auto& f = figure();
    if (!insideDragArea(location)) {
        r.updateRect(static_cast<int16_t>(v));
        return;
    }
    if (!m_parent.lock())
        r.setCenter(location);
    // The last settled frame is the fallback if no area wins. The starting distance is far beyond
    // the drag area's diagonal of about 405 points, so the first eligible area is normally taken.
    CGRect best = r.m_lastRect;
    int bestDistance = 100000;
    std::string chosen;
    bool inverse = false;
    auto manager = MainManager::center();
    auto rCentre = r.center();
    if (auto areas = partAreas(v)) {
        for (auto& [header, value] : *areas) {
            CGRect area = CGRectFromString(value.stringValue());
            if (!manager->hasArea())
                area = offsetRect(area, f.frame().origin);
            auto part = manager->getPartWithName(header, nullptr);
            float distance = distanceBetweenTwoPoints(centreOf(area), rCentre);
            bool levelOne = part && Store::getLevelOfPart(part) == 1;
            if (distance < bestDistance) {
                // Parts at level 1 cannot be chosen, however near they are.
                if (levelOne)
                    continue;
                chosen = header;
                // The distance is cut to a whole number, so after 12.7 is stored as 12 a later
                // area has to be nearer than 12 to win.
                bestDistance = static_cast<int>(distance);
                inverse = false;
                best = area;
            }
            // In views 0 and 3 a part flagged inverse can also be hit on its mirrored side. Its
            // own side is tried first, and the mirror wins only when nearer than the best so far.
            if ((v == 0 || v == 3) && !levelOne && part && part->isInverse()) {
                auto mirror = mirrored(area);
                float mirrorDistance = distanceBetweenTwoPoints(centreOf(mirror), rCentre);
                if (mirrorDistance < bestDistance) {
                    chosen = header;
                    bestDistance = static_cast<int>(mirrorDistance);
                    inverse = true;
                    best = mirror;
                }
            }
        }
    }
    if (best.origin.y + best.size.height > kFigureBottom)
        best.size.height = kFigureBottom - best.origin.y;
    if (chosen.empty()) {
        r.setFrame(best);
        return;
    }
    if (r.frame().origin.x != 0) {
        r.setAlpha(1);
        auto rect = r.self<CUIImageViewSpec>();
        auto self = this->self<CUIImageViewSpec>();
        // The part changes only after the slide ends; the captured shared pointers keep both views
        // alive until then.
        UIView::animateWithDuration(0.1, [rect, best] { rect->setFrame(best); },
            [self, chosen, inverse, best](bool) { self->changePart(chosen, inverse, best, false); });
    } else {
        r.setFrame(best);
        changePart(chosen, inverse, best, true);
    }
}

void CUIImageViewSpec::changePart(const std::string& header, bool inverse, CGRect best, bool closeLater)
{
    // Stored before the early returns, so the rectangle's resting place is remembered even when
    // the part stays the same.
    rectangle().m_lastRect = best;
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return;
    auto manager = MainManager::center();
    auto current = Store::getPartNotLayer(manager->currentPart());
    // The same part on the other side still counts as a change.
    if (current && current->header() == header && inverse == main->isInverse())
        return;
    auto chosenPart = manager->getPartWithName(header, nullptr);
    // In this range of globalIndex a part flagged inverse opens inverse even if its own side was
    // nearest, unless the current part has the flag too. It follows the test above, which
    // therefore compares the side the touch chose.
    if (globalIndex >= 23 && globalIndex <= 31 && chosenPart && chosenPart->isInverse() && !(current && current->isInverse()))
        inverse = true;
    if (auto popUp = main->animaitonPopUp())
        popUp->closeViewWithAnimation(false);
    main->cancelScalpe();
    // The flag holds back only the indexSelectedItem call; the part still changes below.
    if (!m_notCloseOnUpdate) {
        if (closeLater)
            main->performSelector(&MainViewController_Pad::indexSelectedItem, 0.1);
        else
            main->indexSelectedItem();
    }
    main->mainView()->goToPart(header, inverse);
}
