/*
 * Compares two images' sizes, then sampled pixels up to the first mismatch.
 */
#include "SamePicture.h"

#include "platform/graphics/CGImage.h"

bool samePicture(const UIImageRef& a, const UIImageRef& b)
{
    // Two null pictures do not match either.
    if (!a || !b)
        return false;
    auto& ia = *a->CGImage();
    auto& ib = *b->CGImage();
    if (ia.width() != ib.width() || ia.height() != ib.height())
        return false;
    // Equal sizes let the bounds of ia serve ib too.
    for (size_t y = 0; y < ia.height(); y += 13) {
        for (size_t x = 0; x < ia.width(); x += 13) {
            if (!(ia.pixelAt(x, y) == ib.pixelAt(x, y)))
                return false;
        }
    }
    return true;
}
