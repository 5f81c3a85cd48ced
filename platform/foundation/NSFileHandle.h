#pragma once

#include "platform/foundation/NSObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// An open file for writing, as the downloads use it: open (creating or
// truncating), or open to append; write; close. Writes that fail are counted
// in `failed()` rather than thrown, so a full disk ends a download cleanly.
class NSFileHandle : public NSObject {
public:
    ~NSFileHandle() override;

    // fileHandleForWritingAtPath: the file must exist (null otherwise), as on the phone.
    static std::shared_ptr<NSFileHandle> fileHandleForWritingAtPath(const std::string& path);
    // Creates the file when absent; `truncate` empties it first.
    static std::shared_ptr<NSFileHandle> fileHandleForWritingCreatingAtPath(const std::string& path, bool truncate);

    uint64_t seekToEndOfFile();
    void truncateFileAtOffset(uint64_t offset);
    void writeData(std::string_view bytes);
    void synchronizeFile();
    void closeFile();
    bool failed() const { return failed_; }

private:
    static std::shared_ptr<NSFileHandle> open(const std::string& path, int flags);

    int fd_ { -1 };
    bool failed_ { false };
};
