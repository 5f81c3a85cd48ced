#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSXMLParser.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Reads the catalogue feed: the product lists ("nova_products" and
// "avialable"), the help movies of one language and the low-memory entry.
// Names match exactly; other elements are passed over but still count as
// parents. An element's text is all the character data reported while it was
// the innermost open element, joined (a text with an entity or several lines
// arrives in several runs).
class XMLContentScreenParser
    : public NSObject
    , public NSXMLParserDelegate {
public:
    // true when the whole document was read, false on a parse error.
    using Action = std::function<void(bool parsed)>;

    const std::string& lang() const { return m_lang; }
    void setLang(std::string lang) { m_lang = std::move(lang); }
    void setDelegate(std::weak_ptr<NSObject> delegate, Action action);

    // Reads and parses the file synchronously; false when it cannot be read.
    bool parseXMLFileAtUrl(const std::string& filePath);
    // The same for a feed already in memory.
    bool parseXMLData(std::string data);

    // What the feed gave: one list per list element in document order, the
    // help sections of the language, the low-memory entry.
    Array& apps3DData() { return m_apps3DData; }
    Array& helpData() { return m_helpData; }
    Dictionary& memoryWarningData() { return m_memoryWarningData; }

    void parserDidStartElement(NSXMLParser&, const std::string& elementName, const Dictionary& attributes) override;
    void parserDidEndElement(NSXMLParser&, const std::string& elementName) override;
    void parserFoundCharacters(NSXMLParser&, const std::string& characters) override;
    void parserDidEndDocument(NSXMLParser&) override;
    void parserParseErrorOccurred(NSXMLParser&, const NSError& error) override;

private:
    struct OpenElement {
        std::string name;
        Dictionary attributes;
        std::string text;
    };
    // The open element `generations` above the innermost one (0 = innermost).
    const OpenElement* ancestor(size_t generations) const;
    // The product list a list element's name selects: 0, 1 or none.
    std::optional<size_t> listIndexFor(const OpenElement* listElement) const;
    bool inChosenLanguageBlock(size_t generationsToBlock) const;
    void finish(bool parsed);
    bool parseWith(NSXMLParser& parser);

    std::vector<OpenElement> m_stack;
    std::weak_ptr<NSObject> m_delegate;
    Action m_action;
    std::string m_lang;
    bool m_finished { false };
    Array m_apps3DData;
    Array m_helpData;
    Dictionary m_memoryWarningData;
};
