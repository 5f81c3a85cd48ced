#pragma once

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSURLResponse.h"
#include "platform/foundation/Value.h"

class NSURLConnection;

// The messages of a connection, each optional, sent on the run loop of the
// thread that started it: the response once, the body in pieces, then either
// the finish or the failure (never both, and nothing after a cancel).
class NSURLConnectionDelegate {
public:
    virtual ~NSURLConnectionDelegate() = default;

    // connection:didReceiveResponse:
    virtual void connection(NSURLConnection* connection, const NSURLResponseRef& didReceiveResponse) { }
    // connection:didReceiveData:
    virtual void connection(NSURLConnection* connection, const Data& didReceiveData) { }
    // connection:didFailWithError:
    virtual void connection(NSURLConnection* connection, const NSError& didFailWithError) { }
    virtual void connectionDidFinishLoading(NSURLConnection* connection) { }
};
