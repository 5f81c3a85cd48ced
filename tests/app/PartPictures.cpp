/*
 * Reads the part on screen and its picture in the bundle, and compares renders on a sparse grid
 * for the app tests.
 */
#include "PartPictures.h"

#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGImage.h"

#include <algorithm>

std::string currentHeader()
{
    auto part = MainManager::center()->currentPart();
    return part ? part->header().value_or("") : std::string();
}

std::vector<std::string> currentPath()
{
    std::vector<std::string> path;
    auto part = MainManager::center()->currentPart();
    // One level is two parents up, container then part; a missing container also ends the walk.
    while (part && Store::getLevelOfPart(part) > 0) {
        path.push_back(part->header().value_or(""));
        auto container = part->parent();
        part = container ? container->parent() : nullptr;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

UIImageRef anteriorPictureOf(const std::string& part)
{
    return UIImage::imageWithContentsOfFile(NSBundle::mainBundle().resourcePath() + "/parts/" + part + "/Anterior.png");
}

int differingPictureSamples(const CGImageRef& a, const CGImageRef& b)
{
    int differing = 0;
    // 56 rows (230 to 835) by 44 columns (80 to 553), so at most 2464 samples differ.
    for (size_t y = 230; y < 840; y += 11) {
        for (size_t x = 80; x < 560; x += 11)
            differing += !(a->pixelAt(x, y) == b->pixelAt(x, y));
    }
    return differing;
}
