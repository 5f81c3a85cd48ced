#include "DemoContent.h"

std::string PartSpec::folder() const
{
    // One folder per part keeps frame and thumbnail names apart; "&" is left
    // out of file names.
    std::string name;
    for (char c : header) {
        if (c == '&')
            name += "and";
        else
            name += c;
    }
    return "parts/" + name;
}

ViewSpec* PartSpec::view(std::string const& wanted)
{
    for (auto& candidate : views)
        if (candidate.header == wanted)
            return &candidate;
    return nullptr;
}
