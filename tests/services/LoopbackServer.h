#pragma once

#include "support/Eventually.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1 (a free port) for the tests of URL loading and
// the web view. Routes are added on server() before the first request.
// Requests are bounded (small bodies, short reads); a route may stall with
// holdUntilReleased() - release() or the destructor lets it answer, so no
// test waits on a stalled handler when it ends.
class LoopbackServer {
public:
    LoopbackServer()
    {
        server_.set_payload_max_length(64 * 1024);
        server_.set_read_timeout(2, 0);
        server_.set_write_timeout(2, 0);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopped before it listens, the server would listen on for good.
        if (!eventually([this] { return server_.is_running(); }))
            ADD_FAILURE() << "the loopback server did not start listening";
    }

    ~LoopbackServer()
    {
        release();
        server_.stop();
        thread_.join();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Called from a handler: waits until release(), however long the test
    // takes to get there (the destructor releases at the latest).
    void holdUntilReleased()
    {
        std::unique_lock lock(mutex_);
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // From a handler: a body that never ends, `piece` bytes at a time and
    // `pause` apart (a server that sends without end, or one that drips),
    // until the client goes or release().
    void answerWithoutEnd(httplib::Response& response, size_t piece, std::chrono::milliseconds pause = {})
    {
        response.set_chunked_content_provider("application/octet-stream", [this, piece, pause](size_t, httplib::DataSink& sink) {
            if (releasedWithin(pause) || !sink.is_writable())
                return false;
            std::string bytes(piece, 'x');
            return sink.write(bytes.data(), bytes.size());
        });
    }
    // How many handlers have entered holdUntilReleased().
    int heldCount()
    {
        std::lock_guard lock(mutex_);
        return held_;
    }

private:
    bool releasedWithin(std::chrono::milliseconds pause)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, pause, [this] { return released_; });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ { 0 };
    std::mutex mutex_;
    std::condition_variable changed_;
    int held_ { 0 };
    bool released_ { false };
};
