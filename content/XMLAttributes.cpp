/*
 * Looks up and edits an element's attributes by a linear search on the exact name. The typed
 * getters and both setters go through find, so a value of the other type reads as nothing but is
 * still replaced by set. Replacing keeps the entry's place, while a new name goes to the end.
 */
#include "content/XMLAttributes.h"

const XMLAttributes::Value* XMLAttributes::find(std::string_view name) const
{
    for (auto& entry : m_entries) {
        if (entry.first == name)
            return &entry.second;
    }
    return nullptr;
}

XMLAttributes::Value* XMLAttributes::findMutable(std::string_view name)
{
    return const_cast<Value*>(std::as_const(*this).find(name));
}

const std::string* XMLAttributes::string(std::string_view name) const
{
    auto* value = find(name);
    return value ? std::get_if<std::string>(value) : nullptr;
}

std::shared_ptr<XMLNode> XMLAttributes::node(std::string_view name) const
{
    auto* value = find(name);
    if (!value)
        return nullptr;
    auto* node = std::get_if<std::shared_ptr<XMLNode>>(value);
    return node ? *node : nullptr;
}

void XMLAttributes::set(std::string_view name, std::string value)
{
    if (auto* existing = findMutable(name)) {
        *existing = std::move(value);
        return;
    }
    m_entries.emplace_back(std::string(name), Value { std::move(value) });
}

void XMLAttributes::set(std::string_view name, std::shared_ptr<XMLNode> node)
{
    if (auto* existing = findMutable(name)) {
        *existing = std::move(node);
        return;
    }
    m_entries.emplace_back(std::string(name), Value { std::move(node) });
}

void XMLAttributes::remove(std::string_view name)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == name) {
            // Later entries move down, so order is kept, but pointers that find or string returned
            // for this or a later entry become invalid.
            m_entries.erase(it);
            return;
        }
    }
}
