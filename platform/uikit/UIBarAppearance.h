#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"

enum UIBarStyle {
    UIBarStyleDefault = 0,
    UIBarStyleBlack = 1,
    UIBarStyleBlackOpaque = 1,
    UIBarStyleBlackTranslucent = 2,
};

// The look the navigation bar, the tool bar and the search bar share: a
// vertical gradient by style (or from the tint), with a hairline at the
// edge that meets the content.
void drawBarBackground(const CGContextRef& context, CGRect rect, UIBarStyle style, const UIColorRef& tint, bool lineAtBottom);
// The colour of text and bordered buttons on a bar of that style.
UIColorRef barItemTintColor(UIBarStyle style, const UIColorRef& tint);
