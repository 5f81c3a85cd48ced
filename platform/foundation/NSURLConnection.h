#pragma once

#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/NSURLResponse.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>

struct NSError;
class NSRunLoop;
class NSURLConnectionDelegate;

// Loads a request over HTTP(S) (libcurl) on a thread of its own and tells its
// delegate on the run loop of the thread that started it: the main thread's
// loop, or a worker's that turns it with runModeBeforeDate. As on the phone,
// the connection keeps itself and its delegate alive until it finishes, fails
// or is cancelled; after cancel() the delegate hears nothing more.
//
// A server's error status (400 and above) is a failure, never a finish: the
// delegate gets the response (with the status), no body, then
// connection:didFailWithError: with NSURLErrorBadServerResponse.
class NSURLConnection : public NSObject {
public:
    using CompletionHandler = std::function<void(const NSURLResponseRef& response, const std::optional<Data>& data, const NSError* error)>;

    static std::shared_ptr<NSURLConnection> connectionWithRequest(NSURLRequestRef request, std::shared_ptr<NSURLConnectionDelegate> delegate);
    void initWithRequest(NSURLRequestRef request, std::shared_ptr<NSURLConnectionDelegate> delegate, bool startImmediately = true);

    // Starts the transfer, scheduled on the calling thread's run loop. Once only.
    void start();
    void cancel();

    const NSURLRequestRef& originalRequest() const { return request_; }

    // The whole body, or nothing with `error` filled in; blocks the caller
    // for as long as the transfer takes (the request's time-out bounds the
    // waiting for each byte).
    static std::optional<Data> sendSynchronousRequest(const NSURLRequest& request, NSURLResponseRef* response, NSError* error);
    // The whole body handed to `handler` on the calling thread's run loop.
    static void sendAsynchronousRequest(NSURLRequestRef request, CompletionHandler handler);

private:
    struct Transfer;
    void deliver(std::function<void(NSURLConnectionDelegate&)> message, bool last);

    NSURLRequestRef request_;
    std::shared_ptr<NSURLConnectionDelegate> delegate_;
    std::shared_ptr<Transfer> transfer_;
};
