#pragma once

#include "TemporaryFolder.h"

#include <string>

// A copy of the reduced main bundle that a test may damage or rewrite. Each
// copy has a folder of its own (a damaged file is reported once per path); the
// folder goes however the test ends, a copy that fails half-way included.
class BundleCopy {
public:
    BundleCopy();

    const std::string& path() const { return m_folder.path(); }
    std::string file(const std::string& relative) const { return m_folder.file(relative); }
    // Replaces the first `from` in the content file by `to`; false when the
    // content has no such text.
    bool rewriteContent(const std::string& from, const std::string& to) const;

private:
    TemporaryFolder m_folder { "velmora-bundle" };
};
