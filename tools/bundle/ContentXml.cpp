/*
 * Writes a demo content and its part tree as one XML text. A Writer walks the parts recursively,
 * view by view, and adds indented lines to a single stream, followed by pins, categories, media
 * items, settings and loose movies. Zoom and hit rectangles are not stored in the content: they
 * are asked of the part tree for the camera of each view. Optional values that are not set leave
 * their attribute or element out.
 */
#include "ContentXml.h"

#include "DemoContent.h"
#include "DemoViews.h"
#include "PartTree.h"
#include "Pose.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Quotes, line breaks and tabs need escaping only inside attributes, where an XML parser would end
// the value at the quote or turn raw white space into plain spaces. In element text they stay as
// they are. Bytes of multi-byte characters fall through to the default case unchanged.
std::string escaped(std::string const& text, bool attribute)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        default: out += c;
        }
    }
    return out;
}

// Keeps references only, so content and tree must outlive it. The tree has to be built over this
// same content's parts, because placements are matched by address. The stream is never cleared, so
// one Writer serves one call of write().
class Writer {
public:
    Writer(DemoContent const& content, PartTree const& tree)
        : m_content(content)
        , m_tree(tree)
    {
    }

    std::string write();

private:
    void line(int depth, std::string const& text) { m_out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << text << '\n'; }
    static std::string attribute(std::string const& name, std::string const& value) { return " " + name + "=\"" + escaped(value, true) + "\""; }
    static std::string rect(ContentRect const& r)
    {
        return attribute("x", plainNumber(r.x)) + attribute("y", plainNumber(r.y)) + attribute("width", plainNumber(r.width)) + attribute("height", plainNumber(r.height));
    }
    // The scale is the rectangle's width as a percentage of the content width: half that width is
    // written as 50. The height is not written.
    static std::string zoom(ContentRect const& r)
    {
        return attribute("x", plainNumber(r.x)) + attribute("y", plainNumber(r.y)) + attribute("scale", plainNumber(r.width / Framing::contentWidth * 100));
    }

    void writePart(PartSpec const&, int depth);
    void writeView(PartSpec const&, ViewSpec const&, int depth);
    void writeMovie(MovieSpec const&, int depth);
    PartTree::Placement placementOn(PartSpec const&, Camera const&) const;

    DemoContent const& m_content;
    PartTree const& m_tree;
    std::ostringstream m_out;
};

// Asks for the placements of the parent's children under this camera and picks out the one for
// this part. The parent is dereferenced unchecked, so the root must not be passed in; writeView
// handles it in a branch of its own. If no placement matches, a default one is returned.
PartTree::Placement Writer::placementOn(PartSpec const& part, Camera const& camera) const
{
    for (auto const& placement : m_tree.placementsIn(*m_tree.parentOf(part), camera))
        if (placement.child == &part)
            return placement;
    return {};
}

void Writer::writeMovie(MovieSpec const& movie, int depth)
{
    std::string attributes = attribute("title", movie.title) + attribute("src", movie.src);
    // A movie without categories gets no attribute at all, which differs from an empty one.
    if (movie.categories)
        attributes += attribute("categories_id", *movie.categories);
    line(depth, "<movie" + attributes + ">" + escaped(movie.description, false) + "</movie>");
}

// Writes the view's attributes, then its geometry, pins, hint and movies, each only when present.
// The picture path is built from the part's folder and the view's header, so a header also serves
// as a file name.
void Writer::writeView(PartSpec const& part, ViewSpec const& view, int depth)
{
    std::string attributes = attribute("header", view.header);
    if (view.title)
        attributes += attribute("title", *view.title);
    if (view.on)
        attributes += attribute("on", *view.on);
    attributes += attribute("v", view.v) + attribute("src", part.folder() + "/" + view.header + ".png");
    line(depth, "<view" + attributes + ">");
    PartSpec const* parent = m_tree.parentOf(part);
    if (view.geometry && !parent) {
        // The root's own record: composition ignores it, but level-1 buttons
        // are sized by it.
        line(depth + 1, "<zoomout x=\"0\" y=\"0\" scale=\"100\"/>");
    } else if (view.geometry) {
        std::string main = mainViewOf(view);
        Camera camera = poseTowards(main, view.header, 1, m_tree.framingOf(part)).camera;
        auto placement = placementOn(part, camera);
        line(depth + 1, "<zoomout" + zoom(placement.zoomout) + "/>");
        line(depth + 1, "<hitarea" + rect(placement.hitarea) + "/>");
        // In-betweens exist only for views that stepOfMainView knows, since the eight poses are
        // counted on from that view's step.
        if (view.betweens && stepOfMainView(view.header) >= 0) {
            line(depth + 1, "<betweens>");
            // All zoomout lines come before the hitarea lines, so the eight placements are
            // computed once and kept. As n starts at 1, its entry is steps[n - 1].
            std::vector<PartTree::Placement> steps;
            for (int n = 1; n <= 8; ++n)
                steps.push_back(placementOn(part, poseAtStep(stepOfMainView(view.header) + n).camera));
            for (int n = 1; n <= 8; ++n)
                line(depth + 2, "<zoomout" + attribute("n", std::to_string(n)) + zoom(steps[n - 1].zoomout) + "/>");
            for (int n = 1; n <= 8; ++n)
                line(depth + 2, "<hitarea" + attribute("n", std::to_string(n)) + rect(steps[n - 1].hitarea) + "/>");
            line(depth + 1, "</betweens>");
        }
    }
    if (!view.points.empty()) {
        line(depth + 1, "<points>");
        for (auto const& point : view.points)
            line(depth + 2, "<point" + attribute("infoid", point.infoid) + attribute("x", std::to_string(point.x)) + attribute("y", std::to_string(point.y)) + "/>");
        line(depth + 1, "</points>");
    }
    if (view.hint)
        line(depth + 1, "<hint>" + escaped(*view.hint, false) + "</hint>");
    if (!view.movies.empty()) {
        line(depth + 1, "<movies>");
        for (auto const& movie : view.movies)
            writeMovie(movie, depth + 2);
        line(depth + 1, "</movies>");
    }
    line(depth, "</view>");
}

// Recurses through the children, each two levels further in than its parent: a part at depth 2 has
// its "parts" element at 3 and its children at 4.
void Writer::writePart(PartSpec const& part, int depth)
{
    line(depth, "<part" + attribute("header", part.header) + (part.inverse ? attribute("inverse", "1") : "") + ">");
    line(depth + 1, "<views>");
    for (auto const& view : part.views)
        writeView(part, view, depth + 2);
    line(depth + 1, "</views>");
    // Every layer gets a parts element, empty or not: the layer reversal
    // moves layers into it.
    if (!part.children.empty()) {
        line(depth + 1, "<parts>");
        for (auto const& child : part.children)
            writePart(child, depth + 2);
        line(depth + 1, "</parts>");
    } else if (part.kind == PartKind::Layer) {
        line(depth + 1, "<parts/>");
    }
    line(depth, "</part>");
}

// Builds the document from top to bottom; the order of the calls is the order of the elements.
std::string Writer::write()
{
    m_out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    line(0, "<root" + (m_content.areaHeader ? attribute("header", *m_content.areaHeader) : "") + ">");
    line(1, "<skeleton>");
    writePart(m_content.root, 2);
    line(1, "</skeleton>");
    line(1, "<info>");
    line(2, "<pointsinfo>");
    for (auto const& inode : m_content.inodes) {
        std::string attributes = attribute("id", inode.id) + attribute("title", inode.title);
        if (inode.titleLatin)
            attributes += attribute("titlelatin", *inode.titleLatin);
        if (inode.animations)
            attributes += attribute("animations", *inode.animations);
        if (inode.engSound)
            attributes += attribute("engSound", *inode.engSound);
        if (inode.latSound)
            attributes += attribute("latSound", *inode.latSound);
        line(3, "<inode" + attributes + ">" + escaped(inode.description, false) + "</inode>");
    }
    line(2, "</pointsinfo>");
    line(2, "<mediaCategories>");
    for (auto const& [id, title] : m_content.categories)
        line(3, "<category" + attribute("id", id) + attribute("title", title) + "/>");
    line(2, "</mediaCategories>");
    line(1, "</info>");
    line(1, "<media>");
    for (auto const& item : m_content.items) {
        std::string attributes;
        for (auto const& [name, value] : item.attributes)
            attributes += attribute(name, value);
        // An item without text becomes a self-closing element.
        if (item.text.empty())
            line(2, "<item" + attributes + "/>");
        else
            line(2, "<item" + attributes + ">" + escaped(item.text, false) + "</item>");
    }
    line(1, "</media>");
    line(1, "<settings>");
    line(2, "<settingsIOS>");
    for (auto const& group : m_content.settings) {
        // Group and setting names become element names without escaping, so they must be valid XML
        // names; only the values are escaped.
        line(3, "<" + group.name + ">");
        for (auto const& [name, value] : group.settings)
            line(4, "<" + name + ">" + escaped(value, false) + "</" + name + ">");
        line(3, "</" + group.name + ">");
    }
    // Without whiterects the whole element is left out.
    if (!m_content.quickNavigation.empty()) {
        line(3, "<quicknavigation>");
        for (auto const& white : m_content.quickNavigation)
            line(4, "<whiterect" + attribute("view", white.view) + attribute("x", std::to_string(white.x)) + attribute("y", std::to_string(white.y))
                    + attribute("width", std::to_string(white.width)) + attribute("height", std::to_string(white.height)) + "/>");
        line(3, "</quicknavigation>");
    }
    line(2, "</settingsIOS>");
    line(1, "</settings>");
    for (auto const& movie : m_content.looseMovies)
        writeMovie(movie, 1);
    line(0, "</root>");
    return m_out.str();
}

}

// Rounds to two places, then strips what carries no value: 12.50 becomes 12.5 and 3.00 becomes 3.
// Zeros before the decimal point are kept, because stripping stops at the point, so 100.00 gives
// 100.
std::string plainNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    // Small negative values round to "-0.00" and are stripped to "-0"; they are written as plain
    // zero.
    if (out == "-0")
        out = "0";
    return out;
}

std::string contentXml(DemoContent const& content, PartTree const& tree)
{
    return Writer(content, tree).write();
}
