/*
 * Keeps nodes in a vector of slots in insertion order, with a hash map from each key to its slot
 * number. Each live slot points back at the key stored in the map, so the two must change
 * together.
 */
#include "content/NodeDictionary.h"

#include "content/XMLNode.h"

std::shared_ptr<XMLNode> NodeDictionary::objectForKey(std::string_view key) const
{
    auto it = m_positions.find(key);
    return it == m_positions.end() ? nullptr : m_slots[it->second].node;
}

void NodeDictionary::setObject(std::shared_ptr<XMLNode> node, std::string_view key)
{
    auto it = m_positions.find(key);
    if (it != m_positions.end()) {
        m_slots[it->second].node = std::move(node);
        return;
    }
    // The new slot's number is the size before the push. The map's keys keep their address when it
    // rehashes, so the slot may point at one.
    auto added = m_positions.emplace(std::string(key), m_slots.size()).first;
    m_slots.push_back({ &added->first, std::move(node) });
}

void NodeDictionary::removeObjectForKey(std::string_view key)
{
    auto it = m_positions.find(key);
    if (it == m_positions.end())
        return;
    // Emptied before the erase, which destroys the key it points at; the other slot numbers stay
    // valid.
    m_slots[it->second] = {};
    m_positions.erase(it);
    // Keep holes from piling up when many keys are moved (the reader moves
    // every pin from its id to its title).
    if (m_slots.size() > 64 && m_positions.size() * 2 < m_slots.size())
        compact();
}

void NodeDictionary::compact()
{
    std::vector<Slot> slots;
    slots.reserve(m_positions.size());
    for (auto& slot : m_slots) {
        if (slot.key) {
            // Slots a, hole, c become a, c, and c's number drops from 2 to 1.
            m_positions.find(*slot.key)->second = slots.size();
            slots.push_back(std::move(slot));
        }
    }
    m_slots = std::move(slots);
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
    // visit must not add or remove keys, since that can reallocate m_slots during the walk;
    // entries() gives a copy for that.
    for (auto& slot : m_slots) {
        if (slot.key)
            visit(*slot.key, slot.node);
    }
}
