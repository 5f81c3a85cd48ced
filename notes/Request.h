#pragma once

#include "platform/foundation/NSObject.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

class PinClientDelegate;

// One queued request of the notes client: a name that picks the handler, its
// arguments in the order the handler binds them, the receiver of the replies
// and the result code the handler sets (-1: no connection could be made).
class Request : public NSObject {
public:
    using Parameter = std::variant<std::string, long long>;

    void initWithName(std::string name, std::vector<Parameter> parameters, std::weak_ptr<PinClientDelegate> delegate);

    const std::string& name() const { return name_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    // The parameter at `index` as text / as a number ("" / 0 when missing).
    std::string stringParameter(size_t index) const;
    long long intParameter(size_t index) const;

    // Set on the main thread, read on the worker.
    std::shared_ptr<PinClientDelegate> delegate() const;
    void setDelegate(std::weak_ptr<PinClientDelegate> delegate);

    int error() const { return error_; }
    void setError(int error) { error_ = error; }
    // What a post or vote routine answered: "0" when it took the note or the
    // vote, else its reason for refusing ("" when it answered nothing). Set
    // on the worker before the finishing messages are queued.
    const std::string& answer() const { return answer_; }
    void setAnswer(std::string answer) { answer_ = std::move(answer); }

    // Same name and element-wise equal parameters.
    bool isSameRequest(const Request& other) const;

private:
    std::string name_;
    std::vector<Parameter> parameters_;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<PinClientDelegate> delegate_;
    std::atomic<int> error_ { 0 };
    std::string answer_;
};
