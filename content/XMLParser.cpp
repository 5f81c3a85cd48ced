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
    m_partFacts.clear();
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
    auto& siblings = parent->children();
    // Containers hold several children: skip the first regrowths.
    if (siblings.capacity() == 0)
        siblings.reserve(4);
    siblings.push_back(node);
    node->setKey(std::string(name));
    auto& map = node->dattributes();
    map.reserve(attributes.size());
    for (auto& [attribute, value] : attributes)
        map.append(attribute, value);
    m_stack.push_back(std::move(node));
    // Each open element gathers its text in a buffer kept for its depth.
    if (m_texts.size() < m_stack.size())
        m_texts.resize(m_stack.size());
    m_texts[m_stack.size() - 1].clear();

    auto& opened = m_stack.back();
    if (name == "view")
        viewRule(*opened);
    else if (name == "inode")
        inodeRule(opened);
    else if (name == "point")
        pointRule(opened);
    else if (name == "movie")
        movieRule(opened);
    else if (name == "item")
        itemRule(opened);
}

void XMLParser::foundCharacters(std::string_view piece)
{
    // Text outside every element is ignored. The pieces of one element are
    // joined: readers split text at line breaks and entities.
    if (m_stack.size() > 1)
        m_texts[m_stack.size() - 1].append(piece);
}

void XMLParser::didEndElement(std::string_view name)
{
    size_t depth = m_stack.size();
    if (depth <= 1)
        return;
    auto& node = m_stack.back();
    // Between child elements there is only the file's indentation: an
    // element with children keeps text only when it has some.
    auto& text = m_texts[depth - 1];
    if (!text.empty() && (node->children().empty() || text.find_first_not_of(" \t\r\n") != std::string::npos))
        node->setText(text);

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
    if (depth >= 4) {
        auto& parent = m_stack[depth - 2];
        auto& group = m_stack[depth - 3];
        if (group->key() == "settingsIOS" && name != "quicknavigation" && parent->key() != "quicknavigation")
            m_store->globalSettingsData()[std::string(name)] = node->text();
    }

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

const XMLParser::PartFacts& XMLParser::factsOf(const std::shared_ptr<XMLNode>& part)
{
    // Every point of a part asks the same questions of it.
    auto found = m_partFacts.find(part.get());
    if (found != m_partFacts.end())
        return found->second;
    PartFacts facts { Store::getLevelOfPart(part), Store::isIOMap(part) || Store::isColored(part) };
    return m_partFacts.emplace(part.get(), facts).first->second;
}

bool XMLParser::candidateReplaces(const std::shared_ptr<XMLNode>& candidateView, const std::shared_ptr<XMLNode>& candidatePart, const std::shared_ptr<XMLNode>& holder)
{
    auto holderView = ancestor(holder, 2);
    auto holderPart = ancestor(holderView, 2);
    auto& candidate = factsOf(candidatePart);
    if (candidate.neverReplaces)
        return false;
    auto& held = factsOf(holderPart);
    if (held.neverReplaces)
        return true;
    if (candidate.level != held.level)
        return candidate.level > held.level;

    // Equal depth: the view earlier in the fixed view list wins; a holder on a
    // view outside the list stays.
    auto* holderHeader = holderView ? holderView->dattributes().string("header") : nullptr;
    int holderIndex = holderHeader ? m_logic->getIndexForView(*holderHeader) : -1;
    if (holderIndex == -1)
        return false;
    auto* candidateHeader = candidateView ? candidateView->dattributes().string("header") : nullptr;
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
    if (!holder) {
        m_indexDictionary.setObject(point, *infoid);
        return;
    }
    // The open elements are point, points, view, views and the part.
    size_t depth = m_stack.size();
    auto view = depth >= 3 ? m_stack[depth - 3] : nullptr;
    auto part = depth >= 5 ? m_stack[depth - 5] : nullptr;
    if (candidateReplaces(view, part, holder))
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
