#pragma once

#include <cstdint>

// Layout constants set once when the store is made, from the screen height.
struct ScreenGeometry {
    int16_t viewWidth { 320 };
    int16_t viewHeight { 480 };
    float contentScaleX { 2.0f / 3.0f };
    float contentScaleY { 2.0f / 3.0f };
    double legendOffsetX { -30 };
    double legendOffsetY { -320 };

    // The constants of a screen of that height in points: 568 is the tall
    // screen, any other height gets the 480-point column.
    static ScreenGeometry forScreenHeight(double height);
};

extern ScreenGeometry screenGeometry;
