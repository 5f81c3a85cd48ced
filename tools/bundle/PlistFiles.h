#pragma once

#include <string>

struct PartSpec;
class PartTree;

// The English strings table, "en.lproj/Localizable.strings", written as an
// XML property list (text key -> English text).
std::string writeStringsTable(std::string const& bundleFolder);
// "Info.plist": the application's display name, which the share picture's
// caption and the share text name.
std::string writeInfoDictionary(std::string const& bundleFolder);
// "fastnavigation.plist" of area content: for Anterior, Lateral, Medial and
// Posterior, each level-1 part's rectangle "{{x, y}, {w, h}}" on the
// 207 x 272 orientation figure, projected from the model.
std::string writeFastNavigation(std::string const& bundleFolder, PartSpec const& root, PartTree const&);
