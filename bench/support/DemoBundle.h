#pragma once

#include <string>

// The full demo bundle the bundle builder writes into this build folder,
// found wherever a benchmark is run from. Without what is asked for (the
// bundles not built, or built without the full-size ones) there is nothing
// to measure: each says what is missing and ends the process with 1.

// The bundle's folder, holding its content file.
std::string fullDemoBundle();
// One of its files, by its path inside the bundle ("movies/mv10.mp4").
std::string fullDemoFile(const std::string& relative);
