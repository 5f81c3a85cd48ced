// The built-in pins of the view on screen: made, placed (mirrored in inverse
// views), tapped and taken away again.

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "app/UIRollMenu.h"
#include "panels/CNIndex.h"
#include "panels/ScansControll.h"
#include "pins/AnimationPopUp.h"
#include "pins/CustomFlag.h"
#include "platform/foundation/NSBundle.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "engine/MainTransitionView.h"
#include "pins/Pins.h"
#include "pins/UIPin.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/UIImageView.h"

namespace {

// A pin's place in content points, whole numbers read as the content's other
// numbers are: a missing or unreadable one is 0, a sign counts, and a number
// beyond the range stops at its end rather than ending the program.
CGPoint contentPinPoint(const XMLNode& point)
{
    return CGPointMake(intValue(point.stringForKey("x").value_or("")), intValue(point.stringForKey("y").value_or("")));
}

} // namespace

// Rebuilds layer 0 of the shared flag layers from the "points" of the view on screen. It reads
// m_selectedPinFromIndex and leaves it set, so displayPins can still test it afterwards.
void MainViewController_Pad::createPins()
{
    auto pins = Pins::center();
    auto manager = MainManager::center();
    // With no entries the earlier m_pinfos stays. It is locked again before the loop, and if its
    // node is gone the points find no title and are skipped.
    if (auto entries = manager->getPointsInfo().entries(); !entries.empty() && entries.front().second)
        m_pinfos = entries.front().second->parent();
    pins->hideBubbleOfPin();
    // While m_play is set only the bubble goes; the pins already made stay where they are.
    if (m_play)
        return;
    if (m_layers && !m_layers->empty())
        m_layers->front()->setUserInteractionEnabled(true);
    // Cleared before the points are looked up, so a view without points ends up with no pins
    // instead of keeping those of the previous view.
    removeAllNormalPins();

    auto logic = Logic::center();
    auto view = logic->viewOfShownPart(m_isInScans && m_scansControll ? m_scansControll->getViewSelected() : logic->selectedView());
    auto points = view ? view->findChild("points") : nullptr;
    if (!points || points->children().empty())
        return;
    auto pinfos = m_pinfos.lock();
    auto current = manager->currentPart();
    auto system = current ? current->getHeader().value_or("") : std::string();
    auto store = Store::instance();
    // The loop indexes layer 0 directly, and removeAllNormalPins empties that layer but does not
    // create it.
    if (pins->flagsLayers().empty())
        pins->flagsLayers().emplace_back();

    for (const auto& point : points->children()) {
        if (point->key() != "point")
            continue;
        auto infoId = point->stringForKey("infoid");
        // A point carries no title itself: its "infoid" is matched against the "id" of an "inode",
        // and a point without a match gets an empty title.
        auto info = pinfos && infoId ? pinfos->findChild("inode", *infoId, "id") : nullptr;
        auto title = info ? info->getTitle().value_or("") : std::string();
        auto media = info ? info->stringForKey("animations") : std::nullopt;
        const bool hasMedia = media && !media->empty();
        // With a title pending from the index, other pins are left out; otherwise just the
        // untitled ones are.
        if (m_selectedPinFromIndex ? title != *m_selectedPinFromIndex : title.empty())
            continue;
        const bool on = manager->hasArea() ? store->stateOfPin(title, system) : store->stateOfPin(title);
        // A pin switched off in the store is still made when it is the one chosen in the index.
        if (!on && !m_selectedPinFromIndex)
            continue;
        auto pin = pins->makeButtonWithTitle(title, contentPinPoint(*point), hasMedia);
        pin->setTag(Pins::kPinButtonTag);
        pins->flagsLayers()[0].push_back(pin);
        m_mainViewInScrollView->addSubview(pin);
        if (isInverse()) {
            auto c = pin->center();
            // Mirrors the centre across the view's width: with a viewWidth of 1000, a centre at x
            // 300 moves to 1000 - 300 + 4 = 704.
            pin->setCenter(CGPointMake(screenGeometry.viewWidth - c.x + 4, c.y));
        }
        // Taken after the mirroring, because placePinsForZoom positions pins from oldCenter; taken
        // earlier, it would send them back to the unmirrored side.
        pin->setOldcenter(pin->center());
        pin->setHidden(false);
        if (m_selectedPinFromIndex && title == *m_selectedPinFromIndex) {
            performSelector(&MainViewController_Pad::selectPinOfIndex, std::weak_ptr<UIButton>(pin), 0.3);
            break;
        }
    }
}

void MainViewController_Pad::displayPins()
{
    auto pins = Pins::center();
    // selectedFlagFromIndex sets m_flagCreated to 1 just before calling here, which keeps the last
    // selections. It is zeroed below, so this holds for one call.
    if (m_flagCreated != 1) {
        pins->setLastCustomPinSelected(nullptr);
        pins->setLastPinSelected(nullptr);
    }
    m_isDisplayPins = true;
    if (m_pinNoteBackgroud)
        m_pinNoteBackgroud->setUserInteractionEnabled(true);
    // A pin chosen in the index is shown without the other kind: a pending custom pin removes the
    // built-in ones, and a pending title removes the custom ones.
    if (m_customPinFromIndex)
        removeAllNormalPins();
    else
        createPins();
    if (m_selectedPinFromIndex)
        removeAllCustomPins();
    else
        displayCustomPins();
    if (m_scrollViewForMain && m_scrollViewForMain->zoomScale() > 1)
        scrollViewDidZoom(m_scrollViewForMain.get());
    else if (m_scrollViewForMain)
        // Made for zoom 1, where a zoom out still on its way (the index's)
        // has not yet brought the picture: they follow it there.
        placePinsForZoom();
    // Dropped only now, since the choice between the two kinds above still depended on it.
    m_customPinFromIndex.reset();
    m_displayPinsAfterRotate = false;
    m_flagCreated = 0;
    if (m_menu)
        m_menu->setItemNamed(NSLocalizedString("Pins"), m_isDisplayPins);
}

// Needs m_scrollViewForMain to be set, as it is dereferenced unchecked; displayPins tests it
// first.
void MainViewController_Pad::placePinsForZoom()
{
    const auto& picture = *m_scrollViewForMain;
    if (auto& layers = Pins::center()->flagsLayers(); !layers.empty())
        for (const auto& button : layers[0])
            if (auto* pin = dynamic_cast<UIPin*>(button.get()))
                CustomFlag::placeOnPicture(*pin, pin->oldCenter(), picture);
    for (const auto& view : m_customPins)
        if (auto* flag = dynamic_cast<CustomFlag*>(view.get()))
            CustomFlag::placeOnPicture(*flag, flag->oldCenter(), picture);
}

void MainViewController_Pad::removeAllNormalPins()
{
    auto& layers = Pins::center()->flagsLayers();
    if (layers.empty())
        return;
    // Each button is detached from its superview before the layer lets go of it; clearing the list
    // alone would not take it off the screen.
    for (const auto& pin : layers[0])
        pin->removeFromSuperview();
    layers[0].clear();
}

void MainViewController_Pad::hidePins()
{
    auto pins = Pins::center();
    if (auto flag = pins->lastCustomPinSelected())
        flag->setAnimate(false);
    pins->hideBubbleOfPin();
    if (m_mainView && !m_mainView->isColored())
        if (auto legends = m_mainView->viewWithTag(kLegendsImageTag))
            legends->removeFromSuperview();
    // Comes before the m_isDisplayPins test, so custom pins are saved even when no pins are on
    // display.
    Store::instance()->saveCustomPinsToFile();
    hideCustomPinPopover();
    if (!m_isDisplayPins)
        return;
    removeAllCustomPins();
    removeAllNormalPins();
    m_isDisplayPins = false;
    if (!selectedPin())
        if (auto index = m_indexView.lock())
            index->deselectIndex();
    pins->setLastCustomPinSelected(nullptr);
    // Adding a view that is already a subview brings it to the front, as in UIKit.
    if (m_animationView && m_mainViewInScrollView)
        m_mainViewInScrollView->addSubview(m_animationView);
    if (m_menu)
        m_menu->setItemNamed(NSLocalizedString("Pins"), false);
}

void MainViewController_Pad::selectPin(UIButton* pin)
{
    if (exitMethod() || !pin)
        return;
    if (m_scrollViewForMain && m_scrollViewForMain->zoomScale() > 1) {
        auto c = m_mainViewInScrollView->convertPointToView(pin->center(), m_mainView.get());
        // On a zoomed picture, a pin whose centre converts to, say, (-5, 40) lies off the left
        // edge, and the tap ends before any selection changes.
        if (c.x < 0 || c.y < 0)
            return;
    }
    auto pins = Pins::center();
    if (auto flag = pins->lastCustomPinSelected())
        flag->setAnimate(false);
    // The pin must already be owned by a shared_ptr, or shared_from_this throws.
    auto button = std::dynamic_pointer_cast<UIButton>(pin->shared_from_this());
    // selectedFlagWithLabel compares this pin's title with the label it is given, to notice that
    // the pin's bubble is already up.
    pins->setLastPinSelected(button);
    auto title = pin->titleForState(UIControlStateNormal);
    if (title.empty())
        return;
    auto info = MainManager::center()->getPointsInfo().objectForKey(title);
    // A title without an info node still gets its bubble, with empty Latin and description texts.
    auto description = info ? info->text() : std::string();
    auto latin = info ? info->stringForKey("titlelatin").value_or("") : std::string();
    if (m_animaitonPopUp)
        m_animaitonPopUp->closeView();
    pins->createBubbleOfFlag(title, latin, description, pin->center(), false);
    NSNotificationCenter::defaultCenter().postNotificationName("touchUpInsideOnFlagButton", button);
    // Ends the turn that afterselectPinFromIndexRotateToView began; while this flag is set,
    // selectedFlagWithLabel refuses new choices.
    m_directionAnimation = false;
    touchesOn();
    performSelector(&MainViewController_Pad::enableInteraction, 0.4);
    showVerticalToolBar();
}
