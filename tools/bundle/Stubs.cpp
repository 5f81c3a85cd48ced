/*
 * Satisfies two declarations with bodies that ignore their arguments and return empty results.
 */
#include "AppResources.h"
#include "MediaFiles.h"
std::vector<ResourceJob> appResourceJobs(bool, bool, PartSpec const&, PartTree const&) { return {}; }
std::string writeAsset(AssetSpec const&, std::string const&, bool) { return {}; }
