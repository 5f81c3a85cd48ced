// The demo content holds what the tests of the atlas rely on: the part
// tree, views, pins, media, movies and settings of the demo content set, and
// geometry that is usable (hit areas apart and inside the picture).
#include "BundleLocations.h"
#include "ContentDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string, not an error; the comparison of full and
// reduced bundles relies on that.
std::string readFile(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Gives the first match in document order, or null when no part has that header. The root passed
// in is not itself a candidate.
ContentElement const* partNamed(ContentElement const& root, std::string const& header)
{
    for (auto const* part : root.descendants("part"))
        if (part->attribute("header") == header)
            return part;
    return nullptr;
}

// Passes a null part through as null, so it can be chained directly onto partNamed. A part that is
// not null must have a views element.
ContentElement const* viewOf(ContentElement const* part, std::string const& header)
{
    if (!part)
        return nullptr;
    for (auto const* view : part->child("views")->childrenNamed("view"))
        if (view->attribute("header") == header)
            return view;
    return nullptr;
}

// Keeps document order and repeated ids, so callers can count a pin placed twice. A missing part,
// view or points element gives an empty list, which makes the checks on it fail without a crash.
std::vector<std::string> pinIdsOn(ContentElement const* part, std::string const& view)
{
    std::vector<std::string> ids;
    auto const* element = viewOf(part, view);
    if (element && element->child("points"))
        for (auto const* point : element->child("points")->childrenNamed("point"))
            ids.push_back(point->attribute("infoid"));
    return ids;
}

// Counts only the ancestors named "part" and passes over the "parts" elements between them: Body
// has depth 0, and a part directly in Body's parts element has depth 1.
int depthOf(ContentElement const* part)
{
    int depth = 0;
    for (auto const* up = part->parent; up; up = up->parent)
        depth += up->name == "part";
    return depth;
}

// Searches the groups below settingsIOS and keeps overwriting the value, so the last match in the
// file wins. The quicknavigation group is left out, and a name that is not found gives an empty
// string.
std::string setting(ContentElement const& root, std::string const& name)
{
    std::string value;
    for (auto const& group : root.child("settings")->child("settingsIOS")->children)
        for (auto const& element : group->children)
            if (element->name == name && group->name != "quicknavigation")
                value = element->text;
    return value;
}

struct Rect {
    double x, y, width, height;
};

// atof gives 0 for an attribute that is missing or not a number, so a hit area without a width
// shows up as an empty rectangle and fails the size check.
Rect rectOf(ContentElement const* element)
{
    return { std::atof(element->attribute("x").c_str()), std::atof(element->attribute("y").c_str()), std::atof(element->attribute("width").c_str()),
        std::atof(element->attribute("height").c_str()) };
}

// Reads both reduced bundles afresh for each test. If one is missing, readContentFile throws in
// SetUp and the test fails before its body runs.
class DemoContent : public testing::Test {
protected:
    void SetUp() override
    {
        m_main = readContentFile(bundleFolder("reduced", "main"));
        m_area = readContentFile(bundleFolder("reduced", "area"));
    }

    std::unique_ptr<ContentElement> m_main;
    std::unique_ptr<ContentElement> m_area;
};

TEST_F(DemoContent, MainPartTreeHasTheTwentyTwoPartsInDocumentOrder)
{
    ASSERT_EQ(m_main->name, "root");
    EXPECT_FALSE(m_main->has("header")) << "the main content has no area";
    // Fatal on a mismatch, because the next line takes the first child of this element as the
    // body.
    ASSERT_EQ(m_main->children.front()->name, "skeleton");
    auto const& body = m_main->children.front()->children.front();
    EXPECT_EQ(body->attribute("header"), "Body");
    std::vector<std::string> headers;
    for (auto const* part : m_main->descendants("part"))
        headers.push_back(part->attribute("header"));
    // descendants lists a part before the parts inside it, so this sequence fixes the order as
    // well as the set of headers. It does not fix how deep each part lies.
    std::vector<std::string> expected { "Body", "Head & Neck", "Head & Neck - L2", "Head & Neck - L3", "Trunk", "Spine", "Chest", "Trunk - L2 Nerves",
        "Arm & Shoulder", "Shoulder Joint", "Pelvis & Legs", "Pelvis", "Upper Leg", "Knee", "Patella", "Patella Ridge", "Ridge Tip", "Meniscus",
        "Upper Leg - L2", "Upper Leg - L3", "Upper Leg - IO Map", "Upper Leg - L2 Colored" };
    EXPECT_EQ(headers, expected);
    for (auto const* part : m_main->descendants("part")) {
        std::string header = part->attribute("header");
        // Picks the plain layer parts: "Head & Neck - L2" counts, while "Trunk - L2 Nerves" and
        // "Upper Leg - L2 Colored" contain " - L" too but are ruled out by their last word. "Upper
        // Leg - IO Map" fails the first condition already.
        bool layer = header.find(" - L") != std::string::npos && header.find("Colored") == std::string::npos && header.find("Nerves") == std::string::npos;
        if (layer) {
            EXPECT_NE(part->child("parts"), nullptr) << header << " needs a parts element for the reversal";
        }
    }
    EXPECT_EQ(partNamed(*m_main, "Arm & Shoulder")->attribute("inverse"), "1");
    EXPECT_EQ(partNamed(*m_main, "Upper Leg")->attribute("inverse"), "1");
}

TEST_F(DemoContent, BodyViewsCoverFixedExtraAndScanViews)
{
    auto views = partNamed(*m_main, "Body")->child("views")->childrenNamed("view");
    EXPECT_EQ(views.size(), 32u);
    int scans = 0;
    for (auto const* view : views) {
        std::string header = view->attribute("header");
        EXPECT_TRUE(view->has("v")) << header;
        if (header.find("Scan") != std::string::npos) {
            ++scans;
            EXPECT_EQ(view->attribute("v").back(), '+') << header;
        }
        // Stops the test here when there is no record, since the next line dereferences it.
        ASSERT_NE(view->child("zoomout"), nullptr) << header;
        EXPECT_EQ(view->child("zoomout")->attribute("scale"), "100") << "the root's identity record on " << header;
    }
    EXPECT_EQ(scans, 5);
    EXPECT_EQ(viewOf(partNamed(*m_main, "Body"), "Med. Inferior")->attribute("on"), "0");
    // This view leaves out both title and on, so the content has a case where a reader must fall
    // back on its own defaults. The view checked just above switches itself off explicitly.
    auto const* defaults = viewOf(partNamed(*m_main, "Body"), "Lat. Cross Section (Left)");
    EXPECT_FALSE(defaults->has("title"));
    EXPECT_FALSE(defaults->has("on"));
    // The two hints cover both spellings of a list: several entries with a semicolon after the
    // last one, and a single entry with none.
    EXPECT_EQ(viewOf(partNamed(*m_main, "Body"), "Anterior")->child("hint")->text, "swipe;sup;inf;vcut;hcut;");
    EXPECT_EQ(viewOf(partNamed(*m_main, "Body"), "Lateral")->child("hint")->text, "swipe");
    EXPECT_EQ(partNamed(*m_main, "Pelvis & Legs")->child("views")->childrenNamed("view").size(), 20u);
    EXPECT_NE(viewOf(partNamed(*m_main, "Upper Leg - L2"), "Ant. Superior"), nullptr);
}

// For each part with sub-parts, gathers the hit areas of all its direct children under the view
// they belong to, then checks each area against the picture's bounds and against the others of the
// same view. Areas on different views never meet on one picture, so they are not compared.
TEST_F(DemoContent, SubPartGeometryKeepsHitAreasApartAndInsideTheParentPicture)
{
    int checkedViews = 0;
    for (auto const* parent : m_main->descendants("part")) {
        auto const* parts = parent->child("parts");
        if (!parts)
            continue;
        // view header (or "view#n" for an in-between step) -> the children's hit areas
        std::map<std::string, std::vector<std::pair<std::string, Rect>>> areas;
        for (auto const* child : parts->childrenNamed("part")) {
            for (auto const* view : child->child("views")->childrenNamed("view")) {
                std::string key = view->attribute("header");
                // A missing scale reads as 0 and fails here as well.
                if (auto const* zoom = view->child("zoomout")) {
                    EXPECT_GT(std::atof(zoom->attribute("scale").c_str()), 0) << child->attribute("header") << " " << key;
                }
                if (auto const* hit = view->child("hitarea"))
                    areas[key].push_back({ child->attribute("header"), rectOf(hit) });
                if (auto const* betweens = view->child("betweens")) {
                    EXPECT_EQ(betweens->childrenNamed("zoomout").size(), 8u);
                    // Each in-between step gets a key of its own. A hit area with n 3 below the
                    // view "Anterior" goes to "Anterior#3" and is compared only with the other
                    // children's areas for that same step.
                    for (auto const* hit : betweens->childrenNamed("hitarea"))
                        areas[key + "#" + hit->attribute("n")].push_back({ child->attribute("header"), rectOf(hit) });
                }
            }
        }
        for (auto const& [view, list] : areas) {
            ++checkedViews;
            for (std::size_t i = 0; i < list.size(); ++i) {
                Rect a = list[i].second;
                // The 0.001 leaves room for rounding in the written decimals. An area at x 400
                // with width 80 ends at 480 and passes; with width 81 it ends at 481 and fails.
                EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= 480.001 && a.y + a.height <= 630.001 && a.width > 0 && a.height > 0)
                    << list[i].first << " on " << view;
                // Starting after i compares each pair once and never an area with itself.
                for (std::size_t j = i + 1; j < list.size(); ++j) {
                    Rect b = list[j].second;
                    // Two rectangles are apart when one ends before the other begins on at least
                    // one axis. Touching edges count as apart: an area from x 0 to 100 and one
                    // starting at x 100 pass, whatever their y.
                    bool apart = a.x + a.width <= b.x + 0.001 || b.x + b.width <= a.x + 0.001 || a.y + a.height <= b.y + 0.001 || b.y + b.height <= a.y + 0.001;
                    EXPECT_TRUE(apart) << list[i].first << " and " << list[j].first << " overlap on " << view;
                }
            }
        }
    }
    // Without this the test would also pass if the loops found no hit areas at all.
    EXPECT_GT(checkedViews, 100);
}

// On the root picture the buttons are those of the level-2 parts, placed
// through their level-1 parent's zoom record: they must not overlap either.
TEST_F(DemoContent, GrandchildButtonsOnTheRootPictureStayApart)
{
    auto const* body = partNamed(*m_main, "Body");
    for (auto view : { "Anterior", "Lateral", "Medial", "Posterior" }) {
        std::vector<std::pair<std::string, Rect>> buttons;
        for (auto const* levelOne : body->child("parts")->childrenNamed("part")) {
            auto const* zoom = viewOf(levelOne, view)->child("zoomout");
            double x = std::atof(zoom->attribute("x").c_str()), y = std::atof(zoom->attribute("y").c_str());
            // The scale is a percentage. With a record of x 100 and scale 50, a hit area at x 40
            // with width 60 lands at 100 + 40 * 0.5 = 120 on the root picture and is 30 wide.
            double scale = std::atof(zoom->attribute("scale").c_str()) / 100;
            for (auto const* levelTwo : levelOne->child("parts")->childrenNamed("part")) {
                // A level-2 part may lack this view or its hit area; it then has no button here
                // and does not count towards the five below.
                auto const* own = viewOf(levelTwo, view);
                if (!own || !own->child("hitarea"))
                    continue;
                Rect hit = rectOf(own->child("hitarea"));
                buttons.push_back({ levelTwo->attribute("header"), { x + hit.x * scale, y + hit.y * scale, hit.width * scale, hit.height * scale } });
            }
        }
        EXPECT_EQ(buttons.size(), 5u);
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                Rect a = buttons[i].second, b = buttons[j].second;
                // The same separating test as for sub-parts but without a tolerance, so buttons
                // may touch but not overlap by even a fraction.
                bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << buttons[i].first << " and " << buttons[j].first << " overlap on the root's " << view;
            }
    }
}

// Collects the pin titles by id first, then walks the points of each view to see which pins are
// placed, where, and how many lie in the usable area. The second half checks chosen pins and
// minimum numbers per view.
TEST_F(DemoContent, PinsFeedTheIndexRulesAndBothQuizzes)
{
    std::map<std::string, std::string> titles;
    int latin = 0;
    for (auto const* inode : m_main->descendants("inode")) {
        titles[inode->attribute("id")] = inode->attribute("title");
        int id = std::atoi(inode->attribute("id").c_str());
        latin += id <= 64 && inode->has("titlelatin");
    }
    // The map holds one entry per id, so this counts distinct ids; an id given twice would be
    // counted once.
    EXPECT_EQ(titles.size(), 65u);
    EXPECT_EQ(latin, 60);
    EXPECT_EQ(titles["63"].front(), ' ') << "a title with surrounding white space to trim";
    EXPECT_EQ(titles["63"].back(), '\n');

    std::set<std::string> placedIds;
    std::set<std::string> deepTitles;
    int quizPairs = 0;
    for (auto const* part : m_main->descendants("part")) {
        for (auto const* view : part->child("views")->childrenNamed("view")) {
            if (!view->child("points"))
                continue;
            int usable = 0;
            for (auto const* point : view->child("points")->childrenNamed("point")) {
                std::string id = point->attribute("infoid");
                EXPECT_FALSE(point->has("id")) << "a point's note key must be its infoid";
                placedIds.insert(id);
                // The count comes before the lookup because operator[] would add an empty title
                // for an id without pin information, such as 999. Only parts below Body
                // contribute.
                if (depthOf(part) >= 1 && titles.count(id))
                    deepTitles.insert(titles[id]);
                double x = std::atof(point->attribute("x").c_str()), y = std::atof(point->attribute("y").c_str());
                // The bounds are inclusive: a point at (84, 118) is usable, one at (83, 118) is
                // not.
                usable += x >= 84 && x <= 356 && y >= 118 && y <= 630;
            }
            // One quiz pair is a part below Body together with one of its views that has at least
            // six usable points. Body's own views have depth 0 and add nothing.
            quizPairs += depthOf(part) >= 1 && usable >= 6;
        }
    }
    EXPECT_GE(deepTitles.size(), 48u) << "drag and drop needs more than 47 titles";
    EXPECT_GE(quizPairs, 12);
    EXPECT_TRUE(placedIds.count("999")) << "a point without pin information";
    EXPECT_FALSE(placedIds.count("65")) << "pin information without a point";

    // One pin id and the two places where it must appear. The places may be two views of the same
    // part, as for pin 31, or views of two different parts.
    struct Twice {
        char const* id;
        char const* firstPart;
        char const* firstView;
        char const* secondPart;
        char const* secondView;
    };
    for (auto twice : { Twice { "25", "Body", "Anterior", "Trunk", "Anterior" }, Twice { "31", "Trunk", "Lateral", "Trunk", "Medial" },
             Twice { "58", "Upper Leg", "Anterior", "Upper Leg - IO Map", "Anterior" }, Twice { "57", "Trunk - L2 Nerves", "Anterior", "Shoulder Joint", "Anterior" } }) {
        auto first = pinIdsOn(partNamed(*m_main, twice.firstPart), twice.firstView);
        auto second = pinIdsOn(partNamed(*m_main, twice.secondPart), twice.secondView);
        EXPECT_NE(std::find(first.begin(), first.end(), twice.id), first.end()) << twice.id << " on " << twice.firstPart;
        EXPECT_NE(std::find(second.begin(), second.end(), twice.id), second.end()) << twice.id << " on " << twice.secondPart;
    }
    for (auto view : { "Anterior", "Lateral", "Medial", "Posterior" }) {
        EXPECT_GE(pinIdsOn(partNamed(*m_main, "Body"), view).size(), 8u) << view;
        for (auto part : { "Head & Neck", "Trunk", "Arm & Shoulder", "Pelvis & Legs" })
            EXPECT_GE(pinIdsOn(partNamed(*m_main, part), view).size(), 6u) << part << " " << view;
    }
    // The view's first pin must be the repeated one: its id has to occur exactly twice in the
    // list.
    auto twiceOnOneView = pinIdsOn(partNamed(*m_main, "Head & Neck"), "Lateral");
    EXPECT_EQ(std::count(twiceOnOneView.begin(), twiceOnOneView.end(), twiceOnOneView.front()), 2);
}

TEST_F(DemoContent, MediaMoviesAndSettingsAreAsPlanned)
{
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (auto const* item : m_main->descendants("item")) {
        ids.push_back(item->attribute("id"));
        if (item->has("parent_id")) {
            // seen holds only the items read so far, so a parent that comes later in the file, or
            // an item that names itself, fails.
            EXPECT_TRUE(seen.count(item->attribute("parent_id"))) << "an item comes after the item it names";
        }
        seen.insert(item->attribute("id"));
    }
    EXPECT_EQ(ids, (std::vector<std::string> { "101", "102", "103", "104", "105", "106", "107", "108", "109", "110", "111", "120", "201", "202", "203", "204",
                       "205", "206", "207", "208", "209" }));
    std::map<std::string, int> movies;
    // Counts the entries per title, since "Movie 9" has to appear twice. Titles are compared
    // exactly, including the small letter of "movie 10".
    for (auto const* movie : m_main->descendants("movie"))
        ++movies[movie->attribute("title")];
    EXPECT_EQ(movies, (std::map<std::string, int> { { "Loose Movie", 1 }, { "Missing Movie", 1 }, { "Movie 2", 1 }, { "Movie 2b", 1 }, { "Movie 9", 2 }, { "movie 10", 1 } }));
    for (auto const* movie : m_main->descendants("movie")) {
        if (movie->attribute("title") == "movie 10") {
            // The line break and the run of spaces must survive reading, so this text gives users
            // of the content white space to clean up.
            EXPECT_NE(movie->text.find("\n "), std::string::npos);
            EXPECT_NE(movie->text.find("       "), std::string::npos);
        }
        if (movie->attribute("title") == "Loose Movie") {
            EXPECT_EQ(movie->parent->name, "root");
        }
    }
    EXPECT_EQ(m_main->child("info")->child("mediaCategories")->childrenNamed("category").size(), 4u);
    EXPECT_EQ(setting(*m_main, "reverseScalpelSystem"), "false");
    EXPECT_EQ(setting(*m_main, "middle_part"), "Trunk");
    // Relies on setting() returning the last match in the file.
    EXPECT_EQ(setting(*m_main, "mail_title"), "Atlas feedback (later wins)");
    // The temporary tree lives until the end of this statement, and setting() returns its own copy
    // of the text.
    EXPECT_EQ(setting(*readContentFile(bundleFolder("reduced", "main-reversed")), "reverseScalpelSystem"), "true");
}

TEST_F(DemoContent, AreaContentChainsItsLevelsThroughFirstChildren)
{
    EXPECT_EQ(m_area->attribute("header"), "Velmora");
    std::vector<std::string> chain;
    auto const* part = m_area->child("skeleton")->child("part");
    // Follows only the first part of each parts element and stops where there is no further one. A
    // sibling placed before the next level would change the chain.
    while (part) {
        chain.push_back(part->attribute("header"));
        auto const* parts = part->child("parts");
        part = parts ? parts->child("part") : nullptr;
    }
    EXPECT_EQ(chain, (std::vector<std::string> { "Leg", "Leg - L2", "Leg - L3", "Leg - L4", "Leg - IO Map" }));
    std::set<std::string> titles;
    std::map<std::string, std::string> names;
    for (auto const* inode : m_area->descendants("inode"))
        names[inode->attribute("id")] = inode->attribute("title");
    // The last link of the chain, "Leg - IO Map", is left out here. The titles of the other four
    // parts on four views each are pooled, and a title met again counts once.
    for (auto header : { "Leg", "Leg - L2", "Leg - L3", "Leg - L4" }) {
        for (auto view : { "Anterior", "Lateral", "Medial", "Posterior" }) {
            auto ids = pinIdsOn(partNamed(*m_area, header), view);
            EXPECT_TRUE(ids.size() >= 6 && ids.size() <= 8) << header << " " << view;
            for (auto const& id : ids)
                titles.insert(names[id]);
        }
    }
    EXPECT_GE(titles.size(), 48u);
    EXPECT_EQ(setting(*m_area, "firstZoominAnimated"), "true");
    EXPECT_EQ(m_area->descendants("whiterect").size(), 0u);

    auto quick = readContentFile(bundleFolder("reduced", "area-quicknav"));
    EXPECT_EQ(quick->descendants("whiterect").size(), 4u);
    EXPECT_EQ(setting(*quick, "firstZoominAnimated"), "false");
    // A missing file reads as empty, so both keys would then be counted 0 times and fail.
    std::string plist = readFile(bundleFolder("reduced", "area") + "/fastnavigation.plist");
    for (auto key : { "<key>Thigh</key>", "<key>Calf</key>" }) {
        int count = 0;
        // Searching again from one past the last hit finds each occurrence once and ends at npos.
        for (auto at = plist.find(key); at != std::string::npos; at = plist.find(key, at + 1))
            ++count;
        EXPECT_EQ(count, 4) << key;
    }
}

TEST_F(DemoContent, FullAndReducedBundlesShareTheirContentFiles)
{
    for (auto name : { "main", "main-reversed", "area", "area-quicknav" }) {
        std::string full = readFile(bundleFolder("full", name) + "/Velmora.xml");
        // The full-size bundles are optional. The skip leaves the whole test at the first one that
        // is missing, so the remaining names are not compared.
        if (full.empty())
            GTEST_SKIP() << "full-size bundles not built";
        // full is not empty at this point, so a missing reduced file reads as empty and fails
        // here.
        EXPECT_EQ(full, readFile(bundleFolder("reduced", name) + "/Velmora.xml")) << name;
    }
}

}
