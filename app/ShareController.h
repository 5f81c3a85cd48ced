#pragma once

#include "platform/graphics/UIImage.h"

#include <string>

struct UIActivitySaveResult;

// The picture the share sheet hands on: what the main screen shows of the
// organ, at two thirds of its size, captioned with the application's name.
class ShareController {
public:
    // Nil when no bitmap could be made.
    static UIImageRef imageForShare();
    // After the share sheet's save: an alert says where the picture went, or
    // that it could not be saved and, when a file could not be written, why;
    // and names a caption left behind that could not be removed.
    static void showSaveResult(const UIActivitySaveResult& result);
    static constexpr CGFloat kShareReduction = 1.5;
};
