#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CAValue.h"
#include "platform/uikit/UIViewAnimationTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIView;

// One view animation: a begin/commit pair or one animateWithDuration call.
// While it is open, the views' setters report each property they are about to
// change; at commit every change becomes a layer animation from the value
// before the change to the model value, with the block's timing. The block
// keeps its views alive and waits for all its layer animations to stop, then
// runs its completion (or its delegate's did-stop message) on the run loop,
// with finished NO when any of them was interrupted.
class UIViewAnimationBlock : public NSObject {
public:
    enum Property { Position, Bounds, Transform, Opacity, BackgroundColor };

    struct Settings {
        double duration { 0.2 };
        double delay { 0 };
        UIViewAnimationCurve curve { UIViewAnimationCurveEaseInOut };
        bool beginsFromCurrentState { false };
        bool allowUserInteraction { false };
        bool repeat { false };
        bool autoreverse { false };
    };

    using WillStartHandler = std::function<void(NSObject&, const std::string&, void*)>;
    using DidStopHandler = std::function<void(NSObject&, const std::string&, bool, void*)>;

    // The innermost open block, or null.
    static UIViewAnimationBlock* current();
    static void begin(const std::string& animationID, void* context);
    static void commit();
    static void runBlock(double duration, double delay, unsigned options, std::function<void()> animations,
        std::function<void(bool)> completion);
    // Called by the view before it changes a property's model value.
    static void willChange(UIView& view, Property property);
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();
    // Blocks started and not yet ended (the host uses it to settle at teardown).
    static size_t runningCount();
    // Stops every running block without its end (a host's teardown).
    static void discardAll();

    Settings& settings() { return settings_; }
    void setDelegate(const std::shared_ptr<NSObject>& delegate) { delegate_ = delegate; }
    void setWillStart(WillStartHandler handler) { willStart_ = std::move(handler); }
    void setDidStop(DidStopHandler handler) { didStop_ = std::move(handler); }
    void setCompletion(std::function<void(bool)> completion) { completion_ = std::move(completion); }

    // A layer animation of this block has stopped.
    void layerAnimationDidStop(bool finished);

private:
    struct Change {
        std::shared_ptr<UIView> view;
        Property property;
        CAValue from;
    };

    void start();
    void end();
    static CAValue modelValue(const UIView& view, Property property);
    static CAValue presentationValue(const UIView& view, Property property);
    static const char* keyPath(Property property);

    std::string animationID_;
    void* context_ { nullptr };
    Settings settings_;
    std::weak_ptr<NSObject> delegate_;
    WillStartHandler willStart_;
    DidStopHandler didStop_;
    std::function<void(bool)> completion_;
    std::vector<Change> changes_;
    std::vector<std::shared_ptr<UIView>> blockedViews_;
    int pending_ { 0 };
    bool allFinished_ { true };
    bool ended_ { false };
};
