#pragma once

#include "platform/graphics/UIImage.h"

#include <string>

// The picture the share sheet hands on: what the main screen shows of the
// organ, at two thirds of its size, captioned with the application's name.
class ShareController {
public:
    // Nil when no bitmap could be made.
    static UIImageRef imageForShare();
    // After the share sheet's save: an alert says where the picture went
    // (`savedPath`), or that it could not be saved, and why when its caption
    // could not be (`captionFailure`, the system's words).
    static void showSaveResult(bool saved, const std::string& savedPath, const std::string& captionFailure);
    static constexpr CGFloat kShareReduction = 1.5;
};
