#include "content/XMLParser.h"

#include "content/Logic.h"
#include "content/Store.h"
#include "content/XMLNode.h"

#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

#include <expat.h>

#include <algorithm>

namespace {

std::string trimmedOfSpacesAndTabs(std::string_view text)
{
    return stringByTrimmingCharactersInSet(text, NSCharacterSet::whitespaceCharacterSet());
}

// point -> points -> view -> views -> part
std::shared_ptr<XMLNode> ancestor(const std::shared_ptr<XMLNode>& node, int levels)
{
    auto current = node;
    for (int i = 0; current && i < levels; ++i)
        current = current->parent();
    return current;
}

bool neverReplaces(const std::shared_ptr<XMLNode>& part)
{
    return Store::isIOMap(part) || Store::isColored(part);
}

}

// The reader's calls, forwarded to the parser in document order.
struct XMLParser::Reader {
    static void start(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto& parser = *static_cast<XMLParser*>(data);
        auto& list = parser.m_attributeScratch;
        list.clear();
        for (auto* attribute = attributes; *attribute; attribute += 2)
            list.emplace_back(attribute[0], attribute[1]);
        parser.didStartElement(name, list);
    }
    static void end(void* data, const XML_Char* name)
    {
        static_cast<XMLParser*>(data)->didEndElement(name);
    }
    static void characters(void* data, const XML_Char* text, int length)
    {
        auto& parser = *static_cast<XMLParser*>(data);
        if (!parser.m_inCDATA)
            parser.foundCharacters(std::string_view(text, static_cast<size_t>(length)));
    }
    static void startCDATA(void* data) { static_cast<XMLParser*>(data)->m_inCDATA = true; }
    static void endCDATA(void* data) { static_cast<XMLParser*>(data)->m_inCDATA = false; }
};

std::shared_ptr<XMLNode> XMLParser::parseXMLFile(const std::string& path)
{
    auto bytes = stringWithContentsOfFile(path);
    if (!bytes) {
        m_error = ContentError { path, "the content file cannot be read" };
        return nullptr;
    }
    return parseXMLData(*bytes, path);
}

std::shared_ptr<XMLNode> XMLParser::parseXMLData(std::string_view bytes, const std::string& name)
{
    begin();
    XML_Parser reader = XML_ParserCreate(nullptr);
    XML_SetUserData(reader, this);
    XML_SetElementHandler(reader, &Reader::start, &Reader::end);
    XML_SetCharacterDataHandler(reader, &Reader::characters);
    // Character data inside CDATA sections is not part of the content.
    XML_SetCdataSectionHandler(reader, &Reader::startCDATA, &Reader::endCDATA);
    bool parsed = XML_Parse(reader, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    if (!parsed) {
        m_error = ContentError { name, XML_ErrorString(XML_GetErrorCode(reader)),
            static_cast<long>(XML_GetCurrentLineNumber(reader)), static_cast<long>(XML_GetCurrentColumnNumber(reader)) + 1 };
    }
    XML_ParserFree(reader);
    m_stack.clear();
    if (!parsed)
        return nullptr;
    didEndDocument();
    return m_root->lastChild();
}

void XMLParser::begin()
{
    m_indexDictionary.removeAllObjects();
    m_stack.clear();
    m_error.reset();
    m_inCDATA = false;
    m_store = Store::instance();
    m_logic = Logic::center();
    m_root = alloc_init<XMLNode>();
    m_stack.push_back(m_root);
}

void XMLParser::didStartElement(std::string_view name, const std::vector<Attribute>& attributes)
{
    auto node = alloc_init<XMLNode>();
    auto& parent = m_stack.back();
    node->setParent(parent);
    parent->children().push_back(node);
    node->setKey(std::string(name));
    auto& map = node->dattributes();
    for (auto& [attribute, value] : attributes)
        map.append(std::string(attribute), std::string(value));
    m_stack.push_back(node);

    if (name == "view")
        viewRule(*node);
    else if (name == "inode")
        inodeRule(node);
    else if (name == "point")
        pointRule(node);
    else if (name == "movie")
        movieRule(node);
    else if (name == "item")
        itemRule(node);
}

void XMLParser::foundCharacters(std::string_view piece)
{
    // Text outside every element is ignored. The pieces of one element are
    // joined: readers split text at line breaks and entities.
    if (m_stack.size() > 1)
        m_stack.back()->appendText(piece);
}

void XMLParser::didEndElement(std::string_view name)
{
    if (m_stack.size() <= 1)
        return;
    auto node = m_stack.back();

    if (name == "part") {
        m_indexDictionary.forEach([this](const std::string& key, const std::shared_ptr<XMLNode>& point) {
            m_store->indexDictionary().setObject(point, key);
        });
        m_indexDictionary.removeAllObjects();
    } else if (name == "views") {
        auto count = static_cast<int>(node->children().size());
        auto buttons = static_cast<int16_t>((count + 3) / 4 + 3);
        if (m_logic->maxViewsButtonsForView() < buttons)
            m_logic->setMaxViewsButtonsForView(buttons);
    }

    // A setting is a child of a group below "settingsIOS"; "quicknavigation"
    // holds rectangles, not settings.
    auto parent = node->parent();
    auto group = parent ? parent->parent() : nullptr;
    if (group && group->key() == "settingsIOS" && name != "quicknavigation" && parent->key() != "quicknavigation")
        m_store->globalSettingsData()[std::string(name)] = node->text();

    m_stack.pop_back();
}

void XMLParser::didEndDocument()
{
    // Media ids that no item supplied: the pin that claimed them shows no media.
    auto& media = m_store->pinAnimationsDictionary();
    for (auto& [id, holder] : media.entries()) {
        if (holder->key() != "inode")
            continue;
        media.removeObjectForKey(id);
        holder->dattributes().remove("animations");
    }
    if (m_action)
        m_action(m_root->lastChild());
}

void XMLParser::viewRule(XMLNode& view)
{
    auto& attributes = view.dattributes();
    if (!attributes.contains("title")) {
        if (auto* header = attributes.string("header"))
            attributes.set("title", *header);
    }
    if (!attributes.contains("on"))
        attributes.set("on", std::string("1"));
}

void XMLParser::inodeRule(const std::shared_ptr<XMLNode>& inode)
{
    auto& attributes = inode->dattributes();
    std::optional<std::string> title;
    if (auto* raw = attributes.string("title")) {
        title = stringByTrimmingCharactersInSet(*raw, NSCharacterSet::whitespaceAndNewlineCharacterSet());
        attributes.set("title", *title);
    }

    auto& index = m_store->indexDictionary();
    auto* id = attributes.string("id");
    if (!id)
        return;
    auto point = index.objectForKey(*id);
    // A pin that no point placed claims none of its media.
    if (!point)
        return;
    if (title) {
        index.removeObjectForKey(*id);
        index.setObject(point, *title);
    }

    auto& media = m_store->pinAnimationsDictionary();
    if (auto* animations = attributes.string("animations")) {
        // An empty piece claims the empty id.
        for (auto& piece : componentsSeparatedByString(trimmedOfSpacesAndTabs(*animations), ","))
            media.setObject(inode, trimmedOfSpacesAndTabs(piece));
    }
    for (auto sound : { "engSound", "latSound" }) {
        if (auto* value = attributes.string(sound))
            media.setObject(inode, trimmedOfSpacesAndTabs(*value));
    }
}

bool XMLParser::candidateReplaces(const std::shared_ptr<XMLNode>& candidate, const std::shared_ptr<XMLNode>& holder) const
{
    auto candidatePart = ancestor(candidate, 4);
    auto holderPart = ancestor(holder, 4);
    if (neverReplaces(candidatePart))
        return false;
    if (neverReplaces(holderPart))
        return true;

    auto candidateLevel = Store::getLevelOfPart(candidatePart);
    auto holderLevel = Store::getLevelOfPart(holderPart);
    if (candidateLevel != holderLevel)
        return candidateLevel > holderLevel;

    // Equal depth: the view earlier in the fixed view list wins; a holder on a
    // view outside the list stays.
    auto holderView = ancestor(holder, 2);
    auto holderHeader = holderView ? holderView->header() : std::nullopt;
    int holderIndex = holderHeader ? m_logic->getIndexForView(*holderHeader) : -1;
    if (holderIndex == -1)
        return false;
    auto candidateView = ancestor(candidate, 2);
    auto candidateHeader = candidateView ? candidateView->header() : std::nullopt;
    int candidateIndex = candidateHeader ? m_logic->getIndexForView(*candidateHeader) : -1;
    return candidateIndex < holderIndex;
}

void XMLParser::pointRule(const std::shared_ptr<XMLNode>& point)
{
    auto* infoid = point->dattributes().string("infoid");
    if (!infoid)
        return;
    auto holder = m_store->indexDictionary().objectForKey(*infoid);
    if (!holder)
        holder = m_indexDictionary.objectForKey(*infoid);
    if (!holder || candidateReplaces(point, holder))
        m_indexDictionary.setObject(point, *infoid);
}

void XMLParser::movieRule(const std::shared_ptr<XMLNode>& movie)
{
    auto& movies = m_store->moviesArray();
    auto* title = movie->dattributes().string("title");
    auto* src = movie->dattributes().string("src");
    for (auto& listed : movies) {
        auto* listedTitle = listed->dattributes().string("title");
        auto* listedSrc = listed->dattributes().string("src");
        if ((title && listedTitle && *title == *listedTitle) || (src && listedSrc && *src == *listedSrc))
            return;
    }
    movies.push_back(movie);
}

void XMLParser::itemRule(const std::shared_ptr<XMLNode>& item)
{
    auto parent = item->parent();
    if (!parent || parent->key() != "media")
        return;
    auto& attributes = item->dattributes();
    if (auto* title = attributes.string("title"))
        attributes.set("title", trimmedOfSpacesAndTabs(*title));

    auto& media = m_store->pinAnimationsDictionary();
    auto* rawId = attributes.string("id");
    if (!rawId)
        return;
    std::string id = *rawId;
    auto holder = media.objectForKey(id);
    // No pin claimed this item: it stays in the tree, unlinked.
    if (!holder)
        return;
    attributes.set("pin_title", holder);
    if (auto* parentId = attributes.string("parent_id")) {
        if (auto partner = media.objectForKey(*parentId))
            partner->dattributes().set("child_id", id);
    }
    media.setObject(item, id);
}
