#include "AppResources.h"

#include "AppPictures.h"
#include "DemoContent.h"
#include "PartTree.h"
#include "PlistFiles.h"
#include "PngFile.h"
#include "Pose.h"
#include "RayCaster.h"
#include "MovieEncoder.h"
#include "WavFile.h"

#include <cairo.h>

#include <filesystem>
#include <fstream>

namespace {

// The orientation figures of the quick navigation: the root part seen from
// each side, from above and below, and cut, on a transparent ground.
std::string writeOrientationFigure(std::string const& folder, std::string const& name, std::string const& view, PartSpec const& root, PartTree const& tree)
{
    constexpr int width = 207;
    constexpr int height = 272;
    Pose pose = poseTowards("Anterior", view, 1, tree.framingOf(root));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    RayCaster(tree.pictureSolidsOf(root), tree.framingOf(root), pose, width, height)
        .castOnto(reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)), cairo_image_surface_get_stride(surface) / 4);
    cairo_surface_mark_dirty(surface);
    std::string error = writePng((std::filesystem::path(folder) / (name + ".png")).string(), surface);
    cairo_surface_destroy(surface);
    return error;
}

}

namespace {

// Files for the players' tests: a clip with a sound track, a damaged MP4 (the
// first half of a clip: its index, written last, is missing) and a file named
// like a sound that holds text.
std::string writeMediaFixtures(std::string const& folder)
{
    std::filesystem::create_directories(folder);
    if (std::string error = writeMovie(folder + "/clip_with_audio.mp4", "Sound", 160, 210, 10, 2, 440); !error.empty())
        return error;
    std::string whole = folder + "/damaged_source.mp4";
    if (std::string error = writeMovie(whole, "Damaged", 160, 210, 10, 3); !error.empty())
        return error;
    std::filesystem::resize_file(whole, std::filesystem::file_size(whole) / 2);
    std::filesystem::rename(whole, folder + "/damaged.mp4");
    std::ofstream text(folder + "/not_audio.wav");
    text << "This file is text, not sound.\n";
    return text ? std::string() : "cannot write " + folder + "/not_audio.wav";
}

}

std::vector<ResourceJob> appResourceJobs(bool area, PartSpec const& root, PartTree const& tree)
{
    std::vector<ResourceJob> jobs = appPictureJobs();
    struct Figure {
        char const* name;
        char const* view;
    };
    for (auto figure : { Figure { "Anterior", "Anterior" }, Figure { "Lateral", "Lateral" }, Figure { "Medial", "Medial" }, Figure { "Posterior", "Posterior" },
             Figure { "Superior", "Ant. Superior" }, Figure { "Inferior", "Ant. Inferior" }, Figure { "Trans Section", "Ant. Trans Section (Bottom)" },
             Figure { "Cross Section", "Ant. Cross Section (Left)" } }) {
        jobs.push_back([figure, &root, &tree](std::string const& folder) { return writeOrientationFigure(folder, figure.name, figure.view, root, tree); });
    }
    jobs.push_back([](std::string const& folder) { return writeStringsTable(folder); });
    jobs.push_back([](std::string const& folder) { return writeInfoDictionary(folder); });
    // The quiz's answer sounds: a rising pair for right, a falling one for wrong.
    jobs.push_back([](std::string const& folder) { return writeWav(folder + "/Right.wav", toneSequence({ 660, 880 }, 0.12, 22050), 22050); });
    jobs.push_back([](std::string const& folder) { return writeWav(folder + "/Wrong.wav", toneSequence({ 330, 220 }, 0.18, 22050), 22050); });
    if (area)
        jobs.push_back([&root, &tree](std::string const& folder) { return writeFastNavigation(folder, root, tree); });
    jobs.push_back([](std::string const& folder) { return writeMediaFixtures(folder + "/fixtures"); });
    return jobs;
}
