#pragma once

#include "platform/foundation/NSURL.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum NSURLRequestCachePolicy {
    NSURLRequestUseProtocolCachePolicy = 0,
    NSURLRequestReloadIgnoringLocalCacheData = 1,
    NSURLRequestReturnCacheDataElseLoad = 2,
    NSURLRequestReturnCacheDataDontLoad = 3,
};

class NSURLRequest;
using NSURLRequestRef = std::shared_ptr<NSURLRequest>;

// What to fetch: the URL, the method, the header fields in the order they were
// set (a field set twice keeps its first place, with the new value) and the
// time-out. The time-out is how long the transfer may stand still - no
// connection, no bytes - before it fails, as on the phone; it is not a limit
// on the whole transfer. No cache is kept, so the cache policy is only stored.
// A request may bound the body it takes: a longer one fails with
// NSURLErrorDataLengthExceedsMaximum as soon as it is announced or reached,
// so a server that sends without end never fills the caller's memory.
class NSURLRequest : public NSObject {
public:
    static constexpr double defaultTimeoutInterval = 60;

    static NSURLRequestRef requestWithURL(NSURLRef url);
    static NSURLRequestRef requestWithURL(NSURLRef url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval);
    void initWithURL(NSURLRef url) { URL_ = std::move(url); }

    const NSURLRef& URL() const { return URL_; }
    double timeoutInterval() const { return timeoutInterval_; }
    NSURLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    const std::string& HTTPMethod() const { return HTTPMethod_; }
    const std::string& HTTPBody() const { return HTTPBody_; }
    // Case-insensitive, as HTTP field names are.
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;
    const std::vector<std::pair<std::string, std::string>>& allHTTPHeaderFields() const { return headerFields_; }
    // The most body bytes taken; 0: no bound.
    int64_t maximumBodyLength() const { return maximumBodyLength_; }

protected:
    NSURLRef URL_;
    double timeoutInterval_ { defaultTimeoutInterval };
    NSURLRequestCachePolicy cachePolicy_ { NSURLRequestUseProtocolCachePolicy };
    std::string HTTPMethod_ { "GET" };
    std::string HTTPBody_;
    std::vector<std::pair<std::string, std::string>> headerFields_;
    int64_t maximumBodyLength_ { 0 };
};
