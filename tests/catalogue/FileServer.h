#pragma once

#include "services/LoopbackServer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A loopback server of named files with byte ranges, and the ways servers
// go wrong: ignoring the range, answering an error, dropping the connection
// part-way, holding the answer. It counts what it sends, so a test can tell
// that a resume fetched only the missing bytes.
class FileServer {
public:
    struct File {
        std::string body;
        int status { 200 };
        bool ignoresRange { false };
        bool holds { false };
        // The next answer stops after this many body bytes and the connection drops.
        std::optional<size_t> cutNextAfter;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string contentType { "application/octet-stream" };
    };

    FileServer();

    void addFile(const std::string& path, File file);
    void addFile(const std::string& path, std::string body);
    void cutNextAnswer(const std::string& path, size_t afterBytes);

    std::string url(const std::string& path) const { return loopback_.url(path); }
    LoopbackServer& loopback() { return loopback_; }

    int64_t bytesSent(const std::string& path);
    int requestCount(const std::string& path);
    // The Range header of the last request for the path ("" when none).
    std::string lastRange(const std::string& path);

private:
    void answer(const httplib::Request& request, httplib::Response& response);

    struct Counts {
        int64_t bytes { 0 };
        int requests { 0 };
        std::string lastRange;
    };
    std::mutex mutex_;
    std::map<std::string, File> files_;
    std::map<std::string, Counts> counts_;
    LoopbackServer loopback_;
};

// A body of `size` bytes that differs at every position within a period far
// longer than any chunk, so a misplaced piece shows.
std::string patternedBody(size_t size);
