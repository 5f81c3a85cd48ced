#pragma once

#include "platform/uikit/UIView.h"

#include <functional>
#include <string>

// The dimming overlay over the main screen while a notes field is typed
// into; a touch on it ends the typing.
class BlackTouchView : public UIView {
public:
    void initWithFrame(CGRect frame) override;
    // Laid over `host` (its bounds), with `front` brought before it.
    void showOnView(UIView* host, UIView* front, std::function<void(const std::string&)> touchBack, std::string tag);
    void close();
    const std::string& Tag() const { return tag_; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;

private:
    std::function<void(const std::string&)> touchBack_;
    std::string tag_;
};
