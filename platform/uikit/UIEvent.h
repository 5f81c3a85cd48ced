#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UITouch.h"

// One report of the fingers: every touch on the screen, each with its phase.
class UIEvent : public NSObject {
public:
    const UITouchSet& allTouches() const { return allTouches_; }
    // The touches whose view is `view`.
    UITouchSet touchesForView(const UIView* view) const;
    double timestamp() const { return timestamp_; }

    void setAllTouches(UITouchSet touches) { allTouches_ = std::move(touches); }
    void setTimestamp(double timestamp) { timestamp_ = timestamp; }

private:
    UITouchSet allTouches_;
    double timestamp_ { 0 };
};
