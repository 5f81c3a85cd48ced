#include "content/XMLParser.h"

#include "content/Logic.h"
#include "content/Store.h"
#include "content/XMLNode.h"

#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

#include <expat.h>

#include <cstdio>
#include <limits>

namespace {

bool isBlank(std::string_view text)
{
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r')
            return false;
    }
    return true;
}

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
        static_cast<XMLParser*>(data)->didStartElement(name, attributes);
    }
    static void end(void* data, const XML_Char*)
    {
        // The element that ends is the innermost open one.
        static_cast<XMLParser*>(data)->didEndElement();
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
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        m_error = ContentError { name, "the content file is too large" };
        return nullptr;
    }
    XML_Parser reader = XML_ParserCreate(nullptr);
    m_reader = reader;
    m_name = name;
    XML_SetUserData(reader, this);
    XML_SetElementHandler(reader, &Reader::start, &Reader::end);
    XML_SetCharacterDataHandler(reader, &Reader::characters);
    // Character data inside CDATA sections is not part of the content.
    XML_SetCdataSectionHandler(reader, &Reader::startCDATA, &Reader::endCDATA);
    bool parsed = XML_Parse(reader, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    if (!parsed && !m_error) {
        m_error = ContentError { name, XML_ErrorString(XML_GetErrorCode(reader)),
            static_cast<long>(XML_GetCurrentLineNumber(reader)), static_cast<long>(XML_GetCurrentColumnNumber(reader)) + 1 };
    }
    XML_ParserFree(reader);
    m_reader = nullptr;
    m_stack.clear();
    m_rootSteps.clear();
    if (!parsed)
        return nullptr;
    didEndDocument();
    return m_root->lastChild();
}

void XMLParser::begin()
{
    m_indexDictionary.clear();
    m_stack.clear();
    m_rootSteps.clear();
    m_error.reset();
    m_inCDATA = false;
    m_partFacts.clear();
    m_partLevels.clear();
    m_store = Store::instance();
    m_logic = Logic::center();
    m_root = alloc_init<XMLNode>();
    m_stack.push_back(&m_root);
    m_rootSteps.push_back(-1);
}

void XMLParser::refuse(const std::string& reason)
{
    if (m_error)
        return;
    auto* reader = m_reader;
    m_error = ContentError { m_name, reason, static_cast<long>(XML_GetCurrentLineNumber(reader)), static_cast<long>(XML_GetCurrentColumnNumber(reader)) + 1 };
    XML_StopParser(reader, XML_FALSE);
}

void XMLParser::didStartElement(std::string_view name, const char* const* attributes)
{
    if (m_error)
        return;
    // The anonymous top node is not a level of the content.
    if (m_stack.size() > kMaxContentDepth) {
        refuse("the content is nested more than " + std::to_string(kMaxContentDepth) + " levels deep");
        return;
    }
    auto& parent = *m_stack.back();
    auto& siblings = parent->children();
    if (siblings.empty()) {
        // Containers hold several children: skip the first regrowths.
        siblings.reserve(4);
        // The parent turns out to be a container: blanks so far were indentation.
        if (m_stack.size() > 1 && isBlank(m_texts[m_stack.size() - 1]))
            m_texts[m_stack.size() - 1].clear();
    }
    siblings.push_back(alloc_init<XMLNode>());
    auto& opened = siblings.back();
    opened->setParent(parent);
    opened->setKey(name);
    // Name and value after name and value, up to a null.
    size_t count = 0;
    while (attributes[count])
        count += 2;
    auto& map = opened->dattributes();
    map.reserve(count / 2);
    for (size_t i = 0; i < count; i += 2)
        map.append(attributes[i], attributes[i + 1]);
    m_stack.push_back(&opened);
    size_t depth = m_stack.size();
    int steps = name == "root" ? 0 : (depth >= 3 && m_rootSteps[depth - 3] >= 0 ? m_rootSteps[depth - 3] + 1 : -1);
    m_rootSteps.push_back(steps);
    if (name == "part")
        m_partLevels.emplace(opened.get(), Store::levelForRootSteps(steps));
    // Each open element gathers its text in a buffer kept for its depth.
    if (m_texts.size() < m_stack.size())
        m_texts.resize(m_stack.size());
    m_texts[m_stack.size() - 1].clear();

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
    size_t depth = m_stack.size();
    if (depth <= 1)
        return;
    auto& text = m_texts[depth - 1];
    // Between child elements there is only the file's indentation.
    if (text.empty() && !(*m_stack.back())->children().empty() && isBlank(piece))
        return;
    text.append(piece);
}

void XMLParser::didEndElement()
{
    size_t depth = m_stack.size();
    if (depth <= 1 || m_error)
        return;
    auto& node = *m_stack.back();
    const std::string& name = node->key();
    if (auto& text = m_texts[depth - 1]; !text.empty())
        node->setText(text);

    if (name == "part") {
        auto& index = m_store->indexDictionary();
        for (auto& [infoid, point] : m_indexDictionary)
            index.setObject(std::move(point), infoid);
        m_indexDictionary.clear();
    } else if (name == "views") {
        auto count = static_cast<int>(node->children().size());
        auto buttons = static_cast<int16_t>((count + 3) / 4 + 3);
        if (m_logic->maxViewsButtonsForView() < buttons)
            m_logic->setMaxViewsButtonsForView(buttons);
    }

    // A setting is a child of a group below "settingsIOS"; "quicknavigation"
    // holds rectangles, not settings.
    if (depth >= 4) {
        auto& parent = *m_stack[depth - 2];
        auto& group = *m_stack[depth - 3];
        if (group->key() == "settingsIOS" && name != "quicknavigation" && parent->key() != "quicknavigation")
            m_store->globalSettingsData()[std::string(name)] = node->text();
    }

    m_stack.pop_back();
    m_rootSteps.pop_back();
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
        // Two pins with one title: the first keeps it and the second stays
        // under its id, so neither pin's point is silently lost.
        auto taken = index.objectForKey(*title);
        if (taken && taken != point) {
            std::fprintf(stderr, "content: pin \"%s\" has the title \"%s\" of an earlier pin; it stays under its id\n", id->c_str(), title->c_str());
        } else {
            index.removeObjectForKey(*id);
            index.setObject(point, *title);
        }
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

std::shared_ptr<XMLNode> XMLParser::pendingPoint(std::string_view infoid) const
{
    for (auto& [key, point] : m_indexDictionary) {
        if (key == infoid)
            return point;
    }
    return nullptr;
}

void XMLParser::setPendingPoint(const std::shared_ptr<XMLNode>& point, std::string_view infoid)
{
    for (auto& [key, pending] : m_indexDictionary) {
        if (key == infoid) {
            pending = point;
            return;
        }
    }
    m_indexDictionary.emplace_back(std::string(infoid), point);
}

const XMLParser::PartFacts& XMLParser::factsOf(const std::shared_ptr<XMLNode>& part)
{
    // Every point of a part asks the same questions of it. The level of a
    // part read here was noted when it opened; only a part from elsewhere
    // climbs to the root for it.
    auto found = m_partFacts.find(part.get());
    if (found != m_partFacts.end())
        return found->second;
    auto noted = m_partLevels.find(part.get());
    int16_t level = noted != m_partLevels.end() ? noted->second : Store::getLevelOfPart(part);
    PartFacts facts { level, Store::isIOMap(part) || Store::isColored(part) };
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
        holder = pendingPoint(*infoid);
    if (!holder) {
        setPendingPoint(point, *infoid);
        return;
    }
    // The open elements are point, points, view, views and the part.
    size_t depth = m_stack.size();
    static const std::shared_ptr<XMLNode> none;
    auto& view = depth >= 3 ? *m_stack[depth - 3] : none;
    auto& part = depth >= 5 ? *m_stack[depth - 5] : none;
    if (candidateReplaces(view, part, holder))
        setPendingPoint(point, *infoid);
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
    // An id supplied twice: the later item replaces the earlier in the table,
    // and both link to the pin, not to each other.
    auto pin = holder->key() == "item" ? holder->dattributes().node("pin_title") : holder;
    attributes.set("pin_title", pin);
    if (auto* parentId = attributes.string("parent_id")) {
        if (auto partner = media.objectForKey(*parentId))
            partner->dattributes().set("child_id", id);
    }
    media.setObject(item, id);
}
