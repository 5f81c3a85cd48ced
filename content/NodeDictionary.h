#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class XMLNode;

// A map from text to content node that keeps insertion order, so walking it
// is repeatable (the pin index and the media table are filled in document
// order, and panels and quizzes list them). Replacing the value of an existing
// key keeps its place; removing leaves a hole that later walks skip.
class NodeDictionary {
public:
    using Entry = std::pair<std::string, std::shared_ptr<XMLNode>>;

    std::shared_ptr<XMLNode> objectForKey(std::string_view key) const;
    bool contains(std::string_view key) const { return m_positions.find(key) != m_positions.end(); }
    void setObject(std::shared_ptr<XMLNode> node, std::string_view key);
    void removeObjectForKey(std::string_view key);
    size_t count() const { return m_positions.size(); }
    bool empty() const { return m_positions.empty(); }

    // Live entries in insertion order.
    std::vector<Entry> entries() const;
    std::vector<std::string> allKeys() const;
    void forEach(const std::function<void(const std::string&, const std::shared_ptr<XMLNode>&)>& visit) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view> {}(key); }
    };
    // A place in insertion order; the key lives in the map (its nodes stay put).
    struct Slot {
        const std::string* key { nullptr };
        std::shared_ptr<XMLNode> node;
    };
    void compact();

    std::vector<Slot> m_slots;
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> m_positions;
};
