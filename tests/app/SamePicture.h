#pragma once

#include "platform/graphics/UIImage.h"

// The same picture: same size and the same pixels on a sparse grid (every
// 13th pixel in both directions).
bool samePicture(const UIImageRef& a, const UIImageRef& b);
