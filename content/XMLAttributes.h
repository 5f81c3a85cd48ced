#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

class XMLNode;

// The attribute map of one content element. Values are text as written in the
// file, except that the content reader links a media item to the pin that
// claims it by storing a node reference. Entries keep their insertion order
// (document order for attributes read from the file). Elements carry a handful
// of attributes, so a flat list beats a hashed map here.
class XMLAttributes {
public:
    using Value = std::variant<std::string, std::shared_ptr<XMLNode>>;
    using Entry = std::pair<std::string, Value>;

    XMLAttributes() = default;

    bool contains(std::string_view name) const { return find(name) != nullptr; }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const std::vector<Entry>& entries() const { return m_entries; }

    // The value under a name, or nothing.
    const Value* find(std::string_view name) const;
    // The text under a name; nothing when missing or when it holds a node.
    const std::string* string(std::string_view name) const;
    // The node under a name; nothing when missing or when it holds text.
    std::shared_ptr<XMLNode> node(std::string_view name) const;

    void set(std::string_view name, std::string value);
    void set(std::string_view name, std::shared_ptr<XMLNode> node);
    void remove(std::string_view name);

    void reserve(size_t count) { m_entries.reserve(count); }
    // Appends without looking for an existing entry: only for building a fresh
    // map from a reader, whose attribute names are unique.
    void append(std::string_view name, std::string_view value)
    {
        m_entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(std::in_place_type<std::string>, value));
    }

private:
    Value* findMutable(std::string_view name);

    std::vector<Entry> m_entries;
};
