/*
 * Draws simple white shapes and saves them as 30 by 30 PNG files for tests that need icon
 * pictures. Both public functions hand a drawing callback to one helper, which opens the image
 * context, sets white paint, runs the callback and encodes the result. The target folder must
 * already exist, since opening a file stream does not create it.
 */
#include "KitTestPictures.h"

#include <cmath>
#include <fstream>
#include <functional>

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace {

void writePicture(const std::string& path, CGSize size, const std::function<void(const CGContextRef&)>& draw)
{
    // Not opaque and at scale 1, so whatever the callback leaves unpainted stays transparent and
    // one unit is one pixel.
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    CGContextRef c = UIGraphicsGetCurrentContext();
    CGContextSetRGBFillColor(c, 1, 1, 1, 1);
    CGContextSetRGBStrokeColor(c, 1, 1, 1, 1);
    CGContextSetLineWidth(c, 3);
    // Must run before the image is taken and the context ended. The callback inherits white and a
    // line width of 3.
    draw(c);
    UIImageRef image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    std::vector<uint8_t> bytes = UIImagePNGRepresentation(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}

std::vector<std::string> writeToolIcons(const std::string& folder)
{
    // Position decides the file name: the first shape becomes tool0.png and the seventh tool6.png.
    // A stroked circle from 5 to 25 reaches 3.5 to 26.5 with its line, still inside the picture.
    const std::function<void(const CGContextRef&)> glyphs[] = {
        [](const CGContextRef& c) { CGContextFillEllipseInRect(c, CGRectMake(5, 5, 20, 20)); },
        [](const CGContextRef& c) { CGContextFillRect(c, CGRectMake(6, 6, 18, 18)); },
        [](const CGContextRef& c) {
            CGContextMoveToPoint(c, 15, 4);
            CGContextAddLineToPoint(c, 27, 26);
            CGContextAddLineToPoint(c, 3, 26);
            CGContextFillPath(c);
        },
        [](const CGContextRef& c) { CGContextStrokeEllipseInRect(c, CGRectMake(5, 5, 20, 20)); },
        [](const CGContextRef& c) { CGContextStrokeRect(c, CGRectMake(6, 6, 18, 18)); },
        [](const CGContextRef& c) {
            CGContextMoveToPoint(c, 5, 25);
            CGContextAddLineToPoint(c, 25, 5);
            CGContextStrokePath(c);
        },
        [](const CGContextRef& c) {
            // Two bars crossing at (15, 15) make a plus.
            CGContextFillRect(c, CGRectMake(4, 13, 22, 4));
            CGContextFillRect(c, CGRectMake(13, 4, 4, 22));
        },
    };
    std::vector<std::string> names;
    for (size_t i = 0; i < std::size(glyphs); ++i) {
        names.push_back("tool" + std::to_string(i) + ".png");
        writePicture(folder + "/" + names.back(), CGSizeMake(30, 30), glyphs[i]);
    }
    return names;
}

void writeHomePicture(const std::string& folder)
{
    writePicture(folder + "/home.png", CGSizeMake(30, 30), [](const CGContextRef& c) {
        CGContextMoveToPoint(c, 15, 4);
        CGContextAddLineToPoint(c, 27, 15);
        CGContextAddLineToPoint(c, 3, 15);
        CGContextFillPath(c);
        // The body starts at y 15, where the roof's base lies, so the two shapes join without a
        // gap.
        CGContextFillRect(c, CGRectMake(7, 15, 16, 11));
    });
}
