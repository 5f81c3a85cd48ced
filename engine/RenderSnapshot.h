#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class XMLNode;

// What the frame renderer needs of one layer: the key of its opacity and the
// picture of each of its views.
struct LayerSnapshot {
    std::string header;
    std::map<std::string, std::string> sources;

    static LayerSnapshot of(const std::shared_ptr<XMLNode>& layer);
    // The "src" of the named view, or nothing when the layer has no such view.
    std::optional<std::string> source(const std::string& view) const;
};

// The model as a render task or an image preparation found it when it began.
// A part change rebuilds the model's part lists and adds nodes to the tree on
// the main thread, so the render threads never walk the tree: they work from
// this copy, taken on the main thread.
struct RenderSnapshot {
    // The cache key of the frames: the header of the current part.
    std::string part;
    // Bottom first: the current part, then the layer mixed in over it.
    std::vector<LayerSnapshot> layers;
    // Whose own frames are loaded while the plain layers are shown: the
    // coloured layer when the main view shows it, else the current part.
    std::optional<LayerSnapshot> shown;

    // Main thread only.
    static std::shared_ptr<const RenderSnapshot> ofScreen();
};
