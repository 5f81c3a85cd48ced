/*
 * Copies headers and picture names out of the model tree into plain strings, so that a reader of
 * the finished snapshot touches no node. The screen's snapshot is put together from one layer copy
 * per part and handed out as const, which lets threads share it.
 */
#include "engine/RenderSnapshot.h"

#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "engine/MainScreenLink.h"

#include <set>

LayerSnapshot LayerSnapshot::of(const std::shared_ptr<XMLNode>& layer)
{
    LayerSnapshot snapshot;
    if (!layer)
        return snapshot;
    snapshot.header = layer->header().value_or("");
    auto views = layer->findChild("views");
    if (!views)
        return snapshot;
    // A header is marked as seen before its picture is looked up: if the first of two views with
    // one header has no "src", the second is still skipped and the header gets no entry.
    std::set<std::string> seen;
    for (auto& view : views->children()) {
        auto header = view->header();
        if (view->key() != "view" || !header || !seen.insert(*header).second)
            continue;
        // The first view of a header counts, as a search of the views finds it.
        if (auto src = view->getSrc())
            snapshot.sources.emplace(*header, *src);
    }
    return snapshot;
}

std::optional<std::string> LayerSnapshot::source(const std::string& view) const
{
    auto found = sources.find(view);
    if (found == sources.end())
        return std::nullopt;
    return found->second;
}

std::shared_ptr<const RenderSnapshot> RenderSnapshot::ofScreen()
{
    auto snapshot = std::make_shared<RenderSnapshot>();
    auto manager = MainManager::center();
    auto current = manager->currentPart();
    snapshot->part = current ? current->header().value_or("") : std::string();
    if (current)
        snapshot->layers.push_back(LayerSnapshot::of(current));
    auto controller = MainScreenLink::fromStore();
    if (controller) {
        if (auto additional = controller->additionalLayer(); additional && additional->system())
            snapshot->layers.push_back(LayerSnapshot::of(additional->system()));
    }
    // With no part to show, the coloured one included, this stays unset and loadRotateFrom
    // delivers no frames.
    auto shown = controller && controller->mainViewIsColored() ? manager->coloredPart() : current;
    if (shown)
        snapshot->shown = LayerSnapshot::of(shown);
    return snapshot;
}
