#pragma once

#include "platform/foundation/NSURLResponse.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// An HTTP answer: the status code and the header fields of the final response
// (those of redirects are not kept), in the order the server sent them.
class NSHTTPURLResponse : public NSURLResponse {
public:
    using HeaderFields = std::vector<std::pair<std::string, std::string>>;

    void initWithURL(NSURLRef url, int statusCode, HeaderFields headerFields);

    int statusCode() const { return statusCode_; }
    // Names as the server spelled them.
    const HeaderFields& allHeaderFields() const { return headerFields_; }
    // Case-insensitive look-up; a field sent twice answers the first.
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;

    // "not found" for 404 and the like.
    static std::string localizedStringForStatusCode(int statusCode);

private:
    int statusCode_ { 0 };
    HeaderFields headerFields_;
};
