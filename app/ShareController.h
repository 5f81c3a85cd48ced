#pragma once

#include "platform/graphics/UIImage.h"

// The picture the share sheet hands on: what the main screen shows of the
// organ, at two thirds of its size, captioned with the application's name.
class ShareController {
public:
    // Nil when no bitmap could be made.
    static UIImageRef imageForShare();
    static constexpr CGFloat kShareReduction = 1.5;
};
