#pragma once

#include "content/XMLAttributes.h"
#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One element of the content tree. The tree is the content model itself: every
// subsystem navigates it by element and attribute names. Nodes are shared, not
// owned exclusively: a synthetic "system" node lists a part's "views" node
// among its own children without re-parenting it, and the layer reversal moves
// nodes between lists. Identity matters: callers keep and compare nodes.
class XMLNode : public NSObject {
public:
    using NodeList = std::vector<std::shared_ptr<XMLNode>>;

    // Plain creation (alloc_init<XMLNode>()): no parent, key or text, empty
    // children and attributes. Creation with a key serves the synthetic nodes.
    void initWithKey(std::string key) { m_key = std::move(key); }
    // Frees the subtree without a call per level: content can nest deeper
    // than the stack allows.
    ~XMLNode() override;

    std::shared_ptr<XMLNode> parent() const { return m_parent.lock(); }
    void setParent(const std::shared_ptr<XMLNode>& parent) { m_parent = parent; }
    const NodeList& children() const { return m_children; }
    NodeList& children() { return m_children; }
    void setChildren(NodeList children) { m_children = std::move(children); }
    const std::string& key() const { return m_key; }
    void setKey(std::string_view key) { m_key.assign(key); }
    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    const XMLAttributes& dattributes() const { return m_attributes; }
    XMLAttributes& dattributes() { return m_attributes; }
    void setDattributes(XMLAttributes attributes) { m_attributes = std::move(attributes); }

    // Navigation.
    std::shared_ptr<XMLNode> firstChild() const;
    std::shared_ptr<XMLNode> lastChild() const;
    std::shared_ptr<XMLNode> findChild(std::string_view key) const;
    std::shared_ptr<XMLNode> findChild(std::string_view key, std::string_view value, std::string_view attribute) const;
    static std::shared_ptr<XMLNode> findChild(std::string_view key, std::string_view value, std::string_view attribute, const NodeList& list);
    // What a visit of walkSubParts asks for next.
    enum class Walk { Into, Over, Stop };
    // Visits the parts below `part` depth first, in document order: each
    // child of a "parts" element, then (when the visit answers Into) the
    // children of that child's own "parts". Iterative, so any depth is safe.
    static void walkSubParts(const std::shared_ptr<XMLNode>& part, const std::function<Walk(const std::shared_ptr<XMLNode>&)>& visit);
    // The same walk from a "parts" element.
    static void walkParts(const std::shared_ptr<XMLNode>& parts, const std::function<Walk(const std::shared_ptr<XMLNode>&)>& visit);
    const XMLAttributes::Value* objectForKey(std::string_view attribute) const { return m_attributes.find(attribute); }
    // The text value of an attribute, or nothing.
    std::optional<std::string> stringForKey(std::string_view attribute) const;

    // Attribute getters.
    std::optional<std::string> header() const { return stringForKey("header"); }
    std::optional<std::string> getHeader() const { return header(); }
    std::optional<std::string> title() const { return stringForKey("title"); }
    std::optional<std::string> getTitle() const { return title(); }
    std::optional<std::string> getParentHeader() const { return stringForKey("v"); }
    std::optional<std::string> getSrc() const { return stringForKey("src"); }
    std::optional<std::string> aID() const;
    // Numbers read like the platform's text-to-number conversion; a missing
    // attribute reads -1, a present one without a leading number 0.
    float getX() const { return number("x"); }
    float getY() const { return number("y"); }
    float getWidth() const { return number("width"); }
    float getHeight() const { return number("height"); }
    float getScale() const { return number("scale"); }

    // Tests.
    bool isPart() const { return m_key == "part"; }
    bool isInverse() const;
    bool isColored() const;
    std::shared_ptr<XMLNode> notLayer();

private:
    float number(std::string_view attribute) const;

    std::weak_ptr<XMLNode> m_parent;
    NodeList m_children;
    std::string m_key;
    std::string m_text;
    XMLAttributes m_attributes;
};
