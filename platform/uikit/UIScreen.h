#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGGeometry.h"

#include <memory>

// The phone's screen: 320 x 480 points, or 320 x 568 when the host asks for
// the tall screen, at the host's scale (1 in tests, 2 in the window).
class UIScreen : public NSObject {
public:
    static const std::shared_ptr<UIScreen>& mainScreen();

    CGRect bounds() const { return bounds_; }
    CGFloat scale() const { return scale_; }

    // Set by the host before any view is made.
    void configure(bool tallScreen, CGFloat scale);

private:
    CGRect bounds_ { { 0, 0 }, { 320, 480 } };
    CGFloat scale_ { 1 };
};
