#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class XMLNode;

// What the set-up page hands a quiz when it starts one. Areas keep the order
// the page listed them in; an area row of content with areas carries its
// area's name and no node, a row of content without areas carries its part.
struct QuizHandOver {
    std::vector<std::pair<std::string, std::shared_ptr<XMLNode>>> areas;
    // The chosen systems or levels; the quizzes append to it.
    std::vector<std::string> flags;
    // Every switched-on pin title (a title on in two tables is here twice).
    std::vector<std::string> pins;
};
