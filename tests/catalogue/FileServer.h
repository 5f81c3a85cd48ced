#pragma once

#include "services/LoopbackServer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A loopback server of named files with byte ranges and entity tags (a
// range with an If-Range of another version gets the whole file), and the
// ways servers go wrong: ignoring the range or the If-Range, answering an
// error, dropping the connection part-way, holding the answer, or any lie of
// the test's own. It counts what it sends, so a test can tell that a resume
// fetched only the missing bytes.
class FileServer {
public:
    struct File {
        std::string body;
        int status { 200 };
        bool ignoresRange { false };
        bool holds { false };
        // Sent as ETag; "" sends none.
        std::string etag;
        bool ignoresIfRange { false };
        // When set, answers in place of the file: a server that lies.
        std::function<void(LoopbackServer&, const httplib::Request&, httplib::Response&)> lie;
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
    // The If-Range header of the last request for the path ("" when none).
    std::string lastIfRange(const std::string& path);

private:
    void answer(const httplib::Request& request, httplib::Response& response);

    struct Counts {
        int64_t bytes { 0 };
        int requests { 0 };
        std::string lastRange;
        std::string lastIfRange;
    };
    std::mutex mutex_;
    std::map<std::string, File> files_;
    std::map<std::string, Counts> counts_;
    LoopbackServer loopback_;
};

// A body of `size` bytes that differs at every position within a period far
// longer than any chunk, so a misplaced piece shows.
std::string patternedBody(size_t size);

// A file whose answer never ends (a 206 with `contentRange` when one is given).
FileServer::File endlessAnswer(std::string contentRange);
