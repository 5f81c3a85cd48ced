#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class XMLNode;

// A part's placement in the root part's picture, in points, composed from the
// zoom-out and hit-area records of the part and its enclosing parts.
struct ComposedZoomRecord {
    std::string header;
    float zx { 0 };
    float zy { 0 };
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };
    float scale { 0 };
};

// The record of that name on a view element for the current rotation step:
// the "betweens" record of the step when there is one, else the view's own.
std::shared_ptr<XMLNode> getNodeName(std::string_view name, const std::shared_ptr<XMLNode>& view);
std::shared_ptr<XMLNode> getZoomoutNodeFromView(const std::shared_ptr<XMLNode>& view);
std::shared_ptr<XMLNode> getHitareaNodeFromView(const std::shared_ptr<XMLNode>& view);

// Composes the records of the view's part upwards to the root part. The root
// part itself, or a part missing a record on that view, ends the composition
// with what was built so far (nothing on the first call).
std::optional<ComposedZoomRecord> getZoomoutAndHitareaParamsFrom(const std::shared_ptr<XMLNode>& view, std::optional<ComposedZoomRecord> params);
