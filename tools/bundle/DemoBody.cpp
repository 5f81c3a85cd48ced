/*
 * Builds the content of the whole-body demo: a tree of parts made of ellipsoids, with views, pins,
 * movies, settings and media assets. Each helper returns a finished part by value, and parents
 * take copies, so the tree grows from the innermost part outwards. Views are added before pins and
 * movies, which look them up by header. Later steps reach parts by their position among the
 * children, so the order in which children are added matters. Many entries are deliberate special
 * cases, such as repeated pins and titles.
 */
#include "DemoContent.h"
#include "DemoViews.h"
#include "PinCatalogue.h"

namespace {

Solid skin(Vec3 centre, Vec3 radii) { return { centre, radii, Tissue::Skin, 0 }; }

// Layers repeat the solids of their part in another tissue, a little smaller,
// so that they sit inside the part's outline on every picture.
std::vector<Solid> shell(std::vector<Solid> const& solids, double shrink, Tissue tissue)
{
    // Works on copies, so the part's own solids keep their size. Only the radii shrink while the
    // centres stay: at 0.94 a radius of 9 becomes 8.46 around the same point. Each solid gets its
    // place in the list as legend index, counted from 0.
    std::vector<Solid> layer;
    int index = 0;
    for (auto solid : solids) {
        solid.radii = solid.radii * shrink;
        solid.tissue = tissue;
        solid.legendIndex = index++;
        layer.push_back(solid);
    }
    return layer;
}

PartSpec plainPart(std::string header, std::vector<Solid> solids)
{
    PartSpec part;
    part.header = std::move(header);
    part.solids = std::move(solids);
    part.views = mainViews(true);
    return part;
}

// Differs from plainPart in setting the kind and in passing false to mainViews.
PartSpec layerPart(std::string header, PartKind kind, std::vector<Solid> solids)
{
    PartSpec part;
    part.header = std::move(header);
    part.kind = kind;
    part.solids = std::move(solids);
    part.views = mainViews(false);
    return part;
}

// Six pins on each main view of a level-1 part, ids taken in turn.
void placeLevelOnePins(PartSpec& part, int partIndex)
{
    // Uses the first four views by position, so the main views must stay at the front of the list;
    // further views are appended behind them.
    for (int j = 0; j < 4; ++j) {
        std::vector<std::string> ids;
        // Each part takes 24 numbers in a row and each view six of them: part 1, view 2 gets (1 *
        // 4 + 2) * 6 = 36 up to 41. Four parts use 0 to 95 without overlap.
        for (int p = 0; p < 6; ++p)
            ids.push_back(cycledPinId((partIndex * 4 + j) * 6 + p));
        placePins(part.views[j], ids, partIndex + j);
    }
}

PartSpec headAndNeck()
{
    std::vector<Solid> solids {
        skin({ 0, 166, 0 }, { 9, 11.5, 10 }),
        skin({ 0, 164.5, 9.6 }, { 1.6, 2.6, 2.2 }), // the nose shows which way the figure faces
        skin({ 9.2, 166, -0.5 }, { 1.2, 3, 2 }),
        skin({ -9.2, 166, -0.5 }, { 1.2, 3, 2 }),
        skin({ 0, 149, -0.5 }, { 5.2, 7.5, 5.2 }),
    };
    PartSpec part = plainPart("Head & Neck", solids);
    PartSpec muscle = layerPart("Head & Neck - L2", PartKind::Layer, shell(solids, 0.94, Tissue::Muscle));
    // The bones have solids of their own instead of a shrunken shell, as their shape does not
    // follow the skin.
    std::vector<Solid> skull {
        { { 0, 167, -0.5 }, { 7.6, 9.5, 8.6 }, Tissue::Bone, 0 },
        { { 0, 159, 4.5 }, { 5, 3.2, 4.5 }, Tissue::Bone, 0 },
        { { 0, 149, -2 }, { 2.2, 7.5, 2.2 }, Tissue::Bone, 0 },
    };
    PartSpec bone = layerPart("Head & Neck - L3", PartKind::Layer, skull);
    // The layers are nested, bone inside muscle inside the part. push_back stores a copy, so bone
    // must be added to muscle before muscle is added to the part.
    muscle.children.push_back(bone);
    part.children.push_back(muscle);
    return part;
}

// Adds the children in the order Spine, Chest, nerve layer. makeBodyContent reaches the nerve
// layer as children[2], so a new child belongs at the end.
PartSpec trunk()
{
    PartSpec part = plainPart("Trunk", { skin({ 0, 118, 0 }, { 16.5, 23, 9.5 }) });
    part.children.push_back(plainPart("Spine", { skin({ 0, 122, -8.6 }, { 2.6, 17.5, 2.6 }) }));
    PartSpec chest = plainPart("Chest", { skin({ 0, 127, 7.2 }, { 13, 8, 4.2 }) });
    // The renderer's tests need one part whose extra turns come from reverse folders.
    for (auto header : { "Ant. Superior", "Ant. Cross Section (Left)" }) {
        ViewSpec view = plainView(header, "Anterior", true);
        view.frames = FrameFolders::Reverse;
        // The view is changed first and then copied into the list; later changes to the local
        // would not reach the part.
        chest.views.push_back(view);
    }
    part.children.push_back(chest);
    std::vector<Solid> nerves { { { 0, 118, -6.5 }, { 0.9, 22, 0.9 }, Tissue::Nerve, 0 } };
    // Five pairs of side branches at heights 102, 110, 118, 126 and 134, within the long nerve's
    // span of 96 to 140. A centre at 7.5 with a radius of 7.5 reaches from the middle line out to
    // 15, so left and right branches meet there.
    for (int i = 0; i < 5; ++i) {
        double y = 102 + 8 * i;
        nerves.push_back({ { 7.5, y, -2.5 }, { 7.5, 0.7, 0.7 }, Tissue::Nerve, 0 });
        nerves.push_back({ { -7.5, y, -2.5 }, { 7.5, 0.7, 0.7 }, Tissue::Nerve, 0 });
    }
    part.children.push_back(layerPart("Trunk - L2 Nerves", PartKind::ColoredLayer, nerves));
    return part;
}

PartSpec armAndShoulder()
{
    PartSpec part = plainPart("Arm & Shoulder", {
                                                    skin({ -19.5, 137, 0 }, { 5.5, 5, 5.5 }),
                                                    skin({ -22.5, 120, -0.5 }, { 3.8, 13, 3.8 }),
                                                    skin({ -23.5, 96, 1.5 }, { 3.2, 12, 3.2 }),
                                                    skin({ -24, 79, 3 }, { 2.2, 5, 1.4 }),
                                                });
    // The content file writes this flag as inverse="1".
    part.inverse = true;
    part.children.push_back(plainPart("Shoulder Joint", { { { -20, 141, -2 }, { 4, 4, 4 }, Tissue::Cartilage, 0 } }));
    return part;
}

// The finished part has Knee as its first child and the muscle layer as its second. The muscle
// layer holds the bone layer and then the colored layer, and the bone layer holds the I/O map.
// Pins are placed along these positions, so changing the order would move them to other parts.
PartSpec upperLeg()
{
    std::vector<Solid> thigh { skin({ -9, 66, 0 }, { 7, 17, 7.2 }) };
    PartSpec part = plainPart("Upper Leg", thigh);
    part.inverse = true;

    PartSpec knee = plainPart("Knee", { skin({ -9, 46, 0.5 }, { 5.4, 4.5, 5.4 }) });
    PartSpec patella = plainPart("Patella", { { { -9, 46.5, 5.2 }, { 2.6, 3, 1.3 }, Tissue::Bone, 0 } });
    // Four parts are nested below the knee's outer level here, from Patella to Ridge Tip, and each
    // is completed before it is copied into its parent.
    PartSpec ridge = plainPart("Patella Ridge", { { { -9, 46.5, 6.3 }, { 0.9, 2.2, 0.5 }, Tissue::Bone, 0 } });
    ridge.children.push_back(plainPart("Ridge Tip", { { { -9, 48.2, 6.65 }, { 0.45, 0.5, 0.3 }, Tissue::Cartilage, 0 } }));
    patella.children.push_back(ridge);
    knee.children.push_back(patella);
    PartSpec meniscus = plainPart("Meniscus", { { { -9, 44.5, 0.5 }, { 6, 0.9, 5.9 }, Tissue::Cartilage, 0 } });
    // Missing quarter-turn frames are a case the main screen must survive.
    meniscus.quarterFrames = false;
    knee.children.push_back(meniscus);
    part.children.push_back(knee);

    // The layers cover the knee as well, so the knee's solid is added to a copy of the thigh. Its
    // centre and radii repeat those of the Knee part and should change together with them.
    std::vector<Solid> whole = thigh;
    whole.push_back(skin({ -9, 46, 0.5 }, { 5.4, 4.5, 5.4 }));
    PartSpec muscle = layerPart("Upper Leg - L2", PartKind::Layer, shell(whole, 0.93, Tissue::Muscle));
    ViewSpec superior = plainView("Ant. Superior", "Anterior", false);
    superior.frames = FrameFolders::Forward;
    muscle.views.push_back(superior);
    PartSpec bone = layerPart("Upper Leg - L3", PartKind::Layer,
        { { { -9, 66, 0 }, { 2.4, 17, 2.4 }, Tissue::Bone, 0 }, { { -9, 47.5, 0 }, { 4.6, 3.4, 4 }, Tissue::Bone, 0 }, { { -9, 46.5, 4.6 }, { 2.4, 2.8, 1.2 }, Tissue::Bone, 0 } });
    // Four regions form two columns and two rows: i % 2 picks x = -11.8 or -6.2, and the integer
    // division i / 2 picks y = 74 or 58. The knee region follows with the next free legend index,
    // 4.
    std::vector<Solid> regions;
    for (int i = 0; i < 4; ++i)
        regions.push_back({ { -9 + (i % 2 ? 2.8 : -2.8), 74.0 - (i / 2) * 16, 0 }, { 4.3, 8.2, 6.6 }, Tissue::MapRegion, i });
    regions.push_back({ { -9, 46, 0.5 }, { 5, 4.2, 5 }, Tissue::MapRegion, 4 });
    bone.children.push_back(layerPart("Upper Leg - IO Map", PartKind::IOMap, regions));
    muscle.children.push_back(bone);
    // Three strips side by side at x = -12.6, -9 and -5.4, each with its own legend index.
    std::vector<Solid> colored;
    for (int i = 0; i < 3; ++i)
        colored.push_back({ { -9 + (i - 1) * 3.6, 66, 1.2 }, { 3, 15.5, 5.8 }, Tissue::ColoredMuscle, i });
    muscle.children.push_back(layerPart("Upper Leg - L2 Colored", PartKind::ColoredLayer, colored));
    part.children.push_back(muscle);
    return part;
}

PartSpec pelvisAndLegs()
{
    PartSpec part = plainPart("Pelvis & Legs", {
                                                   skin({ 9, 27, 0 }, { 4.6, 17, 4.6 }),
                                                   skin({ -9, 27, 0 }, { 4.6, 17, 4.6 }),
                                                   skin({ 9, 6, 4 }, { 3.8, 3.2, 8.5 }),
                                                   skin({ -9, 6, 4 }, { 3.8, 3.2, 8.5 }),
                                               });
    // Extra turns and section swipes on a sub-part.
    auto derived = listDerivedViews(true, FrameFolders::Forward);
    // Appended behind the main views, because placeLevelOnePins addresses the first four by
    // position.
    part.views.insert(part.views.end(), derived.begin(), derived.end());
    part.children.push_back(plainPart("Pelvis", { skin({ 0, 91, 0 }, { 16, 9.5, 10.5 }) }));
    part.children.push_back(upperLeg());
    return part;
}

// Fills the root's view list: main views, derived views, two specials, single sections and scans.
// The last lines then look up views by header and dereference the result, so they must follow the
// code that adds those views.
void addBodyViews(PartSpec& body)
{
    body.views = mainViews(true);
    // The root has no parent to be placed on, and the content writer gives it a fixed zoomout
    // without in-betweens.
    for (auto& view : body.views)
        view.betweens = false;
    auto derived = listDerivedViews(true, FrameFolders::Forward);
    body.views.insert(body.views.end(), derived.begin(), derived.end());
    for (auto header : { "Anterior Skin", "Anterior Xray" }) {
        ViewSpec special = plainView(header, "-1", true);
        special.frames = FrameFolders::Forward;
        body.views.push_back(special);
    }
    struct Extra {
        char const* header;
        char const* v;
    };
    for (auto extra : { Extra { "Ant. Trans Section (Top)", "Anterior" }, Extra { "Ant. Trans Section (Bottom 2)", "Anterior" }, Extra { "Lat. Sagittal Section", "Lateral" },
             Extra { "Pos. Coronal Section", "Posterior" }, Extra { "Pos. Trans Section (Middle)", "Posterior" } }) {
        ViewSpec view = plainView(extra.header, extra.v, true);
        view.frames = FrameFolders::Forward;
        body.views.push_back(view);
    }
    for (auto offset : { "L40", "R40", "R80" }) {
        // The header joins the section's name and the offset, as in "Ant. Cross Section (Left)
        // Scan L40". placeBodyPins looks up the R40 scan by this exact text.
        ViewSpec scan = plainView(std::string("Ant. Cross Section (Left) Scan ") + offset, "Ant. Cross Section (Left)+", true);
        body.views.push_back(scan);
    }
    for (auto offset : { "L30", "R30" }) {
        ViewSpec scan = plainView(std::string("Pos. Trans Section (Middle) Scan ") + offset, "Pos. Trans Section (Middle)+", true);
        body.views.push_back(scan);
    }
    body.view("Med. Inferior")->on = "0";
    ViewSpec* defaults = body.view("Lat. Cross Section (Left)");
    // With both values reset, the content file leaves out the title and on attributes of this
    // view.
    defaults->title.reset();
    defaults->on.reset();
    body.view("Anterior")->hint = "swipe;sup;inf;vcut;hcut;";
    body.view("Lateral")->hint = "swipe";
}

// Needs the complete view list from addBodyViews, since each view is found by header and used
// without a check.
void placeBodyPins(PartSpec& body)
{
    // Pin 25 also stands on Trunk "Anterior": the deeper point wins.
    placePins(*body.view("Anterior"), { "1", "2", "3", "4", "5", "6", "7", "25" });
    placePins(*body.view("Lateral"), { "9", "10", "11", "12", "13", "14", "15", "16" }, 1);
    placePins(*body.view("Medial"), { "17", "18", "19", "20", "21", "22", "23", "24" }, 2);
    placePins(*body.view("Posterior"), { "33", "34", "35", "36", "37", "38", "39", "40" }, 3);
    // Near the edges: rejected by both quizzes.
    body.view("Lateral")->points.push_back({ "59", 30, 270 });
    body.view("Medial")->points.push_back({ "60", 220, 60 });
    // A point whose pin information is missing stays indexed under its id.
    body.view("Posterior")->points.push_back({ "999", 160, 330 });
    placePins(*body.view("Ant. Superior"), { "61" }, 4);
    placePins(*body.view("Ant. Cross Section (Left) Scan R40"), { "62" }, 4);
}

void addMovies(PartSpec& body)
{
    // These positions follow the order in which the children are added: Trunk is the body's second
    // child and Upper Leg the second child of Pelvis & Legs.
    PartSpec& trunkPart = body.children[1];
    PartSpec& upper = body.children[3].children[1];
    body.view("Anterior")->movies = {
        { "Movie 2", "movies/mv2.mp4", std::string("1"), "A three second turn of the figure." },
        { "Movie 2b", "movies/mv2.mp4", std::string("1"), "Same file as Movie 2, so it is dropped." },
    };
    body.view("Lateral")->movies = { { "Missing Movie", "movies/missing.mp4", std::string("2"), "Its file is not in the bundle." } };
    trunkPart.view("Anterior")->movies = { { "Movie 9", "movies/mv9.mp4", std::string("2, 3"), "The trunk turning." } };
    trunkPart.view("Lateral")->movies = { { "Movie 9", "movies/mv9b.mp4", std::string("2"), "Same title as another movie, so it is dropped." } };
    // The line breaks and leading spaces belong to the description; the content writer keeps them
    // as they are in element text.
    upper.view("Lateral")->movies = { { "movie 10", "movies/mv10.mp4", std::string("1,2"),
        "The upper leg in motion.\n       The thigh muscles lift the knee.\n The knee straightens again." } };
}

}

// Sets up the tree first, then the regular pins, then single pins that repeat an id elsewhere,
// then the movies, and last the lists outside the tree. The references into children taken on the
// way stay valid because no part is added after the children are assigned.
DemoContent makeBodyContent()
{
    DemoContent content;
    PartSpec& body = content.root;
    body.header = "Body";
    addBodyViews(body);
    body.children = { headAndNeck(), trunk(), armAndShoulder(), pelvisAndLegs() };
    for (int i = 0; i < 4; ++i)
        placeLevelOnePins(body.children[i], i);
    placeBodyPins(body);

    PartSpec& trunkPart = body.children[1];
    // The same pin on Lateral and Medial of one part: the earlier list view wins.
    placePins(*trunkPart.view("Medial"), { "31" }, 9);
    // One title twice on a view: the quiz keeps the first.
    PartSpec& head = body.children[0];
    // Reads an id that placeLevelOnePins put there, so it has to run after the loop above. The id
    // is copied into the argument before the view's points change.
    placePins(*head.view("Lateral"), { head.view("Lateral")->points[0].infoid }, 7);
    // An ordinary point replaces one on a colored layer.
    placePins(*trunkPart.children[2].view("Anterior"), { "57" }, 5);
    // The second place for pin 57, on the Shoulder Joint, which is an ordinary part.
    placePins(*body.children[2].children[0].view("Anterior"), { "57" }, 6);
    PartSpec& pelvis = body.children[3];
    PartSpec& upper = pelvis.children[1];
    // A point on an I/O map never replaces another.
    placePins(*upper.view("Anterior"), { "58" }, 7);
    // This path leads through the muscle and bone layers to the I/O map.
    placePins(*upper.children[1].children[0].children[0].view("Anterior"), { "58" }, 8);
    placePins(*upper.children[0].view("Anterior"), { "41", "42", "43", "44", "45", "46" }, 2);
    placePins(*upper.children[1].view("Anterior"), { "47", "48", "49", "50", "51", "52" }, 3);
    addMovies(body);

    content.inodes = demoInodes();
    content.categories = demoCategories();
    content.items = demoMediaItems();
    content.looseMovies = { { "Loose Movie", "movies/loose.mp4", std::string("1"), "Not under a view, so it cannot be played." } };
    // writeBundles changes the first value of the first group for its "main-reversed" variant, so
    // the order of the settings matters there.
    content.settings = demoSettings(true);
    content.assets = demoMediaAssets();
    using Kind = AssetSpec::Kind;
    // These paths match the src values of the movies above. "movies/missing.mp4" is left out of
    // the list on purpose, as its description says that the bundle does not have it.
    for (AssetSpec movie : { AssetSpec { Kind::Movie, "movies/mv2.mp4", 480, 630, 3, "Movie 2", "" }, AssetSpec { Kind::Movie, "movies/mv9.mp4", 480, 630, 3, "Movie 9", "" },
             AssetSpec { Kind::Movie, "movies/mv9b.mp4", 480, 630, 2, "Movie 9 (second)", "" }, AssetSpec { Kind::Movie, "movies/mv10.mp4", 480, 630, 8, "movie 10", "" },
             AssetSpec { Kind::Movie, "movies/loose.mp4", 480, 630, 2, "Loose Movie", "" } })
        content.assets.push_back(movie);
    return content;
}
