#pragma once

#include <string>

struct AssetSpec;

// Writes one media file that the content names: a picture, a gif, a movie
// clip or a spoken name. Returns an error text or "".
std::string writeAsset(AssetSpec const&, std::string const& bundleFolder, bool reduced);
