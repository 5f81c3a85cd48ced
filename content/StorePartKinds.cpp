// The kinds of parts written into their headers (layer, coloured layer, I/O
// map), the layer chains, the level of a part, the start-up layer reversal and
// the quick-navigation rectangles.
#include "content/Store.h"

#include "content/Logic.h"
#include "content/ScreenGeometry.h"
#include "content/XMLNode.h"
#include "content/ZoomComposition.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGGeometry.h"

#include <algorithm>

namespace {

// Compared as written, without the localization table that the layer marker goes through.
constexpr std::string_view ioMapMarker = " - IO Map";

// The layer marker goes through the localization table like every text the
// content rules compare with.
std::string layerMarker()
{
    return NSLocalizedString(" - L");
}

// Parts sit inside a "parts" element, so the enclosing part is two parents up. A null at either
// step gives null.
std::shared_ptr<XMLNode> grandparent(const std::shared_ptr<XMLNode>& node)
{
    auto parent = node ? node->parent() : nullptr;
    return parent ? parent->parent() : nullptr;
}

bool contains(std::string_view text, std::string_view word)
{
    return text.find(word) != std::string_view::npos;
}

bool isContinuationByte(char c)
{
    // In UTF-8 every byte of a character after its first has the form 10xxxxxx. "é" is C3 A9, and
    // A9 & C0 gives 80, so only C3 counts as a start.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Headers count in characters, not bytes: a layer number or a coloured
// suffix may be written in any script, and a cut inside a character would
// leave text that matches nothing.
size_t characterCount(std::string_view text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// The byte offset `count` characters after `from` (the end at most).
size_t advanceCharacters(std::string_view text, size_t from, size_t count)
{
    // `from` must be at the start of a character. In "aéb", two characters from 0 lead to offset
    // 3, as "é" takes two bytes.
    size_t at = from;
    for (; count > 0 && at < text.size(); --count) {
        ++at;
        while (at < text.size() && isContinuationByte(text[at]))
            ++at;
    }
    return at;
}

// The text without its last `count` characters.
std::string_view dropLastCharacters(std::string_view text, size_t count)
{
    // Steps back over continuation bytes to a character's first byte: "aéb" without its last two
    // characters is "a". A count beyond the length leaves empty text.
    size_t end = text.size();
    for (; count > 0 && end > 0; --count) {
        --end;
        while (end > 0 && isContinuationByte(text[end]))
            --end;
    }
    return text.substr(0, end);
}

}

bool Store::isLayer(std::string_view header)
{
    return contains(header, layerMarker());
}

bool Store::isLayer(const Node& node)
{
    auto header = node ? node->header() : std::nullopt;
    return header && isLayer(*header);
}

// With the marker " - L", "Arm - L2 Colored" gives " Colored", leading space included, and "Arm -
// L2" gives empty text. The number is taken to be one character long.
std::string Store::getColoredNameFrom(std::string_view header)
{
    auto marker = layerMarker();
    auto position = header.find(marker);
    if (position == std::string_view::npos)
        return {};
    // Skip the marker and the layer number that follows it.
    size_t start = advanceCharacters(header, position + marker.size(), 1);
    if (start >= header.size())
        return {};
    return std::string(header.substr(start));
}

bool Store::isColored(std::string_view header)
{
    // A coloured layer is a layer too, so code that wants plain layers must test isLayer() and
    // !isColored() together.
    return isLayer(header) && !getColoredNameFrom(header).empty();
}

bool Store::isColored(const Node& node)
{
    auto header = node ? node->header() : std::nullopt;
    return header && isColored(*header);
}

bool Store::isIOMap(std::string_view header)
{
    return contains(header, ioMapMarker);
}

bool Store::isIOMap(const Node& node)
{
    auto header = node ? node->header() : std::nullopt;
    return header && isIOMap(*header);
}

bool Store::hasIOMap(const Node& node)
{
    // Looks at the end of the node's layer chain, while the overload taking text only examines
    // that text.
    return isIOMap(deepestLayerForPart(node));
}

// From "Arm" holding "Arm - L2", which holds "Arm - IO Map", this returns the I/O map. Inside a
// layer the first child alone decides: a layer is followed, anything else is the answer. A
// starting part that is no layer has its other children skipped, and the result is null if none of
// them is a layer.
Store::Node Store::deepestLayerForPart(const Node& part)
{
    // Down the layer chain, one layer at a time.
    for (auto current = part; current;) {
        auto parts = current->findChild("parts");
        if (!parts || parts->children().empty())
            return current;
        bool currentIsLayer = isLayer(current);
        Node next;
        for (auto& child : parts->children()) {
            if (isLayer(child)) {
                next = child;
                break;
            }
            // The deepest layer's first non-layer child, typically its I/O map.
            if (currentIsLayer)
                return child;
        }
        current = next;
    }
    return nullptr;
}

Store::Node Store::IOMapLayerForPart(const Node& part)
{
    auto deepest = deepestLayerForPart(part);
    return isIOMap(deepest) ? deepest : nullptr;
}

Store::Node Store::getPartNotLayer(const Node& node)
{
    for (auto current = node; current;) {
        if (!isLayer(current))
            return current;
        auto enclosing = grandparent(current);
        // At the top of the headed parts the result is the list element around the layer, not a
        // part, so callers may receive a node without a header.
        if (!enclosing || !enclosing->header())
            return current->parent();
        current = enclosing;
    }
    return nullptr;
}

Store::Node Store::getLayerInPart(const Node& part, const std::string& layerHeader)
{
    if (!part)
        return nullptr;
    // The base name: the header without the marker and the layer number.
    std::string base(dropLastCharacters(layerHeader, characterCount(layerMarker()) + 1));
    // The search follows one child per level.
    for (auto current = part;;) {
        if (current->header() == layerHeader)
            return current;
        auto parts = current->findChild("parts");
        if (!parts)
            return current;
        Node next;
        for (auto& child : parts->children()) {
            auto header = child->header();
            if (!header)
                continue;
            if (*header == layerHeader)
                return child;
            if (contains(*header, base) && isLayer(*header)) {
                next = child;
                break;
            }
        }
        // No exact match: the last node reached is returned, so a caller that needs the exact
        // layer has to compare the header itself.
        if (!next)
            return current;
        current = next;
    }
}

int16_t Store::getLevelOfPart(const Node& node)
{
    if (!node)
        return 0;
    int steps = 0;
    // Counts steps of two parents up to the "root" element. A chain that ends without meeting it
    // gives level 0, the same as a null node.
    for (auto current = node; current->key() != "root"; ++steps) {
        current = grandparent(current);
        if (!current)
            return 0;
    }
    return levelForRootSteps(steps);
}

int16_t Store::levelForRootSteps(int steps)
{
    // Steps and levels part ways in the middle: 3 steps are level 2, 4 are level 4, and both 5 and
    // 6 are level 6. Levels 3 and 5 do not occur.
    switch (steps) {
    case -1:
    case 0:
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
        return 6;
    default:
        return static_cast<int16_t>(steps);
    }
}

int Store::levelOfLayerPart(const Node& node)
{
    int count = 0;
    // Climbs while the parts are layers, passing over "Colored" ones without counting. A plain
    // part is level 1, "Arm - L2" directly in "Arm" is 2, and a "Colored" layer inside that is
    // still 2.
    for (auto current = node; current && isLayer(current); current = grandparent(current)) {
        if (!contains(current->header().value_or(""), "Colored"))
            ++count;
    }
    return 1 + count;
}

Store::Node Store::layerPartOrColoredPartForPart(const Node& part)
{
    return layerPartOrColoredPartForParts(part ? part->findChild("parts") : nullptr);
}

Store::Node Store::layerPartOrColoredPartForParts(const Node& parts)
{
    if (!parts)
        return nullptr;
    // The first layer in list order wins, plain or coloured.
    for (auto& child : parts->children()) {
        if (isLayer(child))
            return child;
    }
    return nullptr;
}

Store::Node Store::coloredLayerPartForPart(const Node& part)
{
    if (auto parts = part ? part->findChild("parts") : nullptr) {
        for (auto& child : parts->children()) {
            if (isColored(child))
                return child;
        }
    }
    // With no coloured child, the I/O map at the end of the layer chain stands in, or null if
    // there is none.
    return IOMapLayerForPart(part);
}

void Store::findLayersPart(const Node& part)
{
    XMLNode::walkSubParts(part, [](const Node& child) {
        if (!isLayer(child) || isColored(child))
            return XMLNode::Walk::Into;
        // After the main screen has been built.
        dispatch_after(0.3, [child] { reverseLayers(child); });
        // reverseLayers() handles the whole chain from its top layer; going further in would
        // schedule its lower layers a second time.
        return XMLNode::Walk::Over;
    });
}

// Turns a chain upside down and renumbers it. With "Arm" holding L2, L3 and L4, the old L4 moves
// directly under "Arm" as "Arm - L2", the old L3 goes into it as "Arm - L3", and the old L2 ends
// innermost as "Arm - L4".
void Store::reverseLayers(const Node& topLayer)
{
    auto list = topLayer ? topLayer->parent() : nullptr;
    auto holder = list ? list->parent() : nullptr;
    if (!holder)
        return;

    // The chain goes through the plain layers only: a coloured layer or an
    // I/O map beside a layer is that layer's own content and stays with it.
    auto nextLayer = [](const Node& layer) -> Node {
        auto parts = layer->findChild("parts");
        if (!parts)
            return nullptr;
        auto& children = parts->children();
        // Searched from the back, so the last plain layer in the list is the one the chain
        // follows.
        auto it = std::find_if(children.rbegin(), children.rend(), [](const Node& child) { return isLayer(child) && !isColored(child); });
        return it == children.rend() ? nullptr : *it;
    };
    auto bottom = topLayer;
    while (auto next = nextLayer(bottom))
        bottom = next;
    // A single layer has nothing to swap with and keeps its header.
    if (bottom == topLayer)
        return;

    auto base = holder->header().value_or("");
    // Under a coloured layer the new headers take the name of the part above it; built on the
    // coloured header, they would contain the marker twice.
    if (isColored(holder)) {
        auto above = grandparent(holder);
        base = above ? above->header().value_or("") : std::string();
    }
    auto marker = layerMarker();
    auto detach = [](const Node& node) {
        if (auto parent = node->parent()) {
            auto& siblings = parent->children();
            siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        }
    };
    // Each moved layer receives the next one into its own "parts"; a layer
    // written without one gets an empty one.
    auto partsOf = [](const Node& layer) {
        if (auto parts = layer->findChild("parts"))
            return parts;
        auto parts = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("parts"));
        parts->setParent(layer);
        layer->children().push_back(parts);
        return parts;
    };

    // Only the list entry goes; the parent links stay, and the loop still climbs by them. The
    // caller's pointer must not be a reference into this list, because erasing shifts its
    // elements.
    detach(topLayer);
    int number = 2;
    auto target = list;
    for (auto layer = bottom; layer;) {
        // Read before the move, since setParent() below replaces the link that leads to the next
        // layer up.
        auto enclosing = grandparent(layer);
        detach(layer);
        target->children().push_back(layer);
        layer->setParent(target);
        layer->dattributes().set("header", base + marker + std::to_string(number));
        target = partsOf(layer);
        ++number;
        // The top layer is already out of the list and is placed after the loop, as the innermost
        // one.
        if (!enclosing || enclosing == topLayer)
            break;
        layer = enclosing;
    }
    target->children().push_back(topLayer);
    topLayer->setParent(target);
    topLayer->dattributes().set("header", base + marker + std::to_string(number));
}

// Stores a rectangle for each part outside the layers, under its header, in the table of each view
// it has. It relies on the navigation list already holding its dictionaries.
void Store::createRects(const Node& parts)
{
    if (!parts)
        return;
    auto& views = Logic::center()->staticViews();
    XMLNode::walkParts(parts, [&](const Node& child) {
        if (isLayer(child))
            return XMLNode::Walk::Over;
        auto header = child->header();
        auto childViews = child->findChild("views");
        for (size_t i = 0; header && childViews && i < 4 && i < m_arrayOfMainPartNavigation.size(); ++i) {
            auto view = childViews->findChild("view", views[i], "header");
            if (!view)
                continue;
            auto record = getZoomoutAndHitareaParamsFrom(view, std::nullopt).value_or(ComposedZoomRecord {});
            float x = record.zx * 0.6465116f;
            float y = record.zy * 0.6464286f;
            // On the 568-point screen a scale of 1 gives 480 * 0.80625 * 0.6465116, about 250.2
            // wide, and the next line gives about 328.3 high.
            float w = record.scale * 480 * screenGeometry.contentScaleX * 0.6465116f;
            float h = record.scale * 630 * screenGeometry.contentScaleY * 0.6464286f;
            if (*header == NSLocalizedString("Arm & Shoulder") || *header == NSLocalizedString("Pelvis & Legs")) {
                // Cuts a sixth of the width from each side: 300 wide at x 0 becomes 200 wide at x
                // 50. The shift comes first because it needs the full width.
                x = x + w / 6;
                w = w * 2 / 3;
            }
            if (auto* map = m_arrayOfMainPartNavigation[i].asDictionary())
                map->set(*header, NSStringFromCGRect(CGRectMake(x, y, w, h)));
        }
        return XMLNode::Walk::Into;
    });
}
