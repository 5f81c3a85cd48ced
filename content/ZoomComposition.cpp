/*
 * Turns a part's own zoom-out and hit-area records into a placement in an enclosing part's
 * picture. Records are looked up by the shared globalIndex, so a result holds only for the
 * rotation step at which it was computed. The first call builds the result from the view's own
 * numbers; the function then calls itself on the enclosing part's view with the same header, and
 * each level scales and shifts what the levels below produced.
 */
#include "content/ZoomComposition.h"

#include "content/GlobalIndex.h"
#include "content/ScreenGeometry.h"
#include "content/XMLNode.h"

#include <string>

std::shared_ptr<XMLNode> getNodeName(std::string_view name, const std::shared_ptr<XMLNode>& view)
{
    if (!view)
        return nullptr;
    int step = globalIndex;
    // An index of 20 gives step 2 and looks for the record whose "n" is "2"; 18 gives step 0 and
    // takes the view's own record, as does an index of 36 or more.
    if (step < 36) {
        step %= 9;
        if (step != 0) {
            if (auto betweens = view->findChild("betweens")) {
                if (auto record = betweens->findChild(name, std::to_string(step), "n"))
                    return record;
            }
        }
    }
    return view->findChild(name);
}

std::shared_ptr<XMLNode> getZoomoutNodeFromView(const std::shared_ptr<XMLNode>& view)
{
    return getNodeName("zoomout", view);
}

std::shared_ptr<XMLNode> getHitareaNodeFromView(const std::shared_ptr<XMLNode>& view)
{
    return getNodeName("hitarea", view);
}

std::optional<ComposedZoomRecord> getZoomoutAndHitareaParamsFrom(const std::shared_ptr<XMLNode>& view, std::optional<ComposedZoomRecord> params)
{
    // view -> views -> part -> parts|skeleton -> part|root
    auto views = view ? view->parent() : nullptr;
    auto part = views ? views->parent() : nullptr;
    auto container = part ? part->parent() : nullptr;
    auto above = container ? container->parent() : nullptr;
    if (!part || !above || above->key() == "root")
        return params;

    auto zoomout = getZoomoutNodeFromView(view);
    auto hitarea = getHitareaNodeFromView(view);
    if (!zoomout || !hitarea)
        return params;

    float scaleX = screenGeometry.contentScaleX;
    float scaleY = screenGeometry.contentScaleY;
    if (!params) {
        params = ComposedZoomRecord {
            part->header().value_or(""),
            zoomout->getX() * scaleX,
            zoomout->getY() * scaleY,
            hitarea->getX() * scaleX,
            hitarea->getY() * scaleY,
            hitarea->getWidth() * scaleX,
            hitarea->getHeight() * scaleY,
            zoomout->getScale() / 100.0f,
        };
    } else {
        // Earlier values are already in points, so the content scale applies to the new offset
        // alone: with s = 0.5, an old zx of 40 and an offset of 100 points, zx becomes 0.5 * 40 +
        // 100 = 120.
        float s = zoomout->getScale() / 100.0f;
        auto& record = *params;
        record.zx = s * record.zx + zoomout->getX() * scaleX;
        record.zy = s * record.zy + zoomout->getY() * scaleY;
        // The hit rectangle moves with the zoom-out record, not with the hit area.
        record.x = s * record.x + zoomout->getX() * scaleX;
        record.y = s * record.y + zoomout->getY() * scaleY;
        record.width = s * record.width;
        record.height = s * record.height;
        record.scale = s * record.scale;
    }

    // On to the same view of the enclosing part.
    auto enclosingViews = above->findChild("views");
    auto header = view->header();
    auto enclosingView = (enclosingViews && header) ? enclosingViews->findChild("view", *header, "header") : nullptr;
    if (!enclosingView)
        return params;
    return getZoomoutAndHitareaParamsFrom(enclosingView, params);
}
