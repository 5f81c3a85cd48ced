#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// A content file read into a small element tree, for checking what the
// bundle builder wrote.
struct ContentElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<std::unique_ptr<ContentElement>> children;
    ContentElement* parent { nullptr };

    std::string attribute(std::string const& key) const;
    bool has(std::string const& key) const { return attributes.count(key) != 0; }
    ContentElement const* child(std::string const& childName) const;
    std::vector<ContentElement const*> childrenNamed(std::string const& childName) const;
    // Every element below this one (depth first, document order) with that name.
    std::vector<ContentElement const*> descendants(std::string const& descendantName) const;
};

// Reads "Velmora.xml" of a bundle folder; throws std::runtime_error when the
// file is missing or not well-formed.
std::unique_ptr<ContentElement> readContentFile(std::string const& bundleFolder);
