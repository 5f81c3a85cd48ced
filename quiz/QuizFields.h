#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class XMLNode;

// What the set-up page hands a quiz panel when Start is accepted.
struct QuizFields {
    // A chosen area row's value: the area's name in content with areas, the
    // part itself otherwise; the part entries under a row are parts too.
    struct AreaValue {
        std::string name;
        std::shared_ptr<XMLNode> part;
    };
    using AreaEntry = std::pair<std::string, AreaValue>;

    // Keys in the order they were first set; setting a key again replaces its
    // value in place, as a dictionary does.
    std::vector<AreaEntry> areas;
    // The texts of the chosen system rows, in row order (the multiple-choice
    // quiz appends the coloured layers of chosen levels).
    std::vector<std::string> flags;
    // Every switched-on pin title, once per table that has it on.
    std::vector<std::string> pins;

    void setArea(const std::string& key, AreaValue value)
    {
        for (auto& entry : areas) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        areas.emplace_back(key, std::move(value));
    }
};
