#pragma once

#include "content/ContentError.h"
#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class Logic;
class Store;
class XMLNode;
struct XML_ParserStruct;

// Reads the content file into the element tree and, while reading, fills the
// store's pin index, media table, movie list and settings and raises the view
// model's view-button count. One reader per document.
class XMLParser : public NSObject {
public:
    // The receiver of the end-of-document call (not retained).
    template<class T, class U>
    void setDelegate(const std::shared_ptr<T>& delegate, void (U::*action)(const std::shared_ptr<XMLNode>&))
    {
        std::weak_ptr<T> weak = delegate;
        m_action = [weak, action](const std::shared_ptr<XMLNode>& document) {
            if (auto strong = weak.lock())
                (static_cast<U&>(*strong).*action)(document);
        };
    }

    // Reads the whole file and answers its document element; the
    // end-of-document call happens before this returns. A missing or malformed
    // file answers nothing, makes no end-of-document call and leaves error().
    std::shared_ptr<XMLNode> parseXMLFile(const std::string& path);
    // The same for a document already in memory; `name` labels the errors.
    std::shared_ptr<XMLNode> parseXMLData(std::string_view bytes, const std::string& name);
    const std::optional<ContentError>& error() const { return m_error; }

    // Deeper nesting than this is refused: no content needs it, and the
    // screens that walk the tree should never meet it.
    static constexpr size_t kMaxContentDepth = 1000;

private:
    struct Reader;
    // The reader's events, in document order. The attributes are names and
    // values in turn, ending with a null.
    void didStartElement(std::string_view name, const char* const* attributes);
    void foundCharacters(std::string_view piece);
    void didEndElement();
    void didEndDocument();
    void begin();
    // Stops reading with the reason, at the reader's current place.
    void refuse(const std::string& reason);
    void viewRule(XMLNode& view);
    void inodeRule(const std::shared_ptr<XMLNode>& inode);
    void pointRule(const std::shared_ptr<XMLNode>& point);
    void movieRule(const std::shared_ptr<XMLNode>& movie);
    void itemRule(const std::shared_ptr<XMLNode>& item);
    struct PartFacts {
        int16_t level;
        // An I/O map or a coloured layer never replaces another pin's point.
        bool neverReplaces;
    };
    std::shared_ptr<XMLNode> pendingPoint(std::string_view infoid) const;
    void setPendingPoint(const std::shared_ptr<XMLNode>& point, std::string_view infoid);
    const PartFacts& factsOf(const std::shared_ptr<XMLNode>& part);
    bool candidateReplaces(const std::shared_ptr<XMLNode>& candidateView, const std::shared_ptr<XMLNode>& candidatePart, const std::shared_ptr<XMLNode>& holder);

    std::shared_ptr<XMLNode> m_root;
    // The open elements, innermost last: each entry points at the element's
    // place in its parent's children. That place stays put while the element
    // is open, because its parent gains no other child before it closes.
    std::vector<const std::shared_ptr<XMLNode>*> m_stack;
    // For each open element, the steps of two parents up to an element named
    // "root", or -1 when the climb never meets one: a part's level in one
    // step instead of a climb per part.
    std::vector<int> m_rootSteps;
    XML_ParserStruct* m_reader { nullptr };
    std::string m_name;
    std::function<void(const std::shared_ptr<XMLNode>&)> m_action;
    // Pending index entries (infoid, point) of the parts being read, in the
    // order they came; a handful at a time, so a list beats a hashed map.
    std::vector<std::pair<std::string, std::shared_ptr<XMLNode>>> m_indexDictionary;
    std::optional<ContentError> m_error;
    std::shared_ptr<Store> m_store;
    std::shared_ptr<Logic> m_logic;
    std::vector<std::string> m_texts;
    std::unordered_map<const XMLNode*, PartFacts> m_partFacts;
    std::unordered_map<const XMLNode*, int16_t> m_partLevels;
    bool m_inCDATA { false };
};
