#pragma once

#include <optional>
#include <string>

class XMLNode;

// What is wrong with the layout of a content document, or nothing. Elements
// that no rule reads may stand anywhere; the model needs "skeleton" with a
// "part" in it, and "info" (the pin information) and "media" after it, in that
// order, because the reader links pins to their information and media as it
// meets them.
std::optional<std::string> contentStructureFault(const XMLNode& document);
