#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIView.h"

class CustomAlert;
class UIButton;

class CustomAlertDelegate {
public:
    virtual ~CustomAlertDelegate() = default;
    // 0 for the cancel button, 1 for the other button; sent before the pop-out.
    virtual void customAlertView(CustomAlert* alertView, int64_t clickedButtonAtIndex) = 0;
};

// The atlas's modal alert: a dimmed full-screen backdrop holding a centred box
// with a stretchable background picture, an optional title, an optional
// message that scrolls when long, and one or two picture buttons. A press is
// reported to the delegate, then the box pops out and the alert removes itself.
class CustomAlert : public UIView {
public:
    // Any text may be absent; the layout leaves that element out.
    void initWithTitle(const std::optional<std::string>& title, const std::optional<std::string>& message,
        const std::shared_ptr<CustomAlertDelegate>& delegate, const std::optional<std::string>& cancelButtonTitle,
        const std::optional<std::string>& otherButtonTitle);

    // The box, for callers to add their own controls on top of the alert's.
    const UIViewRef& alertview() const { return AlertView_; }
    // Adds the alert as the view's topmost subview and pops it in; nothing for a null view.
    void showInView(const UIViewRef& view);
    // Reports the first press only: the alert answers once, however quickly
    // a second press follows while it pops out.
    void onBtnPressed(UIButton* sender);
    void animateShow();
    void animateHide();

    std::shared_ptr<CustomAlertDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CustomAlertDelegate>& delegate) { delegate_ = delegate; }

    static constexpr long kCancelButtonTag = 1000;
    static constexpr long kOtherButtonTag = 1001;

private:
    std::weak_ptr<CustomAlertDelegate> delegate_;
    UIViewRef AlertView_;
    bool answered_ { false };
};
