#pragma once

#include "Pose.h"

#include <string>
#include <vector>

struct PartSpec;
class PartTree;

// One picture of one part: its file, how the model is seen, and the label
// that names what the picture shows.
struct PictureJob {
    std::string path;
    PartSpec const* part { nullptr };
    Pose pose;
    std::string viewLine;
    std::string frameLine;
};

// Every picture the content's parts need: view pictures, the quarter-turn
// frames and the in-between frames of additional views (section 7 names).
std::vector<PictureJob> planPictures(PartSpec const& root, PartTree const&);
