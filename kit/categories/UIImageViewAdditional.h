#pragma once

#include "platform/graphics/CGGeometry.h"

class UIImageView;

// Tags that make a scroll view keep its vertical (or horizontal) scroll
// indicator visible while its content overflows.
inline constexpr long kAlwaysVisibleVerticalIndicatorTag = 836913;
inline constexpr long kAlwaysVisibleHorizontalIndicatorTag = kAlwaysVisibleVerticalIndicatorTag + 1;

// Whether an alpha change of the image view is to be ignored: a fade to 0 of
// the thin indicator image view of a tagged scroll view whose content is
// taller (wider) than its frame.
bool keepsScrollIndicatorVisible(const UIImageView& imageView, CGFloat alpha);

// Applies the rule above to every image view's alpha change from now on; the
// program does so once, as it starts.
void installKeptScrollIndicators();
