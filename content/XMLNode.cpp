#include "content/XMLNode.h"

#include "content/Store.h"
#include "platform/foundation/NSString.h"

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
    return header && Store::isColored(*header);
}

std::shared_ptr<XMLNode> XMLNode::notLayer()
{
    auto node = self<XMLNode>();
    return isPart() ? Store::getPartNotLayer(node) : node;
}
