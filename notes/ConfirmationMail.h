#pragma once

#include <string>

// Asks the notes server's web side to mail the confirmation link:
// GET <base>/sendMail.php?ID=..&code=.. with the values percent-encoded.
// https only, except plain http to the host 127.0.0.1 (the local service),
// as libcurl's URL parser reads the base; bounded by a connect and a total
// time-out. Runs on the calling thread.
class ConfirmationMail {
public:
    static constexpr long kConnectTimeoutSeconds = 5;
    static constexpr long kTotalTimeoutSeconds = 15;

    // The request URL, or "" when the base is not allowed.
    static std::string requestURL(const std::string& baseURL, const std::string& userID, const std::string& code);
    // A reply body that reads as UTF-8 text counts as sent.
    static bool send(const std::string& baseURL, const std::string& userID, const std::string& code);
};
