#pragma once

#include "catalogue/DownloadOperation.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <memory>
#include <string>

// Watches one download's end notifications on the main thread.
class DownloadWatch {
public:
    explicit DownloadWatch(const std::shared_ptr<DownloadOperation>& operation);
    ~DownloadWatch();

    bool ended() const { return succeeded_ + failed_ > 0; }
    int succeeded() const { return succeeded_; }
    int failed() const { return failed_; }

private:
    std::shared_ptr<NSObject> succeedToken_;
    std::shared_ptr<NSObject> failToken_;
    int succeeded_ { 0 };
    int failed_ { 0 };
};

// The file's bytes, or "" when it cannot be read.
std::string fileContents(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);
