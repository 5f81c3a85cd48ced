#pragma once

#include <string>

// Where the demo's catalogue is served from: the project's loopback service
// serves the bundle's "site" folder at this address (the content setting
// "link_appscreeen" names its feed).
inline constexpr char const* catalogueSiteAddress = "http://127.0.0.1:8080";

// Writes the demo's catalogue: the help movies (short clips of the bundle's
// own turning frames) under "help/", and under "site/" the feed "apps.xml",
// the product icons and product pages (one with a movie link). Runs after
// the part pictures are written. Returns an error text or "".
std::string writeCatalogueSite(std::string const& bundleFolder);
