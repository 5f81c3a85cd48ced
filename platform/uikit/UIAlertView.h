#pragma once

#include "platform/uikit/UIView.h"

#include <memory>
#include <string>
#include <vector>

class UIAlertViewDelegate;
class UIButton;
class UILabel;

// A box over a dimmed screen with a title, a message and buttons. The cancel
// button, when there is one, has index 0; the others follow in order. A tap
// tells the delegate the button's index, then the alert goes. It can be shown
// from any thread (the call returns once it is on screen) and stays alive
// while it is shown. It stands over everything in the window, the on-screen
// keyboard included, and its box sits in the room the keyboard leaves above
// itself, following the keyboard as it comes and goes.
class UIAlertView : public UIView {
public:
    void initWithTitle(const std::string& title, const std::string& message, const std::shared_ptr<UIAlertViewDelegate>& delegate,
        const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    std::shared_ptr<UIAlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIAlertViewDelegate>& delegate) { delegate_ = delegate; }

    long addButtonWithTitle(const std::string& title);
    long numberOfButtons() const { return static_cast<long>(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(long index) const;
    long cancelButtonIndex() const { return cancelButtonIndex_; }
    bool isVisible() const { return visible_; }

    void show();
    void dismissWithClickedButtonIndex(long index, bool animated);

    // The alerts on screen, front last.
    static std::vector<std::shared_ptr<UIAlertView>> visibleAlerts();
    // Forgets the alerts on screen without telling anyone (a host's teardown).
    static void discardVisibleAlerts();
    // Taps the button at `index` as a finger would (for hosts and tests).
    void tapButtonAtIndex(long index);

    void layoutSubviews() override;

protected:
    bool drawsWithDrawRect() const override { return false; }

private:
    void showOnMainThread();
    void keyboardWillMove();
    // Done with the screen: off it, out of the shown list, deaf to the keyboard.
    void leaveScreen();
    void buttonPressed(UIButton* button);
    void build();

    std::string title_;
    std::string message_;
    std::weak_ptr<UIAlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    long cancelButtonIndex_ { -1 };
    bool visible_ { false };
    bool dismissing_ { false };
    std::shared_ptr<UIView> box_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> messageLabel_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    // Hairlines above each button, and between two side by side.
    std::vector<std::shared_ptr<UIView>> separators_;
};
