#pragma once

#include <string>

// A fresh, empty folder under the temporary folder, named `<prefix>-XXXXXX`,
// removed with everything in it when the object goes: a test that fails,
// throws or returns early leaves nothing behind. As a member, declare it
// before whatever fills it, so a constructor that throws half-way still
// removes it.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;

private:
    std::string path_;
};
