#pragma once

#include "platform/foundation/NSError.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class NSHTTPURLResponse;
class NSURLRequest;

// One HTTP(S) transfer over libcurl, run on the calling thread; the engine
// under NSURLConnection's asynchronous and synchronous loading.
//
// Redirects are followed (at most 10, to http and https only). The response is
// handed over once, before the first byte of the body (or at the end when
// there is none), with the header fields of the final answer. An answer with
// status 400 or above is a failure: its response is still handed over, its
// body is not, and the transfer ends with NSURLErrorBadServerResponse - so an
// error page never lands in a caller's file as if it were the content. A body
// longer than the request's maximumBodyLength ends it with
// NSURLErrorDataLengthExceedsMaximum; no byte past the bound is handed over.
class CurlTransfer {
public:
    struct Callbacks {
        std::function<void(std::shared_ptr<NSHTTPURLResponse>)> response;
        std::function<void(const uint8_t* bytes, size_t length)> data;
    };

    // Answers the error, or nothing when the whole body arrived. `cancelled`
    // may be set from another thread; the transfer then stops soon after with
    // NSURLErrorCancelled.
    static std::optional<NSError> perform(const NSURLRequest& request, const Callbacks& callbacks, const std::atomic<bool>& cancelled);
    // Sets libcurl (and the TLS library under it) up once per process;
    // perform() does it too. A caller that registers an exit handler which
    // waits for transfers calls it first, so the libraries' own exit clean-up
    // is registered before that handler and runs after it.
    static void initialise();
};
