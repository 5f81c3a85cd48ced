#include "content/NodeDictionary.h"

#include "content/XMLNode.h"

std::shared_ptr<XMLNode> NodeDictionary::objectForKey(std::string_view key) const
{
    auto it = m_positions.find(std::string(key));
    return it == m_positions.end() ? nullptr : m_slots[it->second].second;
}

void NodeDictionary::setObject(std::shared_ptr<XMLNode> node, std::string_view key)
{
    std::string name(key);
    auto it = m_positions.find(name);
    if (it != m_positions.end()) {
        m_slots[it->second].second = std::move(node);
        return;
    }
    m_positions.emplace(name, m_slots.size());
    m_slots.emplace_back(std::move(name), std::move(node));
    m_live.push_back(true);
}

void NodeDictionary::removeObjectForKey(std::string_view key)
{
    auto it = m_positions.find(std::string(key));
    if (it == m_positions.end())
        return;
    m_live[it->second] = false;
    m_slots[it->second].second.reset();
    m_positions.erase(it);
    // Keep holes from piling up when many keys are moved (the reader moves
    // every pin from its id to its title).
    if (m_slots.size() > 64 && m_positions.size() * 2 < m_slots.size())
        compact();
}

void NodeDictionary::removeAllObjects()
{
    m_slots.clear();
    m_live.clear();
    m_positions.clear();
}

void NodeDictionary::compact()
{
    std::vector<Entry> slots;
    slots.reserve(m_positions.size());
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_live[i])
            slots.push_back(std::move(m_slots[i]));
    }
    m_slots = std::move(slots);
    m_live.assign(m_slots.size(), true);
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_positions[m_slots[i].first] = i;
}

std::vector<NodeDictionary::Entry> NodeDictionary::entries() const
{
    std::vector<Entry> result;
    result.reserve(m_positions.size());
    forEach([&](const std::string& key, const std::shared_ptr<XMLNode>& node) { result.emplace_back(key, node); });
    return result;
}

std::vector<std::string> NodeDictionary::allKeys() const
{
    std::vector<std::string> result;
    result.reserve(m_positions.size());
    forEach([&](const std::string& key, const std::shared_ptr<XMLNode>&) { result.push_back(key); });
    return result;
}

void NodeDictionary::forEach(const std::function<void(const std::string&, const std::shared_ptr<XMLNode>&)>& visit) const
{
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_live[i])
            visit(m_slots[i].first, m_slots[i].second);
    }
}
