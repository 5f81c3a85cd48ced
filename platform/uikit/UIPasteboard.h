#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>
#include <string>

// The general pasteboard. It lives in the process; a host that has a
// desktop clipboard mirrors the string into it through the change handler.
class UIPasteboard : public NSObject {
public:
    static const std::shared_ptr<UIPasteboard>& generalPasteboard();

    const std::string& string() const { return string_; }
    void setString(const std::string& text);
    void setChangeHandler(std::function<void(const std::string&)> handler) { changeHandler_ = std::move(handler); }

private:
    std::string string_;
    std::function<void(const std::string&)> changeHandler_;
};
