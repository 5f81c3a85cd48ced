#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"

#include <memory>
#include <string>

// The small white spinner a notes button shows while its request is out,
// with the caption padded by trailing spaces so the text stands clear of it.
// One rule for every notes form, so a form's busy state reads the same way:
// the spinner exists exactly while the request is pending.
class ButtonSpinner {
public:
    // A spinner scaled to 0.75, centred at `center` inside `button`.
    static std::shared_ptr<UIActivityIndicatorView> startAt(UIButton& button, CGPoint center, const std::string& busyCaption);
    // A spinner of that frame inside `button`.
    static std::shared_ptr<UIActivityIndicatorView> startInFrame(UIButton& button, CGRect frame, const std::string& busyCaption);
    // Stops and removes the spinner (when there is one), forgets it and gives
    // the button its caption back.
    static void stop(std::shared_ptr<UIActivityIndicatorView>& spinner, UIButton& button, const std::string& caption);
};
