#pragma once

#include <memory>
#include <string>
#include <vector>

class Request;

// The replies of the notes client. Rows arrive on the client's worker thread
// (a receiver hands user-interface work to the main thread); the two
// finishing messages are queued on the main thread.
class PinClientDelegate {
public:
    virtual ~PinClientDelegate() = default;

    // Worker: "update" only, after its statement ran and before its rows.
    virtual void willBeginFillTable(const std::shared_ptr<Request>&) { }
    // Worker: one reply row.
    virtual void addRow(const std::shared_ptr<Request>& request, const std::vector<std::string>& values) = 0;
    // Worker: "update" only, once, after the last row of a fill that began,
    // or after the statement failed (no fill began), so a receiver can write
    // what it gathered.
    virtual void didEndFillTable(const std::shared_ptr<Request>&) { }
    // Main: "update" only, once, after the rows or after a failure.
    virtual void didFinishUpdateTable(const std::shared_ptr<Request>&) { }
    // Main: every request, once, last.
    virtual void didFinishRequest(const std::shared_ptr<Request>& request) = 0;
};
