#pragma once

#include "TemporaryFolder.h"

#include <string>

// A copy of one of the reduced demo bundles that a test may change or damage.
// Each copy has a folder of its own (a damaged file is reported once per
// path); the folder goes however the test ends, a copy that fails half-way
// included.
class BundleCopy {
public:
    explicit BundleCopy(const std::string& bundleName = "main");

    const std::string& path() const { return m_folder.path(); }
    std::string file(const std::string& relative) const { return m_folder.file(relative); }

private:
    TemporaryFolder m_folder { "velmora-bundle" };
};
