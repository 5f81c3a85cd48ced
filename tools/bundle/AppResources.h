#pragma once

#include <functional>
#include <string>
#include <vector>

struct PartSpec;
class PartTree;

using ResourceJob = std::function<std::string(std::string const& bundleFolder)>;

// The app's own resources that every bundle carries (fixed-name pictures,
// the English strings table, the quiz sounds), and the quick-navigation
// property list of area content. Each job writes one file.
std::vector<ResourceJob> appResourceJobs(bool area, PartSpec const& root, PartTree const&);
