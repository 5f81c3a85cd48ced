/*
 * Builds view specs from one fixed list of names and lays pins on a grid. The list's order carries
 * meaning: mainViews takes entries 0 to 3 and listDerivedViews entries 4 to 19 by index, so moving
 * a name changes which views they make. Derived views get their main view from mainViewOf.
 */
#include "DemoViews.h"

#include "Pose.h"

std::vector<std::string> const& fixedViewNames()
{
    static std::vector<std::string> const names {
        "Anterior", "Lateral", "Medial", "Posterior",
        "Ant. Superior", "Lat. Superior", "Pos. Superior", "Med. Superior",
        "Ant. Inferior", "Lat. Inferior", "Pos. Inferior", "Med. Inferior",
        "Ant. Cross Section (Left)", "Ant. Trans Section (Bottom)", "Lat. Cross Section (Left)", "Lat. Trans Section (Bottom)",
        "Pos. Cross Section (Left)", "Pos. Trans Section (Bottom)", "Med. Cross Section (Left)", "Med. Trans Section (Bottom)",
        "Anterior Skin", "Anterior Xray",
    };
    return names;
}

// The header is tested before v, so a main view yields itself even though mainViews sets its v to
// "-1". A name with no known prefix falls back to Anterior.
std::string mainViewOf(ViewSpec const& view)
{
    if (stepOfMainView(view.header) >= 0)
        return view.header;
    if (stepOfMainView(view.v) >= 0)
        return view.v;
    std::string prefix = view.header.substr(0, 3);
    if (prefix == "Lat")
        return "Lateral";
    if (prefix == "Pos")
        return "Posterior";
    if (prefix == "Med")
        return "Medial";
    return "Anterior";
}

ViewSpec plainView(std::string const& header, std::string const& v, bool geometry)
{
    ViewSpec view;
    view.header = header;
    view.title = header;
    view.on.emplace(1, '1'); // not = "1": GCC 12 warns falsely (-Wrestrict) on that
    view.v = v;
    view.geometry = geometry;
    return view;
}

std::vector<ViewSpec> mainViews(bool geometry)
{
    std::vector<ViewSpec> views;
    for (int i = 0; i < 4; ++i) {
        ViewSpec view = plainView(fixedViewNames()[i], "-1", geometry);
        view.betweens = geometry;
        views.push_back(view);
    }
    return views;
}

std::vector<ViewSpec> listDerivedViews(bool geometry, FrameFolders frames)
{
    std::vector<ViewSpec> views;
    // Stops before entries 20 and 21, the skin and X-ray views.
    for (int i = 4; i < 20; ++i) {
        ViewSpec view = plainView(fixedViewNames()[i], "", geometry);
        view.v = mainViewOf(view);
        view.frames = frames;
        views.push_back(view);
    }
    return views;
}

// Appends to the view's points and wraps after 12 places, so more than 12 ids would put pins on
// top of each other. With first = 11, the first pin lands at (330, 510) and the second at (110,
// 150).
void placePins(ViewSpec& view, std::vector<std::string> const& ids, int first)
{
    // At least 90 content units apart both ways, inside the quiz bounds.
    static constexpr int xs[] = { 110, 220, 330 };
    static constexpr int ys[] = { 150, 270, 390, 510 };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        int place = static_cast<int>((first + i) % 12);
        view.points.push_back({ ids[i], xs[place % 3], ys[place / 3] });
    }
}
