/*
 * Builds the product lists, help sections and low-memory entry from the events of a streaming XML
 * parser. A stack holds the elements still open: a start event pushes one, character data is added
 * to the top one, and an end event stores the text and pops it. Where an element belongs is
 * decided by its ancestors on that stack, not by its name alone. The language and the delegate
 * have to be set before parsing starts, because both entry points run the whole parse and report
 * the result before they return.
 */
#include "catalogue/XMLContentScreenParser.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array productKeys { "alert", "url", "icon_url", "content_url", "system_name", "discount", "full" };
constexpr std::array fileKeys { "newname", "from", "to", "url", "sound", "loop" };

bool isListElement(const std::string& name) { return name == "nova_products" || name == "avialable"; }

} // namespace

void XMLContentScreenParser::setDelegate(std::weak_ptr<NSObject> delegate, Action action)
{
    m_delegate = std::move(delegate);
    m_action = std::move(action);
}

bool XMLContentScreenParser::parseXMLFileAtUrl(const std::string& filePath)
{
    m_stack.clear();
    m_finished = false;
    auto parser = alloc_init<NSXMLParser>(&NSXMLParser::initWithContentsOfFile, filePath);
    if (!parser) {
        // No parser exists here to send an event, so the failure is reported directly.
        finish(false);
        return false;
    }
    return parseWith(*parser);
}

bool XMLContentScreenParser::parseXMLData(std::string data)
{
    m_stack.clear();
    m_finished = false;
    auto parser = alloc<NSXMLParser>();
    parser->initWithData(std::move(data));
    return parseWith(*parser);
}

bool XMLContentScreenParser::parseWith(NSXMLParser& parser)
{
    parser.setDelegate(self<XMLContentScreenParser>());
    return parser.parse();
}

// Counts down from the top of the stack: with three open elements, 0 gives the last one pushed, 2
// the document element and 3 null.
const XMLContentScreenParser::OpenElement* XMLContentScreenParser::ancestor(size_t generations) const
{
    return generations < m_stack.size() ? &m_stack[m_stack.size() - 1 - generations] : nullptr;
}

// The index follows from the name, while the lists are appended in the order they open. The two
// agree when "nova_products" opens before "avialable".
std::optional<size_t> XMLContentScreenParser::listIndexFor(const OpenElement* listElement) const
{
    if (!listElement)
        return std::nullopt;
    if (listElement->name == "nova_products")
        return 0;
    if (listElement->name == "avialable")
        return 1;
    return std::nullopt;
}

// Tells whether the element that many generations up is a direct child of "help" and carries the
// wanted "lang". The comparison is exact, so "en" does not match "EN".
bool XMLContentScreenParser::inChosenLanguageBlock(size_t generationsToBlock) const
{
    const OpenElement* block = ancestor(generationsToBlock);
    const OpenElement* help = ancestor(generationsToBlock + 1);
    if (!block || !help || help->name != "help")
        return false;
    const Value* lang = block->attributes.find("lang");
    return lang && lang->stringValue() == m_lang;
}

void XMLContentScreenParser::parserDidStartElement(NSXMLParser&, const std::string& elementName, const Dictionary& attributes)
{
    // Pushed before the branches below, so that ancestor(0) is this element and ancestor(1) its
    // parent.
    m_stack.push_back({ elementName, attributes, {} });

    if (isListElement(elementName)) {
        m_apps3DData.push_back(Array {});
    } else if (elementName == "product") {
        auto list = listIndexFor(ancestor(1));
        // A product of a list that has not started yet is dropped.
        if (list && *list < m_apps3DData.size()) {
            // The keys start out empty, so a product holds each of them even when the feed leaves
            // the element out. The "id" is there only when the attribute was given.
            Dictionary product;
            for (const char* key : productKeys)
                product.set(key, "");
            if (const Value* id = attributes.find("id"))
                product.set("id", id->stringValue());
            m_apps3DData[*list].asArray()->push_back(std::move(product));
        }
    } else if (elementName == "section") {
        if (inChosenLanguageBlock(1)) {
            Dictionary section;
            if (const Value* name = attributes.find("name"))
                section.set("section", name->stringValue());
            section.set("files", Array {});
            m_helpData.push_back(std::move(section));
        }
    } else if (elementName == "file") {
        // The order of the tests matters: the language check has already found ancestors 2 and 3,
        // so ancestor(1) cannot be null when its name is read.
        if (inChosenLanguageBlock(2) && ancestor(1)->name == "section" && !m_helpData.empty()) {
            Dictionary file;
            for (const char* key : fileKeys) {
                if (const Value* value = attributes.find(key))
                    file.set(key, value->stringValue());
            }
            // The section added last is the one that encloses this file, and its "files" array was
            // made when it opened.
            m_helpData.back().asDictionary()->at("files").asArray()->push_back(std::move(file));
        }
    } else if (elementName == "memwarning") {
        for (const char* key : { "title", "url" }) {
            if (const Value* value = attributes.find(key))
                m_memoryWarningData.set(key, value->stringValue());
        }
    }
}

void XMLContentScreenParser::parserFoundCharacters(NSXMLParser&, const std::string& characters)
{
    if (!m_stack.empty())
        m_stack.back().text += characters;
}

void XMLContentScreenParser::parserDidEndElement(NSXMLParser&, const std::string& elementName)
{
    if (m_stack.empty())
        return;
    const OpenElement& ending = m_stack.back();
    bool productKey = std::find(productKeys.begin(), productKeys.end(), elementName) != productKeys.end();
    if (productKey) {
        // "discount" and "full" sit one element deeper inside the product.
        size_t generations = (elementName == "discount" || elementName == "full") ? 3 : 2;
        // The ending element is still on the stack: in list > product > url, "url" is 0, "product"
        // 1 and the list 2.
        auto list = listIndexFor(ancestor(generations));
        if (list && *list < m_apps3DData.size()) {
            auto& products = *m_apps3DData[*list].asArray();
            if (!products.empty())
                products.back().asDictionary()->set(elementName, ending.text);
        }
    }
    // Popped last, because `ending` refers to the top element and would dangle after this.
    m_stack.pop_back();
}

void XMLContentScreenParser::parserDidEndDocument(NSXMLParser&)
{
    finish(true);
}

void XMLContentScreenParser::parserParseErrorOccurred(NSXMLParser&, const NSError&)
{
    finish(false);
}

// The flag lets the action run at most once per parse. The delegate is not called itself: it only
// has to be still alive for the action to run.
void XMLContentScreenParser::finish(bool parsed)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_action && !m_delegate.expired())
        m_action(parsed);
}
