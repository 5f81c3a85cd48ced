/*
 * Builds the request's address and performs it with libcurl, reducing every outcome to yes or no.
 * send leaves the vetting of the base to requestURL and gives up on its empty result before any
 * connection is made. The reply is gathered in memory by collect and judged once the transfer has
 * ended.
 */
#include "notes/ConfirmationMail.h"

#include <curl/curl.h>

#include <memory>

namespace {

// Keeps a value from adding parameters of its own: "a b&c" becomes "a%20b%26c". A failed escape
// gives the same "" as an empty value.
std::string percentEncode(const std::string& value)
{
    std::unique_ptr<char, decltype(&curl_free)> encoded(curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size())), curl_free);
    return encoded ? std::string(encoded.get()) : std::string();
}

using ParsedURL = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

std::string urlPart(const ParsedURL& url, CURLUPart part)
{
    char* value = nullptr;
    // An absent part is reported as an error and becomes "". A returned string belongs to the
    // caller, hence the copy and curl_free.
    if (curl_url_get(url.get(), part, &value, 0) != CURLUE_OK || !value)
        return {};
    std::string text(value);
    curl_free(value);
    return text;
}

// Structural check only: every byte sequence is a valid UTF-8 character.
bool isUTF8Text(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many bytes follow: 0xC3 >> 5 is 6, so one; 0xE2 >> 4
        // is 14, so two. 99 marks a byte that cannot lead, such as 0x80.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 99;
        // A character cut off at the end is refused before the loop below could read past the
        // text.
        if (extra == 99 || i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        i += extra + 1;
    }
    return true;
}

size_t collect(char* data, size_t size, size_t count, void* body)
{
    // Any return other than the full byte count would make libcurl abort the transfer.
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

} // namespace

std::string ConfirmationMail::requestURL(const std::string& baseURL, const std::string& userID, const std::string& code)
{
    // Decided on the URL as libcurl will read it, never on its text: a base
    // such as "http://127.0.0.1:@host.example" begins like the local service
    // and sends plain http to host.example.
    ParsedURL url(curl_url(), curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, baseURL.c_str(), 0) != CURLUE_OK)
        return {};
    std::string scheme = urlPart(url, CURLUPART_SCHEME);
    bool local = scheme == "http" && urlPart(url, CURLUPART_HOST) == "127.0.0.1";
    if (scheme != "https" && !local)
        return {};
    std::string path = urlPart(url, CURLUPART_PATH);
    // A base path of "/notes/" thus gives "/notes/sendMail.php", and "/" gives "/sendMail.php"
    // without a doubled slash.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    path += "/sendMail.php";
    std::string query = "ID=" + percentEncode(userID) + "&code=" + percentEncode(code);
    // The query replaces one the base may carry and is stored as already escaped; the null drops a
    // fragment.
    if (curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_QUERY, query.c_str(), 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)
        return {};
    return urlPart(url, CURLUPART_URL);
}

bool ConfirmationMail::send(const std::string& baseURL, const std::string& userID, const std::string& code)
{
    std::string url = requestURL(baseURL, userID, code);
    if (url.empty())
        return false;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return false;
    std::string body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl's time-outs from using signals, which are unsuitable in a threaded program.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    // A status of 400 or above fails the transfer, so an error page's text is not taken for a
    // reply.
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl.get()) != CURLE_OK)
        return false;
    return !body.empty() && isUTF8Text(body);
}
