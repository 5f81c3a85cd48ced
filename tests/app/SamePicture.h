#pragma once

#include "platform/graphics/UIImage.h"

// The same picture: same size and the same pixels on a coarse grid.
bool samePicture(const UIImageRef& a, const UIImageRef& b);
