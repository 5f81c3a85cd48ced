/*
 * Turns a bundle's XML into a tree of ContentElement nodes and answers name lookups on it.
 * readContentFile loads the whole file, then expat calls three handlers that share one ReadState:
 * a start tag attaches a node and makes it current, text goes to the current node, and an end tag
 * steps back to the parent. Each parent owns its children, so the raw pointers that lookups return
 * are valid only while the root lives.
 */
#include "ContentDocument.h"

#include <expat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string ContentElement::attribute(std::string const& key) const
{
    // A missing attribute and an empty one both give an empty string; has() tells them apart.
    auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
}

ContentElement const* ContentElement::child(std::string const& childName) const
{
    for (auto const& element : children)
        if (element->name == childName)
            return element.get();
    return nullptr;
}

std::vector<ContentElement const*> ContentElement::childrenNamed(std::string const& childName) const
{
    std::vector<ContentElement const*> found;
    for (auto const& element : children)
        if (element->name == childName)
            found.push_back(element.get());
    return found;
}

std::vector<ContentElement const*> ContentElement::descendants(std::string const& descendantName) const
{
    std::vector<ContentElement const*> found;
    for (auto const& element : children) {
        // A match goes in before its own subtree is searched, which keeps document order.
        if (element->name == descendantName)
            found.push_back(element.get());
        auto deeper = element->descendants(descendantName);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

namespace {

struct ReadState {
    std::unique_ptr<ContentElement> root;
    ContentElement* current { nullptr };
};

void onStart(void* data, XML_Char const* name, XML_Char const** attributes)
{
    auto* state = static_cast<ReadState*>(data);
    auto element = std::make_unique<ContentElement>();
    element->name = name;
    // expat passes names and values in turn, with a null pointer after the last pair.
    for (int i = 0; attributes[i]; i += 2)
        element->attributes[attributes[i]] = attributes[i + 1];
    // Taken before the move below empties the unique_ptr; the node itself stays where it is.
    ContentElement* raw = element.get();
    if (!state->current) {
        state->root = std::move(element);
    } else {
        raw->parent = state->current;
        state->current->children.push_back(std::move(element));
    }
    state->current = raw;
}

void onEnd(void* data, XML_Char const*)
{
    auto* state = static_cast<ReadState*>(data);
    state->current = state->current->parent;
}

void onText(void* data, XML_Char const* text, int length)
{
    auto* state = static_cast<ReadState*>(data);
    if (state->current)
        state->current->text.append(text, static_cast<std::size_t>(length));
}

}

std::unique_ptr<ContentElement> readContentFile(std::string const& bundleFolder)
{
    std::ifstream file(bundleFolder + "/Velmora.xml", std::ios::binary);
    if (!file)
        throw std::runtime_error("no content file in " + bundleFolder);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::string text = bytes.str();
    ReadState state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    // The last argument marks this as the final piece, so an element left open counts as an error.
    bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    std::string error = ok ? "" : XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    if (!ok)
        throw std::runtime_error("content file of " + bundleFolder + " is not well-formed: " + error);
    return std::move(state.root);
}
