#pragma once

#include <string>

struct DemoContent;
class PartTree;

// The text of "Velmora.xml" for a content: the part tree with the zoom,
// hit and in-between geometry computed from the 3D model, then the pins,
// media, settings and movies.
std::string contentXml(DemoContent const&, PartTree const&);
// A number as the content file writes it: plain decimal, at most two places.
std::string plainNumber(double);
