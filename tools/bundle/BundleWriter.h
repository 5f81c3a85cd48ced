#pragma once

#include <string>

struct BundleOptions {
    std::string outputFolder;
    bool reduced { false };
    std::string only; // one bundle name, or all when empty
};

// Writes the demo bundles: "main" (no area), "main-reversed" (the same with
// the layer reversal switched on), "area" and "area-quicknav" (with a
// quick-navigation table and the first zoom not animated). Each is written
// afresh; returns an error text or "".
std::string writeBundles(BundleOptions const&);
