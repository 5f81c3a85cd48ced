#pragma once

#include "DemoContent.h"

// The pin titles, media items, categories and settings that both demo
// contents share.
std::vector<InodeSpec> demoInodes();
std::vector<ItemSpec> demoMediaItems();
std::vector<std::pair<std::string, std::string>> demoCategories();
std::vector<SettingGroup> demoSettings(bool firstZoominAnimated);
// The media pictures, clips and spoken names the items name.
std::vector<AssetSpec> demoMediaAssets();
// The pin ids placed in turn on the pictures: 1..56; ids 57..64 are kept for
// the placements that test the index rules.
std::string cycledPinId(int placement);
