#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>

// The edit menu. Its commands go to the first responder with the menu as the
// sender, so a responder that also answers selectAll: for a button of its own
// can tell the two apart.
class UIMenuController : public NSObject {
public:
    static const std::shared_ptr<UIMenuController>& sharedMenuController();

    bool isMenuVisible() const { return menuVisible_; }
    void setMenuVisible(bool visible) { menuVisible_ = visible; }

    // The menu's "Select All": selectAll: sent to the first text input.
    // Answers whether a responder took it.
    bool selectAll();

private:
    bool menuVisible_ { false };
};
