/*
 * Turns one asset description into a file below the bundle folder. writeAsset makes the folder and
 * picks the writer by kind; pictures are drawn here with cairo, while gifs, movies and speech go
 * to their own writers. The writer's error text is passed back unchanged.
 */
#include "MediaFiles.h"

#include "DemoContent.h"
#include "GifFile.h"
#include "MovieEncoder.h"
#include "PngFile.h"
#include "SpeechFile.h"
#include "TextDrawing.h"

#include <cairo.h>

#include <filesystem>

namespace {

// A media picture: one page per 298 points of width, each page numbered,
// so two- and four-page media show their paging.
std::string writeMediaPicture(std::string const& path, AssetSpec const& asset)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, asset.width, asset.height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 0.93, 0.92, 0.88);
    cairo_paint(cairo);
    // Only a landscape picture at least 596 wide is split: 596 gives two pages and 1192 gives
    // four. The division rounds down, so 800 gives two pages, each 400 wide.
    int pages = asset.width >= 596 && asset.height < asset.width ? asset.width / 298 : 1;
    double pageWidth = static_cast<double>(asset.width) / pages;
    // Text scales with the shorter side of a page but never drops below 8.
    double size = std::max(8.0, std::min(pageWidth, static_cast<double>(asset.height)) / 14);
    for (int page = 0; page < pages; ++page) {
        double x = page * pageWidth;
        // The colour shifts with the page, from (0.25, 0.4, 0.65) on the first to (0.7, 0.4, 0.35)
        // on the fourth.
        cairo_set_source_rgb(cairo, 0.25 + 0.15 * page, 0.4, 0.65 - 0.1 * page);
        cairo_rectangle(cairo, x + 4, 4, pageWidth - 8, asset.height - 8);
        cairo_set_line_width(cairo, 3);
        cairo_stroke(cairo);
        cairo_arc(cairo, x + pageWidth / 2, asset.height * 0.55, std::min(pageWidth, static_cast<double>(asset.height)) * 0.22, 0, 6.2832);
        cairo_fill(cairo);
        cairo_set_source_rgb(cairo, 0.1, 0.1, 0.1);
        drawCentredText(cairo, asset.text, x + pageWidth / 2, asset.height * 0.15, size, true);
        if (pages > 1)
            drawCentredText(cairo, "Page " + std::to_string(page + 1) + " of " + std::to_string(pages), x + pageWidth / 2, asset.height * 0.9, size * 0.8, false);
    }
    cairo_destroy(cairo);
    std::string error = writePng(path, surface);
    // The surface must outlive writePng, which takes its pixels from it.
    cairo_surface_destroy(surface);
    return error;
}

}

std::string writeAsset(AssetSpec const& asset, std::string const& bundleFolder, bool reduced)
{
    std::filesystem::path path = std::filesystem::path(bundleFolder) / asset.path;
    std::error_code error;
    // The error_code form does not throw, and a folder that already exists is no error.
    std::filesystem::create_directories(path.parent_path(), error);
    switch (asset.kind) {
    case AssetSpec::Kind::Picture:
        return writeMediaPicture(path.string(), asset);
    case AssetSpec::Kind::Gif:
        return writeGif(path.string(), asset.width, asset.height);
    case AssetSpec::Kind::Movie:
        // The reduced bundles keep each clip's length (short clips loop) but
        // not its size.
        return reduced ? writeMovie(path.string(), asset.text, asset.width / 3, asset.height / 3, 10, asset.seconds)
                       : writeMovie(path.string(), asset.text, asset.width, asset.height, 15, asset.seconds);
    case AssetSpec::Kind::Speech:
        return writeSpeech(path.string(), asset.text, asset.voice);
    }
    // Reached only when kind holds a value outside the enum's named ones.
    return "unknown asset " + asset.path;
}
