/*
 * Frees, walks and searches the content tree. Teardown and the walks over parts keep their own
 * list of pending nodes instead of recursing, so depth costs heap and not stack. The searches look
 * at direct children only and return the first match, and the attribute tests read a missing
 * attribute as a plain default.
 */
#include "content/XMLNode.h"

#include "content/Store.h"
#include "platform/foundation/NSString.h"

XMLNode::~XMLNode()
{
    // Children only this node holds are taken over and freed one at a time,
    // each emptied first; a node still held elsewhere (a shared "views", a
    // kept current part) keeps its subtree.
    NodeList pending = std::move(m_children);
    while (!pending.empty()) {
        auto node = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means the popped pointer is the last owner. Its children move to pending
        // first, so when node is released at the end of this pass its own destructor finds an
        // empty list and does not descend.
        if (node && node.use_count() == 1) {
            for (auto& child : node->m_children)
                pending.push_back(std::move(child));
            node->m_children.clear();
        }
    }
}

void XMLNode::walkSubParts(const std::shared_ptr<XMLNode>& part, const std::function<Walk(const std::shared_ptr<XMLNode>&)>& visit)
{
    walkParts(part ? part->findChild("parts") : nullptr, visit);
}

void XMLNode::walkParts(const std::shared_ptr<XMLNode>& parts, const std::function<Walk(const std::shared_ptr<XMLNode>&)>& visit)
{
    // The parts still to visit, the next one last.
    NodeList pending;
    auto pushChildren = [&pending](const std::shared_ptr<XMLNode>& list) {
        // Added in reverse so the first child is popped first. With parts A and B, and A1 below A,
        // pending holds B, A, then B, A1, which gives the order A, A1, B.
        if (list)
            pending.insert(pending.end(), list->m_children.rbegin(), list->m_children.rend());
    };
    auto pushSubParts = [&](const std::shared_ptr<XMLNode>& owner) { pushChildren(owner->findChild("parts")); };
    pushChildren(parts);
    while (!pending.empty()) {
        auto next = std::move(pending.back());
        pending.pop_back();
        switch (visit(next)) {
        case Walk::Stop:
            return;
        case Walk::Into:
            // The sub-parts are looked up after the visit returns, so changes the visitor makes to
            // this part's children are seen by the walk.
            pushSubParts(next);
            break;
        case Walk::Over:
            break;
        }
    }
}

std::shared_ptr<XMLNode> XMLNode::firstChild() const
{
    return m_children.empty() ? nullptr : m_children.front();
}

std::shared_ptr<XMLNode> XMLNode::lastChild() const
{
    return m_children.empty() ? nullptr : m_children.back();
}

std::shared_ptr<XMLNode> XMLNode::findChild(std::string_view key) const
{
    for (auto& child : m_children) {
        if (child->m_key == key)
            return child;
    }
    return nullptr;
}

std::shared_ptr<XMLNode> XMLNode::findChild(std::string_view key, std::string_view value, std::string_view attribute) const
{
    return findChild(key, value, attribute, m_children);
}

std::shared_ptr<XMLNode> XMLNode::findChild(std::string_view key, std::string_view value, std::string_view attribute, const NodeList& list)
{
    for (auto& child : list) {
        if (child->m_key != key)
            continue;
        auto* text = child->m_attributes.string(attribute);
        if (text && *text == value)
            return child;
    }
    return nullptr;
}

std::optional<std::string> XMLNode::stringForKey(std::string_view attribute) const
{
    if (auto* text = m_attributes.string(attribute))
        return *text;
    return std::nullopt;
}

std::optional<std::string> XMLNode::aID() const
{
    // An "id" that is present wins even when its text is empty; "infoid" counts only when "id" is
    // missing or holds a node.
    if (auto id = stringForKey("id"))
        return id;
    return stringForKey("infoid");
}

float XMLNode::number(std::string_view attribute) const
{
    auto* text = m_attributes.string(attribute);
    return text ? floatValue(*text) : -1.0f;
}

bool XMLNode::isInverse() const
{
    auto* text = m_attributes.string("inverse");
    return text && intValue(*text) == 1;
}

bool XMLNode::isColored() const
{
    auto header = this->header();
    // A node without a header is not coloured, and Store is not asked.
    return header && Store::isColored(*header);
}

std::shared_ptr<XMLNode> XMLNode::notLayer()
{
    auto node = self<XMLNode>();
    return isPart() ? Store::getPartNotLayer(node) : node;
}
