/*
 * Names the domain string and the negative codes that identify a loading failure.
 */
#pragma once

// The URL loading system's error domain and the codes it reports.
inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";

// Unscoped, so a code converts to int without a cast; the values are explicit, so reordering the
// entries changes none.
enum NSURLErrorCode {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
};
