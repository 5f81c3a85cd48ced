#pragma once

#include <memory>
#include <string>
#include <string_view>

class XMLNode;

// The "view" child of a part's "views" element whose "header" is the given
// view name; null when the part, its views or that view are missing.
std::shared_ptr<XMLNode> viewOfPart(const std::shared_ptr<XMLNode>& part, std::string_view header);
// Whether that view exists and its "on" reads as a non-zero integer.
bool isViewOfPartOn(const std::shared_ptr<XMLNode>& part, std::string_view header);
// A layer's number: the integer value of the last character of its header.
int layerNumberOfHeader(std::string_view header);
// A placed pin's "point" element lies in points -> view -> views -> part:
// its view and the part that owns that view; null when the chain is short.
std::shared_ptr<XMLNode> viewOfPlacedPoint(const std::shared_ptr<XMLNode>& point);
std::shared_ptr<XMLNode> partOfPlacedPoint(const std::shared_ptr<XMLNode>& point);
// The header of the main view a view derives from: its "v" attribute, or its
// own header when "v" reads as -1 (a main view); empty when neither is set.
std::string mainViewHeaderOf(const XMLNode& view);
// Whether a view element's "on" reads as a non-zero integer.
bool isViewNodeOn(const XMLNode& view);
