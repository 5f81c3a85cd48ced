/*
 * Finds a part's views by header and, going the other way, climbs parent links from a placed point
 * to its view and part.
 */
#include "content/PartViews.h"

#include "content/XMLNode.h"
#include "platform/foundation/NSString.h"

#include <string>

std::shared_ptr<XMLNode> viewOfPart(const std::shared_ptr<XMLNode>& part, std::string_view header)
{
    auto views = part ? part->findChild("views") : nullptr;
    return views ? views->findChild("view", header, "header") : nullptr;
}

bool isViewOfPartOn(const std::shared_ptr<XMLNode>& part, std::string_view header)
{
    auto view = viewOfPart(part, header);
    return view && isViewNodeOn(*view);
}

bool isViewNodeOn(const XMLNode& view)
{
    auto on = view.stringForKey("on");
    return on && intValue(*on) != 0;
}

std::string mainViewHeaderOf(const XMLNode& view)
{
    // A "v" of 3 gives "3"; with -1 or no "v" the view's own header is used.
    auto parent = view.getParentHeader();
    if (parent && intValue(*parent) != -1)
        return *parent;
    return view.header().value_or("");
}

int layerNumberOfHeader(std::string_view header)
{
    // Only the last character counts, so a header ending in 12 gives 2. The empty case must be
    // caught first, as size() - 1 would wrap around.
    return header.empty() ? 0 : intValue(header.substr(header.size() - 1));
}

std::shared_ptr<XMLNode> viewOfPlacedPoint(const std::shared_ptr<XMLNode>& point)
{
    auto points = point ? point->parent() : nullptr;
    return points ? points->parent() : nullptr;
}

std::shared_ptr<XMLNode> partOfPlacedPoint(const std::shared_ptr<XMLNode>& point)
{
    auto view = viewOfPlacedPoint(point);
    auto views = view ? view->parent() : nullptr;
    // The climb goes by position and does not check element names.
    return views ? views->parent() : nullptr;
}
