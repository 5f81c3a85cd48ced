#pragma once

#include "platform/foundation/Selector.h"
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>
#include <vector>

class UITouch;

// The phone's bit values.
enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchDownRepeat = 1 << 1,
    UIControlEventTouchDragInside = 1 << 2,
    UIControlEventTouchDragOutside = 1 << 3,
    UIControlEventTouchDragEnter = 1 << 4,
    UIControlEventTouchDragExit = 1 << 5,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
    UIControlEventValueChanged = 1 << 12,
    UIControlEventEditingDidBegin = 1 << 16,
    UIControlEventEditingChanged = 1 << 17,
    UIControlEventEditingDidEnd = 1 << 18,
    UIControlEventEditingDidEndOnExit = 1 << 19,
    UIControlEventAllTouchEvents = 0x00000FFF,
    UIControlEventAllEditingEvents = 0x000F0000,
    UIControlEventApplicationReserved = 0x0F000000,
    UIControlEventSystemReserved = 0xF0000000,
    UIControlEventAllEvents = 0xFFFFFFFF,
};

enum UIControlState : unsigned {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
    UIControlStateApplication = 0x00FF0000,
    UIControlStateReserved = 0xFF000000,
};

enum UIControlContentHorizontalAlignment {
    UIControlContentHorizontalAlignmentCenter,
    UIControlContentHorizontalAlignmentLeft,
    UIControlContentHorizontalAlignmentRight,
    UIControlContentHorizontalAlignmentFill,
};

enum UIControlContentVerticalAlignment {
    UIControlContentVerticalAlignmentCenter,
    UIControlContentVerticalAlignmentTop,
    UIControlContentVerticalAlignmentBottom,
    UIControlContentVerticalAlignmentFill,
};

// A view that turns touches into control events for its targets: it tracks
// one finger from touch-down (beginTracking) through moves (continueTracking)
// to the lift (endTracking) or a cancel (cancelTracking), highlighted while the
// finger is inside, where "inside" reaches 70 points beyond the bounds as on
// the phone.
class UIControl : public UIView {
public:
    void initWithFrame(CGRect frame) override;

    // Target and action. The action may take the sender (and the event).
    template<class T, class U>
    void addTarget(const std::shared_ptr<T>& target, void (U::*member)(), unsigned events)
    {
        addAction(target, Selector::of(member), events, [member](NSObject& t, UIControl*, UIEvent*) {
            if (auto* u = dynamic_cast<U*>(&t))
                (u->*member)();
        });
    }
    template<class T, class U, class S>
    void addTarget(const std::shared_ptr<T>& target, void (U::*member)(S*), unsigned events)
    {
        addAction(target, Selector::of(member), events, [member](NSObject& t, UIControl* sender, UIEvent*) {
            if (auto* u = dynamic_cast<U*>(&t))
                (u->*member)(dynamic_cast<S*>(sender));
        });
    }
    template<class T, class U, class S>
    void addTarget(const std::shared_ptr<T>& target, void (U::*member)(S*, UIEvent*), unsigned events)
    {
        addAction(target, Selector::of(member), events, [member](NSObject& t, UIControl* sender, UIEvent* event) {
            if (auto* u = dynamic_cast<U*>(&t))
                (u->*member)(dynamic_cast<S*>(sender), event);
        });
    }
    // Removes the target's actions for the events (all of its actions with a null selector).
    void removeTarget(const NSObject* target, unsigned events);
    template<class U, class M>
    void removeTarget(const NSObject* target, M U::*member, unsigned events)
    {
        removeAction(target, Selector::of(member), events);
    }
    unsigned allControlEvents() const;
    std::vector<std::shared_ptr<NSObject>> allTargets() const;
    void sendActionsForControlEvents(unsigned events);

    // States; the setters are virtual so subclasses can follow them.
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return tracking_; }

    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return contentHorizontalAlignment_; }
    virtual void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) { contentHorizontalAlignment_ = a; setNeedsLayout(); }
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return contentVerticalAlignment_; }
    virtual void setContentVerticalAlignment(UIControlContentVerticalAlignment a) { contentVerticalAlignment_ = a; setNeedsLayout(); }

    // The tracking cycle. The base begin asks the process-wide gate; answering
    // false means the touch is not tracked: no highlight and no events.
    virtual bool beginTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual bool continueTrackingWithTouch(UITouch* touch, UIEvent* event) { return true; }
    virtual void endTrackingWithTouch(UITouch* touch, UIEvent* event) { }
    virtual void cancelTrackingWithEvent(UIEvent* event) { }

    // The gate every control's begin passes (the app installs its debounce at
    // launch); null lets every touch through.
    using BeginTrackingGate = std::function<bool(UIControl&, UITouch*, UIEvent*)>;
    static void setBeginTrackingGate(BeginTrackingGate gate);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    // Whether a point (own coordinates) counts as inside for the events.
    bool isInsideForTracking(CGPoint point) const;
    void sendActions(unsigned events, UIEvent* event);

private:
    using Call = std::function<void(NSObject&, UIControl*, UIEvent*)>;
    struct TargetAction {
        std::weak_ptr<NSObject> target;
        const NSObject* identity { nullptr };
        Selector selector;
        unsigned events { 0 };
        Call call;
    };
    void addAction(const std::shared_ptr<NSObject>& target, Selector selector, unsigned events, Call call);
    void removeAction(const NSObject* target, const Selector& selector, unsigned events);

    std::vector<TargetAction> actions_;
    const UITouch* trackedTouch_ { nullptr };
    UIControlContentHorizontalAlignment contentHorizontalAlignment_ { UIControlContentHorizontalAlignmentCenter };
    UIControlContentVerticalAlignment contentVerticalAlignment_ { UIControlContentVerticalAlignmentCenter };
    bool enabled_ { true };
    bool selected_ { false };
    bool highlighted_ { false };
    bool tracking_ { false };
    bool touchInside_ { false };
};
