#pragma once

#include "Solid.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The demo content as the builder plans it: the part tree with its 3D
// solids and views, the pins, media, movies and settings. The content file,
// every picture and the checks are made from this one description.

enum class PartKind {
    Plain,
    Layer,
    ColoredLayer,
    IOMap,
};

// Which in-between frames a view's turn from its main view gets in the bundle.
enum class FrameFolders {
    None,
    Forward, // "F/<main>/<view>_<k>0.png", k = 1 next to the main view
    Reverse, // "F/<view>/<main>_<k>0.png", k = 1 next to the view
};

struct PointSpec {
    std::string infoid;
    int x { 0 };
    int y { 0 };
};

struct MovieSpec {
    std::string title;
    std::string src;
    std::optional<std::string> categories;
    std::string description;
};

struct ViewSpec {
    std::string header;
    std::optional<std::string> title;
    std::optional<std::string> on;
    std::string v;
    bool geometry { false };
    bool betweens { false };
    std::optional<std::string> hint;
    FrameFolders frames { FrameFolders::None };
    std::vector<PointSpec> points;
    std::vector<MovieSpec> movies;
};

struct PartSpec {
    std::string header;
    PartKind kind { PartKind::Plain };
    bool inverse { false };
    std::vector<Solid> solids;
    std::vector<ViewSpec> views;
    std::vector<PartSpec> children;
    bool quarterFrames { true };

    bool isPlain() const { return kind == PartKind::Plain; }
    std::string folder() const;
    ViewSpec* view(std::string const& header);
};

struct InodeSpec {
    std::string id;
    std::string title;
    std::optional<std::string> titleLatin;
    std::optional<std::string> animations;
    std::optional<std::string> engSound;
    std::optional<std::string> latSound;
    std::string description;
};

using Attributes = std::vector<std::pair<std::string, std::string>>;

struct ItemSpec {
    Attributes attributes;
    std::string text;
};

struct SettingGroup {
    std::string name;
    Attributes settings;
};

struct WhiteRect {
    std::string view;
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
};

// A file the content names besides the part pictures.
struct AssetSpec {
    enum class Kind {
        Picture,
        Gif,
        Movie,
        Speech,
    };
    Kind kind { Kind::Picture };
    std::string path;
    int width { 0 };
    int height { 0 };
    double seconds { 0 };
    std::string text; // caption, or the words spoken
    std::string voice; // espeak-ng voice of a spoken name
};

struct DemoContent {
    std::optional<std::string> areaHeader;
    PartSpec root;
    std::vector<InodeSpec> inodes;
    std::vector<std::pair<std::string, std::string>> categories;
    std::vector<ItemSpec> items;
    std::vector<MovieSpec> looseMovies;
    std::vector<SettingGroup> settings;
    std::vector<WhiteRect> quickNavigation;
    std::vector<AssetSpec> assets;
};

// The main demo content (no area) and the area content.
DemoContent makeBodyContent();
DemoContent makeLegContent();
