/*
 * Checks a document's layout from the root down and returns the first fault it finds, as a
 * sentence for the reader. Order is judged by the first child of each name.
 */
#include "content/ContentStructure.h"

#include "content/XMLNode.h"

namespace {

// The position of the first child with that name, or -1.
long positionOf(const XMLNode& parent, std::string_view key)
{
    auto& children = parent.children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->key() == key)
            return static_cast<long>(i);
    }
    return -1;
}

}

std::optional<std::string> contentStructureFault(const XMLNode& document)
{
    if (document.key() != "root")
        return "the document element is \"" + document.key() + "\", not \"root\"";
    long skeleton = positionOf(document, "skeleton");
    if (skeleton < 0)
        return std::string("the content has no \"skeleton\"");
    if (!document.children()[static_cast<size_t>(skeleton)]->findChild("part"))
        return std::string("the \"skeleton\" holds no \"part\"");
    long info = positionOf(document, "info");
    // A missing "info" is accepted, as is a missing "media". With skeleton at 0, media at 1 and
    // info at 2, this test passes and the next one reports the fault.
    if (info >= 0 && info < skeleton)
        return std::string("\"info\" comes before \"skeleton\"");
    long media = positionOf(document, "media");
    if (media >= 0 && info >= 0 && media < info)
        return std::string("\"media\" comes before \"info\"");
    return std::nullopt;
}
