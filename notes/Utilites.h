#pragma once

#include <memory>
#include <string>

class UIAlertView;
class UIAlertViewDelegate;

// The notes screens' shared alerts. Both may be called from any thread; a
// caller off the main thread waits until the alert is on screen, not until
// it is answered (so a caller must not hold a lock the main thread needs).
class Utilites {
public:
    // "Attention" with the text and one "OK" button, no delegate.
    static std::shared_ptr<UIAlertView> showMessage(const std::string& text);
    // "Attention" with the text and two buttons (left index 0, right index
    // 1); the delegate tells the boxes apart by the tag.
    static std::shared_ptr<UIAlertView> messageBox(const std::string& text, const std::string& leftButton,
        const std::string& rightButton, const std::shared_ptr<UIAlertViewDelegate>& delegate, long messageID);
};
