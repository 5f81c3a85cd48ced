#pragma once

#include "platform/foundation/NSURLRequest.h"

// A request whose parts can be changed before it is sent.
class NSMutableURLRequest : public NSURLRequest {
public:
    static std::shared_ptr<NSMutableURLRequest> requestWithURL(NSURLRef url);
    static std::shared_ptr<NSMutableURLRequest> requestWithURL(NSURLRef url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval);

    void setURL(NSURLRef url) { URL_ = std::move(url); }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
    void setCachePolicy(NSURLRequestCachePolicy policy) { cachePolicy_ = policy; }
    void setHTTPMethod(std::string method) { HTTPMethod_ = std::move(method); }
    void setHTTPBody(std::string body) { HTTPBody_ = std::move(body); }
    void setMaximumBodyLength(int64_t bytes) { maximumBodyLength_ = bytes; }
    // Sets (or with an empty value removes) a header field. Values with line
    // breaks are refused: they would smuggle further fields into the request.
    void setValue(const std::string& value, const std::string& forHTTPHeaderField);
};
