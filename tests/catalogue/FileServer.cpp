/*
 * Answers requests for named files the way a web server would, or wrongly in the way the test
 * chose, and records what was asked and sent. Requests are answered away from the test's thread,
 * so the mutex guards both the files and the counts. An answer works on its own copy of the file
 * taken under the lock, then builds headers and body without it.
 */
#include "FileServer.h"

#include <algorithm>

FileServer::FileServer()
{
    loopback_.server().Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); });
}

void FileServer::addFile(const std::string& path, File file)
{
    std::lock_guard lock(mutex_);
    files_[path] = std::move(file);
}

void FileServer::addFile(const std::string& path, std::string body)
{
    File file;
    file.body = std::move(body);
    addFile(path, std::move(file));
}

void FileServer::cutNextAnswer(const std::string& path, size_t afterBytes)
{
    std::lock_guard lock(mutex_);
    // Creates an empty file when the path is unknown, so add the file first: adding it afterwards
    // replaces the entry and loses the cut.
    files_[path].cutNextAfter = afterBytes;
}

int64_t FileServer::bytesSent(const std::string& path)
{
    std::lock_guard lock(mutex_);
    return counts_[path].bytes;
}

int FileServer::requestCount(const std::string& path)
{
    std::lock_guard lock(mutex_);
    return counts_[path].requests;
}

std::string FileServer::lastRange(const std::string& path)
{
    std::lock_guard lock(mutex_);
    return counts_[path].lastRange;
}

std::string FileServer::lastIfRange(const std::string& path)
{
    std::lock_guard lock(mutex_);
    return counts_[path].lastIfRange;
}

void FileServer::answer(const httplib::Request& request, httplib::Response& response)
{
    // The library would apply the range a second time on top of ours.
    const_cast<httplib::Request&>(request).ranges.clear();
    // Needs unlock() half-way, which lock_guard does not have.
    std::unique_lock lock(mutex_);
    auto& counts = counts_[request.path];
    ++counts.requests;
    counts.lastRange = request.get_header_value("Range");
    counts.lastIfRange = request.get_header_value("If-Range");
    auto found = files_.find(request.path);
    if (found == files_.end()) {
        response.status = 404;
        response.set_content("<html><body>Not here</body></html>", "text/html");
        return;
    }
    // The copy keeps the cut while the stored file loses it, so one request is cut and the next
    // one gets everything.
    File file = found->second;
    found->second.cutNextAfter.reset();
    std::string range = counts.lastRange;
    // Another version than the one the client holds part of: all of it.
    if (!file.ignoresIfRange && !counts.lastIfRange.empty() && counts.lastIfRange != file.etag)
        range.clear();
    // Must come before a held answer: waiting with the lock would block the test's own calls, such
    // as requestCount.
    lock.unlock();

    if (file.lie) {
        // Such an answer shows up in the request count and the recorded headers, but its bytes are
        // not counted.
        file.lie(loopback_, request, response);
        return;
    }
    if (file.holds)
        loopback_.holdUntilReleased();
    if (!file.etag.empty())
        response.set_header("ETag", file.etag);
    for (const auto& [name, value] : file.headers)
        response.set_header(name, value);
    if (file.status != 200) {
        response.status = file.status;
        response.set_content(file.body, "text/html");
        return;
    }
    size_t size = file.body.size();
    size_t start = 0;
    response.status = 200;
    if (!file.ignoresRange && range.rfind("bytes=", 0) == 0) {
        // Parsing stops at the dash, so "bytes=1500-" gives 1500. An end position is ignored, and
        // the answer runs to the end of the file.
        start = std::stoull(range.substr(6));
        if (start >= size) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
        response.status = 206;
        // The last position is inclusive: from 1,500 of 4,000 bytes this reads "bytes
        // 1500-3999/4000".
        response.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(size - 1) + "/" + std::to_string(size));
    }
    size_t length = size - start;
    // The full length is still announced when the answer is cut, which lets the client notice that
    // bytes are missing.
    size_t limit = file.cutNextAfter ? std::min(length, *file.cutNextAfter) : length;
    // Shared with the provider, which the library calls after this function has returned.
    auto body = std::make_shared<std::string>(std::move(file.body));
    response.set_content_provider(length, file.contentType, [this, body, start, limit, path = request.path](size_t offset, size_t wanted, httplib::DataSink& sink) {
        if (offset >= limit)
            return false; // drops the connection part-way
        // At most 64 KiB a call, and not past the cut, so the count stops exactly at the limit.
        size_t count = std::min({ wanted, limit - offset, size_t(64 * 1024) });
        {
            // Counted before the bytes leave: the client may finish, and the test read
            // the count, before this thread runs again after the write.
            std::lock_guard lock(mutex_);
            counts_[path].bytes += static_cast<int64_t>(count);
        }
        sink.write(body->data() + start + offset, count);
        return true;
    });
}

std::string patternedBody(size_t size)
{
    std::string body(size, '\0');
    // The start is fixed, so each call yields the same bytes and a shorter body is the beginning
    // of a longer one. It must not be zero, because shifts and xors would then give zeros for
    // ever.
    uint32_t state = 2463534242u;
    for (auto& byte : body) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return body;
}

FileServer::File endlessAnswer(std::string contentRange)
{
    FileServer::File file;
    file.lie = [contentRange](LoopbackServer& server, const httplib::Request&, httplib::Response& response) {
        if (!contentRange.empty()) {
            response.status = 206;
            response.set_header("Content-Range", contentRange);
        }
        server.answerWithoutEnd(response, 64 * 1024);
    };
    return file;
}
