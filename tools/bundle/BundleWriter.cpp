#include "BundleWriter.h"

#include "AppResources.h"
#include "CatalogueSite.h"
#include "DemoContent.h"
#include "ContentXml.h"
#include "MediaFiles.h"
#include "PartTree.h"
#include "PicturePlan.h"
#include "PictureComposer.h"
#include "WorkPool.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct PictureSize {
    int width { 600 };
    int height { 788 };
};

std::string writeText(fs::path const& path, std::string const& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    return file ? "" : "cannot write " + path.string();
}

std::string joined(std::vector<std::string> const& errors)
{
    std::string text;
    for (auto const& error : errors)
        text += (text.empty() ? "" : "; ") + error;
    return text;
}

// Everything of one bundle but its content file: part pictures, media,
// movies, sounds and the app's own resources, written in parallel.
std::string writeBundleFiles(DemoContent const& content, PartTree const& tree, fs::path const& folder, PictureSize size, bool reduced)
{
    auto pictures = planPictures(content.root, tree);
    auto resources = appResourceJobs(content.areaHeader.has_value(), content.root, tree);
    std::size_t assetCount = content.assets.size();
    auto errors = runOnEveryCore(pictures.size() + assetCount + resources.size(), [&](std::size_t index) -> std::string {
        if (index < resources.size())
            return resources[index](folder.string());
        index -= resources.size();
        if (index < assetCount)
            return writeAsset(content.assets[index], folder.string(), reduced);
        index -= assetCount;
        return composePicture(pictures[index], tree, size.width, size.height, folder.string());
    });
    return joined(errors);
}

std::string freshFolder(fs::path const& folder)
{
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    return error ? "cannot create " + folder.string() + ": " + error.message() : "";
}

// A variant that differs from its base only in the content file shares
// every other file with it, as hard links: the full bundles are large.
std::string copyVariant(fs::path const& base, fs::path const& variant, std::string const& xml)
{
    std::string error = freshFolder(variant);
    if (!error.empty())
        return error;
    std::error_code copyError;
    fs::copy(base, variant, fs::copy_options::recursive | fs::copy_options::create_hard_links, copyError);
    if (copyError)
        return "cannot copy " + base.string() + ": " + copyError.message();
    // Unlink first: writing through the link would change the base's file.
    fs::remove(variant / "Velmora.xml", copyError);
    return writeText(variant / "Velmora.xml", xml);
}

// A whole bundle in a fresh folder: its files and its content file.
std::string writeBundle(DemoContent const& content, PartTree const& tree, fs::path const& folder, PictureSize size, bool reduced)
{
    std::string error = freshFolder(folder);
    if (error.empty())
        error = writeBundleFiles(content, tree, folder, size, reduced);
    // The help movies are clips of the turning frames just written.
    if (error.empty())
        error = writeCatalogueSite(folder.string());
    if (error.empty())
        error = writeText(folder / "Velmora.xml", contentXml(content, tree));
    return error;
}

bool wanted(BundleOptions const& options, char const* name, char const* variant)
{
    return options.only.empty() || options.only == name || options.only == variant;
}

}

std::string writeBundles(BundleOptions const& options)
{
    PictureSize size = options.reduced ? PictureSize { 150, 197 } : PictureSize { 600, 788 };
    fs::path output(options.outputFolder);

    if (wanted(options, "main", "main-reversed")) {
        DemoContent body = makeBodyContent();
        PartTree tree(body.root);
        fs::path folder = output / "main";
        std::string error = writeBundle(body, tree, folder, size, options.reduced);
        if (error.empty() && wanted(options, "main-reversed", "main-reversed")) {
            body.settings[0].settings[0].second = "true";
            error = copyVariant(folder, output / "main-reversed", contentXml(body, tree));
        }
        if (!error.empty())
            return error;
    }
    if (wanted(options, "area", "area-quicknav")) {
        DemoContent leg = makeLegContent();
        PartTree tree(leg.root);
        fs::path folder = output / "area";
        std::string error = writeBundle(leg, tree, folder, size, options.reduced);
        if (error.empty() && wanted(options, "area-quicknav", "area-quicknav")) {
            // The second area copy converts whiterects and takes the other
            // branch of the first zoom.
            leg.quickNavigation = { { "Anterior", 40, 20, 156, 270 }, { "Lateral", 50, 20, 136, 270 }, { "Medial", 50, 20, 136, 270 }, { "Posterior", 40, 20, 156, 270 } };
            leg.settings[0].settings[1].second = "false";
            error = copyVariant(folder, output / "area-quicknav", contentXml(leg, tree));
        }
        if (!error.empty())
            return error;
    }
    return {};
}
