// Touches on the picture and its zoom: every touch the zoomable picture hands
// over ends here and becomes a spin, a swipe to another view, a section swipe,
// a pin choice, an entry into a part, a zoom, or nothing.

#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "app/MainViewControllerQuizTouches.h"
#include "app/PinchScrollView.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "engine/MainTransitionView.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "engine/TransitionCenter.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "pins/AnimationPopUp.h"
#include "pins/CNMovieControlPanel.h"
#include "pins/CustomFlag.h"
#include "pins/Pins.h"
#include "pins/PinsViewTags.h"
#include "content/XMLNode.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace {

struct SectionZone {
    CGRect rect;
    int16_t position;
    bool trans;
};

// Hot zones of the section swipes on a main view, in the picture's
// coordinates; trans zones from the upper one down, so the first wins where
// they overlap.
constexpr SectionZone kSectionZones[] = {
    { { { 0, 90 }, { 100, 80 } }, 0, true },
    { { { 0, 160 }, { 100, 80 } }, -1, true },
    { { { 0, 230 }, { 100, 80 } }, 1, true },
    { { { 120, 30 }, { 80, 65 } }, -1, false },
};

bool inside(const UIView& view, CGPoint point)
{
    return CGRectContainsPoint(view.bounds(), point);
}

// A touch anywhere but on the title bubble's info button closes the bubble.
void closeTitleBubbleUnlessOnItsInfoButton(UIView& mainView, CGPoint pointInMainView)
{
    auto pins = Pins::center();
    const auto& info = pins->infoButtonOfHint();
    // A closed bubble's button may stay in the detail view, faded out.
    if (!info || !info->superview() || info->isHidden() || info->alpha() == 0)
        return;
    // Judged in the button's own coordinates: the bubble that holds it may
    // lie anywhere over the picture.
    auto onButton = mainView.convertPointToView(pointInMainView, info.get());
    if (!CGRectContainsPoint(info->bounds(), onButton))
        pins->hideBubbleOfPin();
}

bool atMainView()
{
    int index = Logic::center()->getIndex();
    return index >= 0 && index <= 3;
}

}

bool MainViewController_Pad::checkerForTouches()
{
    if ((m_activitiView && m_activitiView->isAnimating()) || m_helpView || Logic::center()->changeZoom())
        return true;
    if (!noNeed() || SystemAreaLoader::center()->isMainImages() || m_mainView->busy()) {
        showPleaseWaitHint();
        return true;
    }
    if (m_prePlayMovie || m_directionAnimation || (m_mainView->gotoArray() && !m_mainView->gotoArray()->empty()))
        return true;
    if (selectedPin()) {
        // A pin chosen in the index waits for the end of a turn. With nothing
        // turning or moving a second after the choice, none will come: the
        // choice is dropped rather than holding every touch for good.
        if (CFAbsoluteTimeGetCurrent() - m_pendingPinChosenTime > 1) {
            m_selectedPinFromIndex.reset();
            m_customPinFromIndex.reset();
            return false;
        }
        showPleaseWaitHint();
        return true;
    }
    return false;
}

void MainViewController_Pad::setSelectedPinFromIndex(std::optional<std::string> label)
{
    m_selectedPinFromIndex = std::move(label);
    m_pendingPinChosenTime = CFAbsoluteTimeGetCurrent();
}

void MainViewController_Pad::setCustomPinFromIndex(std::optional<Value> record)
{
    m_customPinFromIndex = std::move(record);
    m_pendingPinChosenTime = CFAbsoluteTimeGetCurrent();
}

void MainViewController_Pad::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (m_customAlertLock || touches.isEmpty())
        return;
    if (m_inQuiz) {
        quizTouchesBegan(*this);
        return;
    }
    size_t eventCount = event ? event->allTouches().count() : 0;
    m_touchesCount = static_cast<int16_t>(std::max(touches.count(), eventCount));
    auto p = touches.anyObject()->locationInView(m_mainView.get());
    if (!inside(*m_mainView, p) && !m_playMovie)
        return;
    m_pointBegan = p;
    if (checkerForTouches())
        return;
    if (hideAll()) {
        m_afterStopSpin = true;
        m_makeRequestOfTap = true;
    }
    if (p.x < 0)
        return;
    m_previousPoint = { 0, 0 };
    m_globalIndexBeforeTouches = globalIndex;
    auto pins = Pins::center();
    if (auto pin = pins->lastCustomPinSelected())
        pin->setAnimate(false);
    if (auto index = indexView())
        index->hideKeyboard();
    closeTitleBubbleUnlessOnItsInfoButton(*m_mainView, p);
    if (m_touchesOFF.load() || m_playMovie)
        return;
    if (m_scrollViewForMain->zoomScale() < 1.05)
        m_scrollViewForMain->setZoomScale(1, false);

    auto logic = Logic::center();
    if (atMainView()) {
        for (auto& zone : kSectionZones) {
            if (!CGRectContainsPoint(zone.rect, p))
                continue;
            logic->setSectionPosition(zone.position);
            auto name = zone.trans ? logic->firstTransSectionName() : logic->firstCrossSectionName();
            if (!name && zone.trans && zone.position != -1) {
                logic->setSectionPosition(-1);
                name = logic->firstTransSectionName();
            }
            if (name) {
                if (!isMasterLayer() && !onlyCheckOnExistingImagesfromView(logic->currentExactView(), *name)) {
                    logic->setSectionPosition(-1);
                    showMessageOfDisabledCuts(zone.trans ? 2 : 1);
                }
                m_touchBegan = p;
                additionalSwipeToSections();
            }
            break;
        }
    } else {
        m_touchBegan = { 0, 0 };
    }
    if (touches.count() > 1 || m_zoomOn)
        return;
    if (m_play) {
        m_makeRequestOfTap = true;
        stopPlayAnimation();
        m_extraStop = true;
        m_afterStopSpin = true;
        m_pointBegan = { 0, 0 };
    } else {
        m_extraStop = false;
    }
    m_previousPoint = p;
    logic->touchesBegan(touches, event);
}

void MainViewController_Pad::touchesMovedd(const UITouchSet& touches, UIEvent* event)
{
    if (m_customAlertLock || touches.isEmpty())
        return;
    auto* window = view()->window();
    if (!window || window->rootViewController().get() != this)
        return;
    auto* touch = touches.anyObject();
    auto p = touch->locationInView(m_mainView.get());
    if (!inside(*m_mainView, p) || checkerForTouches())
        return;
    size_t eventCount = event ? event->allTouches().count() : touches.count();
    bool severalFingers = touches.count() > 1 || eventCount > 1 || touch->tapCount() > 1 || m_previousTouchesMovedEventCount >= 2;
    m_previousTouchesMovedEventCount = static_cast<int16_t>(touches.count());
    if (severalFingers)
        return;
    if (m_touchesOFF.load() || m_inQuiz || !noNeed() || m_betweenIndex != -1 || m_mainView->inAnimations())
        return;
    auto logic = Logic::center();
    if (Logic::distanceBetweenTwoPoints(m_touchBegan, p) > 20 && m_swipeOn)
        performSelector(&MainViewController_Pad::disableAdditionalSwipe, 1.0);
    if (m_swipeOn) {
        logic->touchesMoved(touches, event);
        return;
    }
    if (m_zoomOn)
        return;
    if (!m_loadingProcess->hidden() && !MainManager::center()->hasArea() && (isMasterLayer() || SystemAreaLoader::center()->isMainImages()))
        return;
    if (m_play || m_betweenIndex != -1 || logic->needIndexView() != -1)
        return;
    if (!atMainView()) {
        logic->touchesMoved(touches, event);
        return;
    }
    float x0 = static_cast<float>(touch->previousLocationInView(m_mainView.get()).x);
    float dx = Logic::getDistanceBeetwenX(m_previousPoint, p);
    float dy = Logic::getDistanceBeetwenY(m_previousPoint, p);
    if (dx < dy) {
        logic->touchesMoved(touches, event);
        return;
    }
    double distance = Logic::distanceBetweenTwoPoints(m_previousPoint, p);
    if (distance < 2)
        return;
    hidePins();
    prepairAnimationView();
    m_plusRotate = p.x <= x0;
    m_touchmove = true;
    nextImage();
    m_touchmove = false;
    int n = static_cast<int>(distance);
    if (n >= 36 && !m_extraStop && !m_swipeOn)
        makeRotation(x0 > p.x ? -n : n);
    m_previousPoint = p;
}

void MainViewController_Pad::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    // Moves reach the controller directly only in quiz mode, where the
    // drag-and-drop quiz takes them.
    if (!m_inQuiz || !m_inMultiPinQuiz || m_customAlertLock)
        return;
    if (event && event->allTouches().count() >= 2) {
        touchesEnded(touches, event);
        return;
    }
    quizTouchesMoved(*this, touches, event);
}

void MainViewController_Pad::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (m_customAlertLock || touches.isEmpty())
        return;
    if (m_inQuiz) {
        quizTouchesEnded(*this, touches, event);
        return;
    }
    auto* t = touches.anyObject();
    auto p = t->locationInView(m_mainView.get());
    hideMenu();
    if (m_playMovie && t->tapCount() == 1 && touches.count() == 1 && Logic::distanceBetweenTwoPoints(p, m_pointBegan) < 20) {
        // A single tap on a playing movie pauses it, or plays it on.
        auto* panel = dynamic_cast<CNMovieControlPanel*>(m_mainView->viewWithTag(kMovieControlPanelTag));
        if (!panel || Logic::center()->changeZoom())
            return;
        panel->changeButtonState(panel->pausePlayButton().get());
        dismissPopoverAnimated(false);
        return;
    }
    if (!inside(*m_mainView, p))
        return;
    bool busyTap = false;
    if (checkerForTouches()) {
        if (!SystemAreaLoader::center()->isMainImages())
            return;
        busyTap = true;
    }
    if (selectedPin())
        return;

    auto* t0 = touches.allObjects().front().get();
    // Every finger of a tap counts alike; the platform counts a second
    // finger's taps from the other finger's lift, so the highest count is the
    // tap count of the gesture.
    unsigned taps = 0;
    for (auto& touch : touches)
        taps = std::max(taps, touch->tapCount());
    m_tapCount = static_cast<int32_t>(taps);
    auto p0 = t0->locationInView(m_mainView.get());
    int d = static_cast<int>(Logic::distanceBetweenTwoPoints(m_pointBegan, p0));
    size_t eventCount = event ? event->allTouches().count() : touches.count();
    if (inside(*m_mainView, p0) && d < 15 && !m_afterStopSpin) {
        m_pointBegan = t0->locationInView(m_mainViewInScrollView.get());
        if (m_tapCount == 2) {
            bool oneFinger = touches.count() == 1 && eventCount == 1 && m_touchesCount == 1;
            bool twoFingers = touches.count() == 2 || eventCount == 2 || m_touchesCount == 2;
            if (oneFinger && m_mainView->enterEnter()) {
                view()->setUserInteractionEnabled(false);
                return;
            }
            if (twoFingers) {
                auto manager = MainManager::center();
                if (m_scrollViewForMain->zoomScale() == 1 && Store::getLevelOfPart(manager->currentPart()) != 0) {
                    if (manager->hasArea())
                        return;
                    view()->setUserInteractionEnabled(false);
                    TransitionCenter::instance()->cleanNeighboringParts();
                    if (Store::getLevelOfPart(manager->currentPart()->notLayer()) == 2)
                        m_mainView->setGoHomeFromAreaLevel(true);
                    m_mainView->backToPreviousPart();
                    m_mainView->setGoHomeFromAreaLevel(false);
                    return;
                }
                m_scrollViewForMain->setZoomScale(1, true);
                return;
            }
            if (oneFinger && !m_moviePlayer && m_scrollViewForMain->zoomScale() < 2) {
                auto size = m_scrollViewForMain->bounds().size;
                CGFloat maximum = m_scrollViewForMain->maximumZoomScale();
                CGFloat w = size.width / maximum;
                CGFloat h = size.height / maximum;
                CGFloat x = std::max<CGFloat>(0, p0.x - w / 2);
                CGFloat y = std::max<CGFloat>(0, p0.y - h / 2);
                // The picture is as wide as the scroll view: 387 points on the
                // tall screen, not the 320 of the short one.
                if (x + w > size.width)
                    x = size.width - w;
                if (y + h > size.height)
                    y = size.height - h;
                m_scrollViewForMain->zoomToRect({ { x, y }, { w, h } }, true);
            }
            return;
        }
    }
    if (busyTap || isTouchesOff())
        return;
    disableAdditionalSwipe();
    m_touchPoint = t0->locationInView(m_mainViewInScrollView.get());
    if (p0.x < 0)
        return;
    if (inside(*m_mainView, p0) && m_isDisplayPins && !m_penView) {
        if (auto* pin = pinNearTouch()) {
            selectPin(pin);
            return;
        }
    }
    if (!MainManager::center()->hasArea() && globalIndex != m_globalIndexBeforeTouches)
        TransitionCenter::instance()->updateButtonsForEnterToPart(true);
    if (!m_makeRequestOfTap && d < 14) {
        m_makeRequestOfTap = true;
        performSelector(&MainViewController_Pad::afterTaps, 0.45);
        return;
    }
    if (m_afterStopSpin) {
        m_afterStopSpin = false;
        m_makeRequestOfTap = false;
    }
}

UIButton* MainViewController_Pad::pinNearTouch() const
{
    auto& layers = Pins::center()->flagsLayers();
    if (layers.empty())
        return nullptr;
    // The reach is 37 screen points at every zoom, so it shrinks in the
    // picture's own coordinates as the picture grows.
    float reach = 37.0f / static_cast<float>(m_scrollViewForMain->zoomScale());
    UIButton* nearest = nullptr;
    double nearestDistance = 0;
    for (auto& pin : layers[0]) {
        double distance = Logic::distanceBetweenTwoPoints(pin->center(), m_touchPoint);
        if (distance >= reach)
            continue;
        // A pin pressed against the picture's left or top edge is scrolled
        // out of sight on a zoomed picture; it is only reached by its button.
        auto onScreen = m_mainViewInScrollView->convertPointToView(pin->center(), m_mainView.get());
        if (onScreen.x < 5 || onScreen.y < 5)
            continue;
        if (!nearest || distance < nearestDistance) {
            nearest = pin.get();
            nearestDistance = distance;
        }
    }
    return nearest;
}

void MainViewController_Pad::afterTaps()
{
    if (static_cast<float>(CFAbsoluteTimeGetCurrent() - m_lastTapActionInterval) > 0.75f) {
        // Read now, not at the tap: a second tap within the wait turns the
        // pending close into a double tap that leaves the bubble up.
        if (m_tapCount == 1)
            Pins::center()->hideBubbleOfPin();
        else if (m_tapCount == 2 || m_tapCount == 3)
            m_lastTapActionInterval = CFAbsoluteTimeGetCurrent();
    }
    m_makeRequestOfTap = false;
}

void MainViewController_Pad::touchesCancelled(const UITouchSet&, UIEvent*)
{
    m_touchBegan = { 0, 0 };
    disableAdditionalSwipe();
    hideAdditionalSwipe();
    if (!MainManager::center()->hasArea() && globalIndex != m_globalIndexBeforeTouches)
        TransitionCenter::instance()->updateButtonsForEnterToPart(true);
}

namespace {

// A running renderer holds between two frames while the picture is pinched or
// dragged, and goes on once neither gesture lasts: a drag ended during a
// pinch is told only by the pinch's end.
void holdRendererDuringGesture()
{
    auto renderer = SystemAreaLoader::center();
    if (renderer->launched())
        renderer->setPause(true);
}

void releaseRendererAfterGesture(const UIScrollView& scrollView)
{
    if (!scrollView.isZooming() && !scrollView.isDragging())
        SystemAreaLoader::center()->setPause(false);
}

}

void MainViewController_Pad::scrollViewWillBeginZooming(UIScrollView* scrollView, UIView*)
{
    holdRendererDuringGesture();
    if (m_animaitonPopUp)
        m_animaitonPopUp->closeViewWithAnimation(false);
    if (scrollView == m_scrollViewForMain.get())
        Pins::center()->hideBubbleOfPin();
    auto logic = Logic::center();
    logic->updateCurrentView(globalIndex);
    logic->setChangeZoom(true);
    hideAdditionalSwipe();
    disableAdditionalSwipe();
}

void MainViewController_Pad::scrollViewWillBeginDragging(UIScrollView*)
{
    holdRendererDuringGesture();
    if (m_scrollViewForMain->touchCount() >= 2)
        m_zoomOn = m_scrollViewForMain->zoomScale() != 1;
    Logic::center()->setChangeZoom(true);
    hideAdditionalSwipe();
    disableAdditionalSwipe();
}

void MainViewController_Pad::scrollViewDidEndZooming(UIScrollView* scrollView, UIView*, CGFloat)
{
    releaseRendererAfterGesture(*scrollView);
    m_zoomOn = false;
    auto logic = Logic::center();
    logic->performSelector(&Logic::changeZoomOff, 0.2);
    m_scrollViewForMain->setTouchCount(0);
}

void MainViewController_Pad::scrollViewDidEndDragging(UIScrollView* scrollView, bool)
{
    releaseRendererAfterGesture(*scrollView);
    Logic::center()->performSelector(&Logic::changeZoomOff, 0.2);
}

void MainViewController_Pad::scrollViewDidScroll(UIScrollView* scrollView)
{
    if (m_inQuiz)
        scrollView->setZoomScale(1, false);
}

void MainViewController_Pad::scrollViewDidZoom(UIScrollView* scrollView)
{
    if (m_inQuiz) {
        scrollView->setZoomScale(1, false);
        return;
    }
    if (scrollView == m_scrollViewForMain.get() && m_isDisplayPins)
        placePinsForZoom();
    if (m_play && !m_animation)
        m_veryExtraStop = true;
}
