/*
 * Runs one blocking libcurl transfer and turns its outcome into callbacks and an optional NSError.
 * perform() sets up the handle and a TransferState, which libcurl passes back to the header, body
 * and progress functions on the same thread. Those functions can stop the transfer only through
 * their return values, so they leave the reason in the state's flags. After the transfer perform()
 * reads the flags before libcurl's own code, which by itself cannot tell these reasons apart.
 */
#include "platform/foundation/CurlTransfer.h"

#include "platform/foundation/NSHTTPURLResponse.h"
#include "platform/foundation/NSURLError.h"
#include "platform/foundation/NSURLRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// A long, because curl_easy_setopt is variadic and reads this option as one.
constexpr long maximumRedirects = 10;

// Owns the handle and the header list. libcurl does not copy the list, so it has to live until the
// transfer ends. Both clean-up calls accept null, which covers an early return.
struct CurlHandle {
    CURL* curl { curl_easy_init() };
    curl_slist* headers { nullptr };
    ~CurlHandle()
    {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
};

// Holds references to perform()'s arguments, so it must not outlive that call.
struct TransferState {
    TransferState(const CurlTransfer::Callbacks& callbacks, const std::atomic<bool>& cancelled)
        : callbacks(callbacks)
        , cancelled(cancelled)
    {
    }

    const CurlTransfer::Callbacks& callbacks;
    const std::atomic<bool>& cancelled;
    CURL* curl { nullptr };
    double idleLimit { 0 };
    // Zero means no bound.
    curl_off_t bodyLimit { 0 };
    curl_off_t bodyBytes { 0 };
    bool tooLong { false };
    int statusCode { 0 };
    NSHTTPURLResponse::HeaderFields headerFields;
    bool responseDelivered { false };
    bool httpError { false };
    bool timedOut { false };
    // Differs from any real count, so the first progress call counts as activity even at 0 bytes.
    curl_off_t lastBytes { -1 };
    std::chrono::steady_clock::time_point lastActivity { std::chrono::steady_clock::now() };

    // Called before the first body bytes and again at the end of perform(); the flag makes the
    // later call do nothing.
    void deliverResponse()
    {
        if (responseDelivered)
            return;
        responseDelivered = true;
        char* effective = nullptr;
        // The URL of the last answer, which differs from the request's after a redirect.
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
        auto response = alloc<NSHTTPURLResponse>();
        response->initWithURL(NSURL::URLWithString(effective ? effective : ""), statusCode, headerFields);
        if (callbacks.response)
            callbacks.response(std::move(response));
    }
};

// libcurl calls this once for each header line, including those of the answers it follows as
// redirects.
size_t onHeader(char* buffer, size_t size, size_t count, void* user)
{
    auto& state = *static_cast<TransferState*>(user);
    // The buffer has no terminating zero, so the line is copied by its length.
    std::string line(buffer, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer (after a redirect or a 100 Continue) replaces the last.
        state.headerFields.clear();
        size_t space = line.find(' ');
        // In "HTTP/1.1 404 Not Found" the space is at index 8; atoi starts at 9 and stops after
        // 404.
        state.statusCode = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
    } else if (size_t colon = line.find(':'); colon != std::string::npos && colon > 0) {
        size_t valueStart = line.find_first_not_of(" \t", colon + 1);
        state.headerFields.emplace_back(line.substr(0, colon), valueStart == std::string::npos ? std::string() : line.substr(valueStart));
    }
    // Any other count would make libcurl abort the transfer.
    return size * count;
}

// Returning 0 for a non-empty chunk stops the transfer with a write error; a flag set beforehand
// tells perform() why.
size_t onBody(char* buffer, size_t size, size_t count, void* user)
{
    auto& state = *static_cast<TransferState*>(user);
    if (state.cancelled)
        return 0;
    state.deliverResponse();
    if (state.statusCode >= 400) {
        state.httpError = true;
        return 0;
    }
    size_t length = size * count;
    // A chunk that would cross the bound is dropped whole: with a bound of 100 and 90 bytes
    // received, a chunk of 20 hands over nothing more.
    if (state.bodyLimit > 0 && state.bodyBytes + static_cast<curl_off_t>(length) > state.bodyLimit) {
        state.tooLong = true;
        return 0;
    }
    state.bodyBytes += static_cast<curl_off_t>(length);
    if (state.callbacks.data)
        state.callbacks.data(reinterpret_cast<const uint8_t*>(buffer), size * count);
    return size * count;
}

// libcurl also calls this, about once a second, while no bytes move, so a silent connection can
// still be cancelled or timed out. A non-zero answer aborts the transfer.
int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto& state = *static_cast<TransferState*>(user);
    if (state.cancelled)
        return 1;
    auto now = std::chrono::steady_clock::now();
    // Traffic in either direction restarts the wait, so the limit bounds silence, not total time:
    // with a limit of 60 s, a transfer that moves a few bytes every 20 s goes on.
    if (downloaded + uploaded != state.lastBytes) {
        state.lastBytes = downloaded + uploaded;
        state.lastActivity = now;
        return 0;
    }
    if (std::chrono::duration<double>(now - state.lastActivity).count() > state.idleLimit) {
        state.timedOut = true;
        return 1;
    }
    return 0;
}

NSError urlError(int code, std::string description)
{
    return NSError { NSURLErrorDomain, code, std::move(description), {} };
}

// Prefers libcurl's detailed text and uses its general text for the code when the detail is null
// or empty.
NSError errorFor(CURLcode code, const TransferState& state, const char* detail)
{
    std::string message = detail && *detail ? detail : curl_easy_strerror(code);
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return urlError(NSURLErrorTimedOut, "The request timed out.");
    case CURLE_FILESIZE_EXCEEDED:
        return urlError(NSURLErrorDataLengthExceedsMaximum, "The resource is longer than allowed.");
    case CURLE_ABORTED_BY_CALLBACK:
        // A stall and a cancellation both abort from onProgress with this code; timedOut tells
        // them apart.
        if (state.timedOut)
            return urlError(NSURLErrorTimedOut, "The request timed out.");
        return urlError(NSURLErrorCancelled, "cancelled");
    case CURLE_COULDNT_RESOLVE_HOST:
        return urlError(NSURLErrorCannotFindHost, message);
    case CURLE_COULDNT_CONNECT:
        return urlError(NSURLErrorCannotConnectToHost, message);
    case CURLE_TOO_MANY_REDIRECTS:
        return urlError(NSURLErrorHTTPTooManyRedirects, message);
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return urlError(NSURLErrorUnsupportedURL, message);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return urlError(NSURLErrorSecureConnectionFailed, message);
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return urlError(NSURLErrorNetworkConnectionLost, message);
    default:
        return urlError(NSURLErrorUnknown, message);
    }
}

} // namespace

void CurlTransfer::initialise()
{
    static std::once_flag once;
    // Threads that arrive together wait here until the first has finished the set-up.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::optional<NSError> CurlTransfer::perform(const NSURLRequest& request, const Callbacks& callbacks, const std::atomic<bool>& cancelled)
{
    const auto& url = request.URL();
    if (!url)
        return urlError(NSURLErrorBadURL, "bad URL");
    if (!url->isHTTP())
        return urlError(NSURLErrorUnsupportedURL, "unsupported URL");
    initialise();
    CurlHandle handle;
    if (!handle.curl)
        return urlError(NSURLErrorUnknown, "cannot start a transfer");
    TransferState state(callbacks, cancelled);
    state.curl = handle.curl;
    // A zero or negative interval takes the default. The limit serves both connecting and the idle
    // check in onProgress.
    state.idleLimit = request.timeoutInterval() > 0 ? request.timeoutInterval() : NSURLRequest::defaultTimeoutInterval;
    state.bodyLimit = std::max<curl_off_t>(request.maximumBodyLength(), 0);

    // Starts empty, so errorFor can tell when libcurl wrote no detail.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* curl = handle.curl;
    curl_easy_setopt(curl, CURLOPT_URL, url->absoluteString().c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for timeouts, which matters when transfers run on several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, maximumRedirects);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Velmora");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(state.idleLimit * 1000));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    // Progress calls are off by default; without this onProgress would not run, and neither
    // cancelling nor the idle limit would work during a silence.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    // Refuses an announced length over the bound before any of the body;
    // onBody stops one that is not announced.
    if (state.bodyLimit > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, state.bodyLimit);
    for (const auto& [name, value] : request.allHTTPHeaderFields())
        handle.headers = curl_slist_append(handle.headers, (name + ": " + value).c_str());
    if (handle.headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle.headers);
    const std::string& method = request.HTTPMethod();
    if (method == "HEAD") {
        // Without this libcurl would wait for a body that an answer to HEAD does not carry.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        if (method == "POST" || !request.HTTPBody().empty()) {
            // The explicit size lets the body contain zero bytes. libcurl keeps only the pointer,
            // so the request's body must stay unchanged until the transfer returns.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.HTTPBody().size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.HTTPBody().data());
        }
        if (method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    CURLcode code = curl_easy_perform(curl);
    // The flag covers an error answer whose body onBody refused, where libcurl reports a write
    // error; the second test covers one that had no body.
    if (state.httpError || (code == CURLE_OK && state.statusCode >= 400)) {
        state.deliverResponse();
        return urlError(NSURLErrorBadServerResponse,
            "HTTP " + std::to_string(state.statusCode) + " " + NSHTTPURLResponse::localizedStringForStatusCode(state.statusCode));
    }
    // Comes before the code check, because a cancel seen in onBody shows up as a write error. A
    // cancel set just as the transfer completes also ends here.
    if (cancelled)
        return urlError(NSURLErrorCancelled, "cancelled");
    if (state.tooLong)
        return errorFor(CURLE_FILESIZE_EXCEEDED, state, nullptr);
    if (code != CURLE_OK)
        return errorFor(code, state, errorBuffer);
    // An answer without a body, such as 204 or one to HEAD, has not reached onBody, so its
    // response is handed over here.
    state.deliverResponse();
    return std::nullopt;
}
