/*
 * Builds the leg area's content as a tree of parts, then adds its pins, categories, items,
 * settings and assets. levelPart makes one part with its four main views and, on the level chain,
 * their pins; makeLegContent nests these parts and gives the root extra views and a movie.
 * Children are stored as copies, so a part must be complete before it is pushed into its parent.
 */
#include "DemoContent.h"
#include "DemoViews.h"
#include "PinCatalogue.h"

namespace {

// Scales the radii but not the centres, so a shrunk layer keeps its place: at 0.93 the first
// solid's radius of 7 becomes 6.51 around the same centre.
std::vector<Solid> legSolids(Tissue tissue, double shrink)
{
    std::vector<Solid> solids {
        { { 0, 66, 0 }, { 7, 17, 7.2 }, tissue, 0 },
        { { 0, 46, 0.5 }, { 5.4, 4.5, 5.4 }, tissue, 1 },
        { { 0, 27, 0 }, { 4.6, 17, 4.6 }, tissue, 2 },
        { { 0, 6, 4 }, { 3.8, 3.2, 8.5 }, tissue, 3 },
    };
    for (auto& solid : solids)
        solid.radii = solid.radii * shrink;
    return solids;
}

// A part of the area content. `levelIndex` >= 0 puts it on the level chain
// (Leg 0, its layers 1..3), with pins on its main views; the sub-parts Thigh
// and Calf (index -1) instead carry geometry placing them in the Leg.
PartSpec levelPart(std::string header, PartKind kind, std::vector<Solid> solids, int levelIndex)
{
    PartSpec part;
    part.header = std::move(header);
    part.kind = kind;
    part.solids = std::move(solids);
    // The map and the coloured layer also pass index -1, but their kind keeps geometry off.
    part.views = mainViews(kind == PartKind::Plain && levelIndex < 0);
    if (levelIndex >= 0) {
        // Six to eight pins on each main view of every level.
        for (int j = 0; j < 4; ++j) {
            // Each view has its own block of eight positions, which a count of at most eight
            // cannot overrun. Level 2, view 1 gets 6 + 3 % 3 = 6 pins, from positions 72 to 77.
            std::vector<std::string> ids;
            int count = 6 + (j + levelIndex) % 3;
            for (int p = 0; p < count; ++p)
                ids.push_back(cycledPinId((levelIndex * 4 + j) * 8 + p));
            placePins(part.views[j], ids, levelIndex + j);
        }
    }
    return part;
}

}

DemoContent makeLegContent()
{
    DemoContent content;
    content.areaHeader = "Velmora";
    PartSpec& leg = content.root;
    // The root itself holds two of the four leg solids; the other two belong to its Thigh and Calf
    // children.
    leg = levelPart("Leg", PartKind::Plain, { { { 0, 46, 0.5 }, { 5.4, 4.5, 5.4 }, Tissue::Skin, 0 }, { { 0, 6, 4 }, { 3.8, 3.2, 8.5 }, Tissue::Skin, 0 } }, 0);
    // Index 0 made levelPart leave geometry off, so the root's main views get it here.
    for (auto& view : leg.views) {
        view.geometry = true;
        view.betweens = false;
    }
    for (auto header : { "Ant. Superior", "Lat. Superior", "Pos. Superior", "Med. Superior", "Ant. Inferior", "Lat. Inferior", "Pos. Inferior", "Med. Inferior" }) {
        ViewSpec view = plainView(header, "", true);
        view.v = mainViewOf(view);
        view.frames = FrameFolders::Forward;
        leg.views.push_back(view);
    }
    // The level chain is the first child of each part's children.
    PartSpec muscle = levelPart("Leg - L2", PartKind::Layer, legSolids(Tissue::Muscle, 0.93), 1);
    PartSpec bone = levelPart("Leg - L3", PartKind::Layer,
        { { { 0, 66, 0 }, { 2.4, 17, 2.4 }, Tissue::Bone, 0 }, { { 0, 47.5, 0 }, { 4.6, 3.4, 4 }, Tissue::Bone, 0 }, { { 1.6, 27, 0 }, { 1.8, 17, 1.8 }, Tissue::Bone, 0 },
            { { -2.2, 27, -0.5 }, { 1.1, 16, 1.1 }, Tissue::Bone, 0 }, { { 0, 6, 3 }, { 3, 2.4, 7 }, Tissue::Bone, 0 } },
        2);
    std::vector<Solid> nerves { { { 0, 50, -3 }, { 0.9, 38, 0.9 }, Tissue::Nerve, 0 } };
    // The sides alternate while the height falls by 18: x -2.5 at y 80, 2.5 at 62, -2.5 at 44, 2.5
    // at 26.
    for (int i = 0; i < 4; ++i)
        nerves.push_back({ { (i % 2 ? 2.5 : -2.5), 80.0 - 18 * i, -1.5 }, { 2.6, 0.6, 0.6 }, Tissue::Nerve, 0 });
    PartSpec nerve = levelPart("Leg - L4", PartKind::Layer, nerves, 3);
    PartSpec map = levelPart("Leg - IO Map", PartKind::IOMap, legSolids(Tissue::MapRegion, 0.93), -1);
    // Linked from the deepest part upwards, since a later change to nerve would not reach the copy
    // inside bone.
    nerve.children.push_back(map);
    bone.children.push_back(nerve);
    muscle.children.push_back(bone);
    muscle.children.push_back(levelPart("Leg - L2 Colored", PartKind::ColoredLayer, legSolids(Tissue::ColoredMuscle, 0.95), -1));
    leg.children.push_back(muscle);
    leg.children.push_back(levelPart("Thigh", PartKind::Plain, { { { 0, 66, 0 }, { 7, 17, 7.2 }, Tissue::Skin, 0 } }, -1));
    leg.children.push_back(levelPart("Calf", PartKind::Plain, { { { 0, 27, 0 }, { 4.6, 17, 4.6 }, Tissue::Skin, 0 } }, -1));
    // The lookup cannot return null here, because levelPart gave the root an Anterior view.
    leg.view("Anterior")->movies = { { "Movie 2", "movies/mv2.mp4", std::string("1"), "A three second turn of the figure." } };

    content.inodes = demoInodes();
    content.categories = demoCategories();
    content.items = demoMediaItems();
    content.settings = demoSettings(true);
    content.assets = demoMediaAssets();
    // The path must equal the src of the movie on the Anterior view, or that movie names a file
    // this list does not provide.
    content.assets.push_back({ AssetSpec::Kind::Movie, "movies/mv2.mp4", 480, 630, 3, "Movie 2", "" });
    return content;
}
