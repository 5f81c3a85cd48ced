// The user's own pins on the picture, the "Add pin" popover they are dragged
// out of, and the dimming laid while a pin's title or note is edited.

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "app/UIRollMenu.h"
#include "content/Logic.h"
#include "content/ScreenGeometry.h"
#include "content/XMLNode.h"
#include "kit/categories/UIImageAdditional.h"
#include "pins/CustomFlag.h"
#include "pins/CustomPinView.h"
#include "pins/Pins.h"
#include "pins/AnimationPopUp.h"
#include "pins/UIViewOff.h"
#include "pins/UserPinRecords.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/UITextField.h"

namespace {

// A missing part and a part without a header both give an empty string, so callers need no null
// check of their own.
std::string headerOf(const std::shared_ptr<XMLNode>& part) { return part ? part->getHeader().value_or("") : std::string(); }

// A missing key reads as an empty string, the same as a field that is stored empty, so the caller
// cannot tell the two apart.
std::string fieldOf(const Dictionary& record, const char* key)
{
    auto* value = record.find(key);
    return value ? value->stringValue() : std::string();
}

} // namespace

void MainViewController_Pad::addCustomPin(const std::shared_ptr<CustomFlag>& flag)
{
    m_customPins.push_back(flag);
}

// The pin is matched by address, and an address that is not in the list changes nothing. Only the
// list's reference goes: the view is not taken off the picture here, unlike in
// removeAllCustomPins.
void MainViewController_Pad::removeCustomPin(const CustomFlag* flag)
{
    std::erase_if(m_customPins, [flag](const auto& pin) { return pin.get() == flag; });
}

void MainViewController_Pad::removeAllCustomPins()
{
    // The views come off the picture while the list can still reach them; once it is cleared this
    // controller has no other way to find them all.
    for (const auto& flag : m_customPins)
        flag->removeFromSuperview();
    m_customPins.clear();
}

// Rebuilds the pins of the shown part and view from their records. Normally the records with "on"
// set are drawn. When a pin was picked in the index, only that one is drawn, even if its "on" is
// false, and it is then selected.
void MainViewController_Pad::displayCustomPins()
{
    displayCustomPinPopover();
    removeAllCustomPins();
    const std::string header = headerOf(Logic::center()->shownPart());
    const std::string viewKey = pinViewKey();
    // Nothing filed for this part and view ends the work here, with the earlier pins already gone
    // and the popover already in place.
    auto* records = userPinsFiledUnder(header, viewKey);
    if (!records)
        return;
    // The pending record is matched by the key it is filed under, not by its
    // whole content: a pin renamed between the index's choice and its
    // arrival is still the one.
    auto* pending = m_customPinFromIndex ? m_customPinFromIndex->asDictionary() : nullptr;
    // If the picked value is no dictionary, pending is null and the switched-on pins are shown as
    // usual. If it is one without an "id", the empty id matches no ordinary key and no pin is
    // drawn.
    const std::string pendingId = pending ? fieldOf(*pending, "id") : std::string();
    std::shared_ptr<CustomFlag> chosen;
    // The value is kept so that it can be put back after each pin: the flag is off while a pin is
    // scaled and moved into place.
    const bool direction = m_directionAnimation;
    for (const auto& [key, value] : *records) {
        auto* record = value.asDictionary();
        if (!record)
            continue;
        if (pending ? key != pendingId : !(record->find("on") && record->find("on")->boolValue()))
            continue;
        // The frame only gives the pin its size of 25 by 25; its place comes from setCenter below.
        auto flag = alloc_init<CustomFlag>(&CustomFlag::initWithFrame, CGRectMake(0, 0, 25, 25));
        double x = floatValue(fieldOf(*record, "x"));
        const double y = floatValue(fieldOf(*record, "y"));
        // Followed by where it is filed, whatever its own fields say.
        flag->fileUnder(header, viewKey, key);
        // On the mirrored picture the pin changes sides while y stays as it is. With a view width
        // of 320, a stored x of 100 becomes 320 - 100 + 8 = 228.
        if (isInverse())
            x = screenGeometry.viewWidth - x + 8;
        flag->setCenter(CGPointMake(x, y));
        // The old centre keeps the unzoomed place, already mirrored if need be. The zoom
        // correction below moves only the current centre.
        flag->setOldCenter(CGPointMake(x, y));
        flag->setIndex(intValue(key));
        m_mainViewInScrollView->addSubview(flag);
        m_directionAnimation = false;
        // The pin sits inside the zoomed view, so it is scaled by the inverse to keep its size on
        // screen: at zoom 2 it gets a scale of 0.5, and 25 points stay 25. The centre is then
        // shifted by the offset for that zoom. Without a scroll view the zoom counts as 1 and
        // nothing is corrected.
        if (const float z = m_scrollViewForMain ? static_cast<float>(m_scrollViewForMain->zoomScale()) : 1.0f; z != 1) {
            flag->setTransform(CGAffineTransformMakeScale(1 / z, 1 / z));
            const auto d = CustomFlag::zoomOffset(z, m_scrollViewForMain->maximumZoomScale());
            flag->setCenter(CGPointMake(x + d.x, y + d.y));
        }
        m_directionAnimation = direction;
        m_customPins.push_back(flag);
        if (pending)
            chosen = flag;
    }
    if (chosen) {
        // Selection waits until the loop is over, so the pin is placed and listed before its
        // bubble is built from its centre. Touches are given back below even if customFlagSelected
        // returns early.
        customFlagSelected(chosen.get());
        view()->setUserInteractionEnabled(true);
        touchesOn();
        m_directionAnimation = false;
    }
}

// Builds the popover and the pin to drag out of it once; later calls return until
// hideCustomPinPopover has cleared the fields. Without the right detail view nothing is built, and
// a later call can try again.
void MainViewController_Pad::displayCustomPinPopover()
{
    if (m_customPinPopover || !m_rightDetailView)
        return;
    auto handle = alloc_init<CustomPinView>(static_cast<void (CustomPinView::*)(UIImageRef)>(&CustomPinView::initWithImage), imageFromResource("flagscustom.png"));
    handle->setUserInteractionEnabled(true);
    auto popover = alloc_init<CustomPinPopover>(static_cast<void (CustomPinPopover::*)(UIImageRef)>(&CustomPinPopover::initWithImage), imageFromResource("customPinPopoverBg.png"));
    popover->setUserInteractionEnabled(true);
    popover->setPin(handle);
    popover->setFrameForOrientation(static_cast<int>(m_orientation));
    if (!m_menu || !m_menu->isOpen()) {
        // Parked beside the closed tool menu; its show and hide animations
        // bring the popover in and out.
        for (UIView* view : { static_cast<UIView*>(handle.get()), static_cast<UIView*>(popover.get()) }) {
            view->setAlpha(0);
            auto c = view->center();
            // The 103 points are added to the current centre, so this has to come after
            // setFrameForOrientation, which would otherwise overwrite the shift.
            view->setCenter(CGPointMake(c.x + 103, c.y));
            view->setHidden(true);
        }
    }
    m_rightDetailView->addSubview(popover);
    // The handle is added after the popover so that it lies on top and can be grabbed.
    m_rightDetailView->addSubview(handle);
    m_customPinPopover = popover;
    m_customPin = handle;
}

// Slides the popover and its handle in or out with the tool menu. Showing sets the popover's frame
// afresh, while hiding adds 103 points to the current centres, so the popover's shift does not
// build up over repeated openings and closings.
void MainViewController_Pad::customPinPopoverFollowsMenu(bool menuShows)
{
    auto popover = m_customPinPopover;
    auto handle = m_customPin;
    if (!popover || !handle)
        return;
    bringCustomPinPopoverToFront();
    const bool dragged = handle->inDragState();
    if (menuShows) {
        // Both views are unhidden before the animation starts, since a hidden view would show
        // nothing of it.
        popover->setHidden(false);
        handle->setHidden(false);
        // While the pen view is open the popover takes its place but its alpha is left alone, so a
        // faded popover does not reappear over the drawing.
        const bool pen = m_penView != nullptr;
        // The blocks hold their own references, so the views outlive the animation even if
        // hideCustomPinPopover clears the fields meanwhile.
        UIView::animateWithDuration(0.2, 0.05, UIViewAnimationOptionCurveEaseOut, [popover, handle, pen] {
            popover->setFrameForOrientation(1);
            if (!pen) {
                popover->setAlpha(1);
                handle->setAlpha(1);
            }
        }, nullptr);
        return;
    }
    UIView::animateWithDuration(0.2, 0.05, UIViewAnimationOptionCurveEaseOut, [popover, handle, dragged] {
        for (UIView* view : { static_cast<UIView*>(popover.get()), static_cast<UIView*>(handle.get()) }) {
            // A pin being dragged out stays visible under the finger and keeps its place while the
            // popover leaves without it.
            if (view == handle.get() && dragged)
                continue;
            auto c = view->center();
            view->setCenter(CGPointMake(c.x + 103, c.y));
            view->setAlpha(0);
        }
    }, [popover, handle, dragged](bool) {
        // Hiding waits for the end of the animation; done earlier, it would cut the slide and fade
        // short. The drag state is the one read at the start, so both blocks treat the handle
        // alike.
        if (!dragged)
            handle->setHidden(true);
        popover->setHidden(true);
    });
}

// Changes only the alpha. A popover hidden by the closed menu stays hidden whatever alpha it is
// given.
void MainViewController_Pad::fadeCustomPinPopover(CGFloat alpha)
{
    auto popover = m_customPinPopover;
    auto handle = m_customPin;
    if (!popover || !handle)
        return;
    UIView::animateWithDuration(0.15, 0, UIViewAnimationOptionCurveLinear, [popover, handle, alpha] {
        popover->setAlpha(alpha);
        handle->setAlpha(alpha);
    }, nullptr);
}

// True in three cases: a new pin is being dragged out of the popover, a pin's title is being
// edited, or the pin last selected is being dragged. Each object may be missing and then counts as
// idle.
bool MainViewController_Pad::userPinInHand() const
{
    auto pins = Pins::center();
    auto title = pins->titleLabelPinEditable();
    auto last = pins->lastCustomPinSelected();
    return (m_customPin && m_customPin->inDragState()) || (title && title->isEditing()) || (last && last->inDragState());
}

void MainViewController_Pad::bringCustomPinPopoverToFront()
{
    if (!m_customPinPopover || !m_customPin)
        return;
    // The order matters: the handle is raised last and so ends up above the popover.
    for (UIView* view : { static_cast<UIView*>(m_customPinPopover.get()), static_cast<UIView*>(m_customPin.get()) })
        if (view->superview())
            view->superview()->bringSubviewToFront(view);
}

void MainViewController_Pad::hideCustomPinPopover()
{
    if (m_customPin)
        m_customPin->removeFromSuperview();
    if (m_customPinPopover)
        m_customPinPopover->removeFromSuperview();
    // Clearing the fields is what lets displayCustomPinPopover build a new pair.
    m_customPin.reset();
    m_customPinPopover.reset();
}

void MainViewController_Pad::customFlagSelected(CustomFlag* flag)
{
    if (exitMethod() || !flag)
        return;
    auto pins = Pins::center();
    // The pin is recorded before its bubble is made, and userPinInHand later asks this same pin
    // whether it is being dragged.
    pins->setLastCustomPinSelected(flag->self<CustomFlag>());
    auto* record = flag->dict();
    auto* fields = record ? record->asDictionary() : nullptr;
    if (m_animaitonPopUp)
        m_animaitonPopUp->closeView();
    // Three blanks: a user pin always has its info button, for its note.
    pins->createBubbleOfFlag(fields ? fieldOf(*fields, "Label") : std::string(), "", "   ", flag->center(), true);
    m_directionAnimation = false;
    touchesOn();
    // Interaction is enabled 0.4 seconds later, after the bubble has been created.
    performSelector(&MainViewController_Pad::enableInteraction, 0.4);
    showVerticalToolBar();
}

void MainViewController_Pad::displayPinNoteChecker()
{
    // The dimming view is created once and reused; its colour, alpha and frame are set again on
    // each call, so the frame given here does not last.
    if (!m_pinNoteBackgroud)
        m_pinNoteBackgroud = alloc_init<UIViewOff>(&UIViewOff::initWithFrame, view()->frame());
    m_pinNoteBackgroud->setBackgroundColor(UIColor::blackColor());
    m_pinNoteBackgroud->setAlpha(0.6);
    m_pinNoteBackgroud->setFrame(CGRectMake(0, 0, 320, screenGeometry.viewHeight));
    // Adding a view that is already there moves it to the front, so the dimming covers what the
    // detail view holds at this moment.
    if (m_rightDetailView)
        m_rightDetailView->addSubview(m_pinNoteBackgroud);
}
