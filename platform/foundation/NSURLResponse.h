#pragma once

#include "platform/foundation/NSURL.h"

#include <cstdint>
#include <string>

class NSURLResponse;
using NSURLResponseRef = std::shared_ptr<NSURLResponse>;

// What a server said before the body: the URL that answered (after
// redirects), the body's announced length (-1 when unknown) and its type.
class NSURLResponse : public NSObject {
public:
    static constexpr int64_t NSURLResponseUnknownLength = -1;

    const NSURLRef& URL() const { return URL_; }
    int64_t expectedContentLength() const { return expectedContentLength_; }
    // "text/html", without parameters; empty when the server named none.
    const std::string& MIMEType() const { return MIMEType_; }
    // The "charset" parameter of the content type, when there is one.
    const std::string& textEncodingName() const { return textEncodingName_; }

protected:
    NSURLRef URL_;
    int64_t expectedContentLength_ { NSURLResponseUnknownLength };
    std::string MIMEType_;
    std::string textEncodingName_;
};
