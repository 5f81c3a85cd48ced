/*
 * Makes help movies and a small static site out of a bundle's part pictures. The turning frames of
 * up to three part folders become clips under "help/", the spin clip is copied beside the pages,
 * and then the feed, icons and pages are written. The part pictures must be on disk before the
 * call, since folders without frames are passed over. Errors travel as text with "" for success,
 * and the first one found is returned.
 */
#include "CatalogueSite.h"

#include "MovieEncoder.h"
#include "PngFile.h"
#include "TextDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int clipFramesPerSecond = 8;

// The turning frames of one part, round its main views: each view's picture
// and the in-between frames towards the next view when the bundle has them.
std::vector<fs::path> turnOf(fs::path const& part)
{
    // Anterior stands at both ends so that the last leg, from Medial, has a target. The loop stops
    // one short of the end, so the closing entry only names in-between frames and its own picture
    // is not added twice.
    std::vector<std::string> views { "Anterior", "Lateral", "Posterior", "Medial", "Anterior" };
    std::vector<fs::path> frames;
    for (size_t i = 0; i + 1 < views.size(); ++i) {
        if (fs::exists(part / (views[i] + ".png")))
            frames.push_back(part / (views[i] + ".png"));
        for (int k = 1; k <= 8; ++k) {
            // For i = 0 the names run from "Anterior/Lateral_10.png" to "Anterior/Lateral_80.png"
            // inside the part's folder.
            fs::path between = part / views[i] / (views[i + 1] + "_" + std::to_string(k) + "0.png");
            if (fs::exists(between))
                frames.push_back(between);
        }
    }
    return frames;
}

std::string writeClip(fs::path const& path, std::vector<fs::path> const& frames)
{
    // The size is taken from the first frame, so an empty list has to be turned away before
    // front() is called.
    if (frames.empty())
        return "no frames for " + path.string();
    cairo_surface_t* first = cairo_image_surface_create_from_png(frames.front().c_str());
    // Clearing the lowest bit rounds down to an even size: 197 becomes 196. A picture that cannot
    // be loaded reports a size of 0 and ends in the error below.
    int width = cairo_image_surface_get_width(first) & ~1;
    int height = cairo_image_surface_get_height(first) & ~1;
    cairo_surface_destroy(first);
    if (width <= 0 || height <= 0)
        return "cannot read " + frames.front().string();
    fs::create_directories(path.parent_path());
    return writeMovieFrames(path.string(), width, height, clipFramesPerSecond, static_cast<int>(frames.size()), [&](cairo_surface_t* surface, int index) {
        cairo_surface_t* picture = cairo_image_surface_create_from_png(frames[index].c_str());
        cairo_t* cr = cairo_create(surface);
        // Black shows wherever a picture is transparent or smaller than the movie; a larger
        // picture is cut off at the right and bottom.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(picture);
    });
}

std::string writeIcon(fs::path const& path, std::string const& name, double red, double green, double blue)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 208);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    drawCentredText(cr, name, 160, 104, 34, true);
    cairo_destroy(cr);
    std::string error = writePng(path.string(), surface);
    cairo_surface_destroy(surface);
    return error;
}

std::string writeText(fs::path const& path, std::string const& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    return file ? "" : "cannot write " + path.string();
}

// The help entries name their clips by relative path, so "spin", "zoom" and "layers" here must
// stay the same as the clip names in writeCatalogueSite. Page and icon links are absolute and
// start with the site address.
std::string feed()
{
    std::string site = catalogueSiteAddress;
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<catalogue>
  <nova_products>
    <product id="knee"><alert></alert><url>)" + site + R"(/pages/knee.html</url><icon_url>)" + site + R"(/icons/knee.png</icon_url>
      <content_url></content_url><system_name>Knee</system_name><price><discount></discount><full></full></price></product>
    <product id="heart"><alert></alert><url>https://store.example.invalid/app/heart-atlas</url><icon_url>)" + site + R"(/icons/heart.png</icon_url></product>
  </nova_products>
  <avialable>
    <product id="spine"><alert>Spine Atlas is coming soon.</alert><url></url><icon_url>)" + site + R"(/icons/spine.png</icon_url></product>
  </avialable>
  <help>
    <language lang="en">
      <section name="Getting started"><file newname="Spin the organ" url="help/spin.mp4" from="0"/><file newname="Turn a part round" url="help/zoom.mp4" from="1.5"/></section>
      <section name="Parts and layers"><file newname="Walk down into the layers" url="help/layers.mp4" from="0"/></section>
    </language>
    <language lang="fr">
      <section name="Premiers pas"><file newname="Tourner l&apos;organe" url="help/spin.mp4" from="0"/></section>
    </language>
    <language lang="de">
      <section name="Erste Schritte"><file newname="Das Organ drehen" url="help/spin.mp4" from="0"/></section>
    </language>
  </help>
  <memwarning title="Low memory" url=")" + site + R"(/pages/memory.html"/>
</catalogue>
)";
}

// Title and body go in as they are, so callers pass text that is already valid HTML.
std::string page(std::string const& title, std::string const& body)
{
    return "<html><head><title>" + title + "</title></head><body style=\"background:#fff;font-family:sans-serif\"><h1>" + title + "</h1>" + body + "</body></html>\n";
}

} // namespace

std::string writeCatalogueSite(std::string const& bundleFolder)
{
    fs::path bundle(bundleFolder);
    std::vector<fs::path> parts;
    if (fs::exists(bundle / "parts")) {
        for (auto const& entry : fs::directory_iterator(bundle / "parts")) {
            if (entry.is_directory() && !turnOf(entry.path()).empty())
                parts.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting makes the choice of parts by position
    // repeatable.
    std::sort(parts.begin(), parts.end());
    if (parts.empty())
        return "no part pictures for the help movies in " + bundleFolder;
    // The positions are capped at the last part: with two parts "zoom" and "layers" both show the
    // second, and with one part all three clips show the same turn.
    std::vector<std::pair<std::string, fs::path>> clips { { "spin", parts[0] }, { "zoom", parts[std::min<size_t>(1, parts.size() - 1)] }, { "layers", parts[std::min<size_t>(2, parts.size() - 1)] } };
    for (auto const& [name, part] : clips) {
        std::string error = writeClip(bundle / "help" / (name + ".mp4"), turnOf(part));
        if (!error.empty())
            return error;
    }

    fs::path site = bundle / "site";
    fs::create_directories(site / "icons");
    fs::create_directories(site / "pages");
    std::error_code copyError;
    fs::copy_file(bundle / "help" / "spin.mp4", site / "pages" / "tour.mp4", fs::copy_options::overwrite_existing, copyError);
    if (copyError)
        return "cannot copy the tour movie: " + copyError.message();
    // All six files are attempted before any result is looked at; the loop below then returns the
    // first error in list order.
    std::vector<std::string> errors {
        writeText(site / "apps.xml", feed()),
        writeIcon(site / "icons" / "knee.png", "Knee Atlas", 0.16, 0.42, 0.62),
        writeIcon(site / "icons" / "heart.png", "Heart Atlas", 0.62, 0.18, 0.2),
        writeIcon(site / "icons" / "spine.png", "Spine Atlas", 0.3, 0.5, 0.25),
        writeText(site / "pages" / "knee.html", page("Knee Atlas", "<p>The knee from every side, layer by layer: bones, ligaments, menisci and muscles.</p><p><a href=\"tour.mp4\">Watch the tour</a></p>")),
        writeText(site / "pages" / "memory.html", page("Low memory", "<p>Close other programs to give the atlas more memory.</p>")),
    };
    for (auto const& error : errors) {
        if (!error.empty())
            return error;
    }
    return {};
}
