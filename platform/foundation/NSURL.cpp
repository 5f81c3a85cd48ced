/*
 * Builds URL objects from strings through one private parser, which either fills in the stored
 * parts or refuses the string, so callers receive a complete object or null. A path is first
 * percent-escaped into a file URL and then takes the same route. The accessors below work from the
 * parts saved at parse time and do not call libcurl again.
 */
#include "platform/foundation/NSURL.h"

#include "platform/foundation/NSPathUtilities.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace {

// Owns one libcurl URL handle, so each early return in parse() still frees it.
struct URLHandle {
    CURLU* handle { curl_url() };
    ~URLHandle() { curl_url_cleanup(handle); }

    std::string get(CURLUPart part, unsigned flags = 0) const
    {
        char* text = nullptr;
        if (curl_url_get(handle, part, &text, flags) != CURLUE_OK || !text)
            return {};
        // The text is libcurl's allocation: it is copied before curl_free, and a part that is
        // absent comes back as an empty string.
        std::string result(text);
        curl_free(text);
        return result;
    }
};

// RFC 3986: a letter, then letters, digits, "+", "-" or ".", then ":".
std::string schemeOf(const std::string& string)
{
    if (string.empty() || !std::isalpha(static_cast<unsigned char>(string[0])))
        return {};
    for (size_t i = 1; i < string.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(string[i]);
        if (c == ':') {
            std::string scheme = string.substr(0, i);
            std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char ch) { return std::tolower(ch); });
            return scheme;
        }
        // A character that no scheme may hold ends the search, so the colon in "a/b:c" does not
        // make "a/b" a scheme.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

bool hasUnsafeCharacters(const std::string& string)
{
    // The unsigned parameter matters: with a signed char, UTF-8 bytes from 0x80 up would be
    // negative and count as control characters.
    return std::any_of(string.begin(), string.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

bool isParsedScheme(const std::string& scheme)
{
    return scheme == "http" || scheme == "https" || scheme == "file";
}

} // namespace

NSURLRef NSURL::URLWithString(const std::string& string)
{
    return URLWithString(string, nullptr);
}

NSURLRef NSURL::URLWithString(const std::string& string, const NSURL* base)
{
    auto url = alloc<NSURL>();
    if (!url->parse(string, base))
        return nullptr;
    return url;
}

NSURLRef NSURL::fileURLWithPath(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::string absolute = path[0] == '/' ? path : stringByAppendingPathComponent(NSHomeDirectory(), path);
    std::string escaped;
    for (unsigned char c : absolute) {
        // "%", "?" and "#" are not in the list, so the path is taken literally: a "?" in a file
        // name does not begin a query.
        if (std::isalnum(c) || std::string_view("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos) {
            escaped += static_cast<char>(c);
        } else {
            static const char* digits = "0123456789ABCDEF";
            escaped += '%';
            // The high four bits, then the low four: a space, 0x20, gives digits 2 and 0, so
            // "%20".
            escaped += digits[c >> 4];
            escaped += digits[c & 15];
        }
    }
    return URLWithString("file://" + escaped);
}

bool NSURL::parse(const std::string& string, const NSURL* base)
{
    if (string.empty() || hasUnsafeCharacters(string))
        return false;
    std::string scheme = schemeOf(string);
    if (scheme.empty() && !base)
        return false;
    if (!scheme.empty() && !isParsedScheme(scheme)) {
        // mailto:, tel: and the like: kept as written.
        scheme_ = scheme;
        absoluteString_ = scheme + string.substr(scheme.size());
        // Something must follow the colon: "tel:" has size 4, not above 3 + 1, and is refused.
        return string.size() > scheme.size() + 1;
    }
    URLHandle url;
    if (base && scheme.empty()) {
        if (!base->isHTTP() && !base->isFileURL())
            return false;
        if (curl_url_set(url.handle, CURLUPART_URL, base->absoluteString_.c_str(), 0) != CURLUE_OK)
            return false;
    }
    // With a base already in the handle, libcurl resolves a relative string against it: base path
    // "/b/c" with "d" gives "/b/d".
    if (curl_url_set(url.handle, CURLUPART_URL, string.c_str(), 0) != CURLUE_OK)
        return false;
    absoluteString_ = url.get(CURLUPART_URL);
    scheme_ = url.get(CURLUPART_SCHEME);
    host_ = url.get(CURLUPART_HOST);
    path_ = url.get(CURLUPART_PATH, CURLU_URLDECODE);
    query_ = url.get(CURLUPART_QUERY);
    if (isHTTP() && host_.empty())
        return false;
    return !absoluteString_.empty();
}

std::string NSURL::resourceSpecifier() const
{
    // The min keeps substr from throwing on an object whose strings are still empty. For "tel:5"
    // the cut is at 3 + 1, leaving "5".
    return absoluteString_.substr(std::min(absoluteString_.size(), scheme_.size() + 1));
}

std::string NSURL::pathExtension() const
{
    return ::pathExtension(path_);
}

std::string NSURL::lastPathComponent() const
{
    return ::lastPathComponent(path_);
}

bool NSURL::isEqual(const NSObject& other) const
{
    auto* url = dynamic_cast<const NSURL*>(&other);
    return url && url->absoluteString_ == absoluteString_;
}
