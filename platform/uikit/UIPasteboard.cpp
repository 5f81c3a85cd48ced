/*
 * Stores one string for the process and passes each new value to the handler, if set.
 */
#include "platform/uikit/UIPasteboard.h"

const std::shared_ptr<UIPasteboard>& UIPasteboard::generalPasteboard()
{
    static const auto shared = alloc_init<UIPasteboard>();
    return shared;
}

void UIPasteboard::setString(const std::string& text)
{
    string_ = text;
    if (changeHandler_)
        changeHandler_(text);
}
