/*
 * Draws a small set of rounded boxes as PNG files, writes a strings table beside them and makes
 * their folder the main bundle. The files come first, then the bundle path, then the resets of
 * cached strings, named images and user defaults, so that lookups start from the new folder. These
 * are static settings rather than members, so a fixture must be built before the code that looks
 * up its pictures or texts.
 */
#include "kit/KitFixtureBundle.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace {

struct Picture {
    const char* name;
    CGFloat width, height;
    CGFloat red, green, blue;
    CGFloat radius;
};

void writeBox(const std::string& path, const Picture& p)
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(p.width, p.height), false, 1);
    CGContextRef c = UIGraphicsGetCurrentContext();
    // The half-unit inset keeps a one-unit outline inside the picture: at width 284 the path runs
    // from 0.5 to 283.5 and its outline covers 0 to 284.
    CGContextAddPath(c, CGPathCreateWithRoundedRect(CGRectMake(0.5, 0.5, p.width - 1, p.height - 1), p.radius, p.radius, nullptr));
    CGContextSetRGBFillColor(c, p.red, p.green, p.blue, 1);
    CGContextSetRGBStrokeColor(c, 1, 1, 1, 0.8);
    CGContextDrawPath(c, CGPathDrawingMode::FillStroke);
    UIImageRef image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    std::vector<uint8_t> bytes = UIImagePNGRepresentation(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}

KitFixtureBundle::KitFixtureBundle()
{
    bundle_ = home_.file("Kit.bundle");
    std::filesystem::create_directories(bundle_);
    const Picture pictures[] = {
        { "alert_bg.png", 284, 140, 0.2, 0.24, 0.34, 14 },
        { "cancel_btn.png", 127, 43, 0.5, 0.5, 0.55, 8 },
        { "other_btn.png", 127, 43, 0.35, 0.55, 0.95, 8 },
        { "switchThumb.png", 45, 27, 0.96, 0.96, 0.96, 13 },
        { "switchBlueBg.png", 94, 27, 0.3, 0.55, 0.95, 13 },
        { "switchOffPlain.png", 94, 27, 0.92, 0.92, 0.92, 13 },
    };
    for (const Picture& p : pictures)
        writeBox(bundle_ + "/" + p.name, p);
    writeStrings("en", "\"ON\" = \"ON\";\n\"OFF\" = \"OFF\";\n\"Hints\" = \"Hints\";\n");
    NSBundle::setMainBundlePath(bundle_);
    // The reset inside writeStrings came before the path changed, so the new main bundle gets its
    // own.
    NSBundle::mainBundle().resetLocalizationCache();
    UIImage::clearNamedCache();
    NSUserDefaults::resetStandardUserDefaults();
}

// Replaces the language's whole table, since opening the stream truncates the file.
void KitFixtureBundle::writeStrings(const std::string& language, const std::string& text) const
{
    std::filesystem::create_directories(bundle_ + "/" + language + ".lproj");
    std::ofstream(bundle_ + "/" + language + ".lproj/Localizable.strings") << text;
    NSBundle::mainBundle().resetLocalizationCache();
}
