/*
 * Turns finger reports into UITouch objects and sends them to the application as one event per
 * report. The short calls such as up() and cancelAll() all end in report(), which updates the
 * touches, sends the event and only then forgets the fingers that have gone. The last lift is
 * remembered so that the next touch-down can continue its tap count.
 */
#include "platform/uikit/UITouchInput.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIEvent.h"

#include <cmath>

namespace {

// The phone's multi-tap window: a new touch within this time and distance of
// the last lift counts as the next tap.
constexpr double kMultiTapInterval = 0.35;
// In points, measured in a straight line from the last lift.
constexpr CGFloat kMultiTapDistance = 30;

} // namespace

UITouchInput::UITouchInput()
    : event_(alloc_init<UIEvent>())
{
}

UITouchInput::~UITouchInput() = default;

CGPoint UITouchInput::location(int finger) const
{
    auto at = touches_.find(finger);
    return at == touches_.end() ? CGPointZero : at->second->locationInWindow();
}

void UITouchInput::up(int finger)
{
    if (isDown(finger))
        report({ { finger, UITouchPhaseEnded, location(finger) } });
}

void UITouchInput::cancel(int finger)
{
    if (isDown(finger))
        report({ { finger, UITouchPhaseCancelled, location(finger) } });
}

void UITouchInput::cancelAll()
{
    // Gathered into a list first because report() erases from touches_; this also cancels all the
    // fingers in a single event.
    std::vector<UIFingerReport> reports;
    for (auto& [finger, touch] : touches_)
        reports.push_back({ finger, UITouchPhaseCancelled, touch->locationInWindow() });
    if (!reports.empty())
        report(reports);
}

void UITouchInput::report(const std::vector<UIFingerReport>& fingers)
{
    double now = NSRunLoop::mainRunLoop().now();
    // Every finger starts as stationary, and the reports below then overwrite the phase of those
    // that changed.
    for (auto& [finger, touch] : touches_)
        touch->setPhase(UITouchPhaseStationary);

    for (auto& report : fingers) {
        auto at = touches_.find(report.finger);
        if (report.phase == UITouchPhaseBegan) {
            if (at != touches_.end())
                continue; // already down: a host repeating itself
            auto touch = alloc_init<UITouch>();
            touch->moveTo(report.location);
            // The second call makes the previous location equal to the current one, so a new touch
            // does not seem to have jumped from the origin.
            touch->moveTo(report.location);
            // A negative lift time means no finger has lifted yet. After a single tap lifted at
            // 10.0, a touch at 10.3 and 20 points away gets count 2; at 10.4 it starts again at 1.
            bool continues = lastLiftTime_ >= 0 && now - lastLiftTime_ <= kMultiTapInterval
                && std::hypot(report.location.x - lastLiftLocation_.x, report.location.y - lastLiftLocation_.y) <= kMultiTapDistance;
            touch->setTapCount(continues ? lastTapCount_ + 1 : 1);
            touch->setPhase(UITouchPhaseBegan);
            touch->setTimestamp(now);
            touches_[report.finger] = touch;
            continue;
        }
        if (at == touches_.end())
            continue;
        auto& touch = at->second;
        // A move to the same point leaves the finger stationary.
        if (report.phase == UITouchPhaseMoved && CGPointEqualToPoint(report.location, touch->locationInWindow()))
            continue;
        touch->moveTo(report.location);
        touch->setPhase(report.phase);
        touch->setTimestamp(now);
    }

    std::vector<UITouchRef> all;
    for (auto& [finger, touch] : touches_)
        all.push_back(touch);
    event_->setAllTouches(UITouchSet(all));
    event_->setTimestamp(now);
    auto keep = event_;
    UIApplication::sharedApplication()->sendEvent(event_.get());

    // Finished touches stay in the map until the event has been handled, so views can still read
    // them. A cancelled touch is dropped without being recorded as a lift, so it cannot start or
    // extend a multi-tap.
    for (auto it = touches_.begin(); it != touches_.end();) {
        auto phase = it->second->phase();
        if (phase == UITouchPhaseEnded) {
            lastLiftTime_ = now;
            lastLiftLocation_ = it->second->locationInWindow();
            lastTapCount_ = it->second->tapCount();
        }
        if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
            it = touches_.erase(it);
        else
            ++it;
    }
}
