#pragma once

#include "kit/controls/SelectorWithObject.h"
#include "platform/uikit/UILabel.h"

#include <memory>

// A text link with a 2-point rule under its text: grey while pressed, white
// once lifted, and 0.4 s after a lift inside it the action goes to the
// target. It then takes no touches until its owner turns them on again.
// A press is refused while an earlier touch's short block lasts.
class TouchLabel : public UILabel {
public:
    // Stores the target (not retained) and the action; nothing else is set:
    // the owner gives the text and turns user interaction on.
    void initWithFrame(CGRect frame, const std::shared_ptr<NSObject>& target, SelectorWithObject<NSObject> selector);

    void drawRect(CGRect rect) override;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    // Ends the touch like a lift outside: white again, the block lifted soon
    // after, no action.
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    // true: grey text and the pressed rule; false: white.
    void changeStateTo(bool highlighted);
    void isBlockedRest() { isBlocked_ = false; }

    bool hightLited() const { return hightLited_; }
    void setHightLited(bool highlighted) { hightLited_ = highlighted; }
    std::shared_ptr<NSObject> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NSObject>& delegate) { delegate_ = delegate; }
    const SelectorWithObject<NSObject>& selector() const { return selector_; }
    void setSelector(SelectorWithObject<NSObject> selector) { selector_ = std::move(selector); }
    bool isBlocked() const { return isBlocked_; }

private:
    SelectorWithObject<NSObject> selector_;
    std::weak_ptr<NSObject> delegate_;
    bool hightLited_ { false };
    bool isBlocked_ { false };
};
