#pragma once

#include <memory>
#include <string>

class Request;

// What the notes cache tells the notes panel; main thread.
class DataManagerDelegate {
public:
    virtual ~DataManagerDelegate() = default;
    virtual void willBeginFillTable(const std::string&) { }
    // The MINE request of a refresh finished; the three result codes.
    virtual void didFinishUpdateTableWithErrors(int top, int latest, int mine) { }
    virtual void didFinishRequest(const std::shared_ptr<Request>&) { }
};
