#pragma once

#include <string>

// Why something failed: a domain, a code and a message a person can read.
// Functions that can fail take an optional NSError* and fill it in.
struct NSError {
    std::string domain;
    int code { 0 };
    std::string localizedDescription;
    std::string localizedFailureReason;

    // Why, for a message that names the thing otherwise: the failure reason
    // (the system's words), else the description.
    const std::string& reason() const { return localizedFailureReason.empty() ? localizedDescription : localizedFailureReason; }

    static void set(NSError* error, std::string domain, int code, std::string description)
    {
        if (error)
            *error = NSError { std::move(domain), code, std::move(description), {} };
    }
};

inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* NSPOSIXErrorDomain = "NSPOSIXErrorDomain";
