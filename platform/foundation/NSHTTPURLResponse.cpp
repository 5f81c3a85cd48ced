/*
 * Fills a response from its URL, status and header fields, and derives the expected length, MIME
 * type and text encoding from two of those headers. The fields must be stored before anything is
 * derived, because the derivation looks them up through valueForHTTPHeaderField. An absent header
 * leaves the matching inherited members untouched.
 */
#include "platform/foundation/NSHTTPURLResponse.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace {

std::string trimmed(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    // The cast matters: isspace is undefined for negative values, which a plain char above 0x7F
    // can have.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace

void NSHTTPURLResponse::initWithURL(NSURLRef url, int statusCode, HeaderFields headerFields)
{
    URL_ = std::move(url);
    statusCode_ = statusCode;
    headerFields_ = std::move(headerFields);
    if (auto length = valueForHTTPHeaderField("Content-Length")) {
        char* end = nullptr;
        long long value = std::strtoll(length->c_str(), &end, 10);
        // When no digits were read, end still points at the start. So "abc" and "-5" both leave
        // the expected length alone, while "120" sets it to 120.
        if (end != length->c_str() && value >= 0)
            expectedContentLength_ = value;
    }
    if (auto type = valueForHTTPHeaderField("Content-Type")) {
        std::string_view text(*type);
        size_t semicolon = text.find(';');
        // Without a semicolon the position is npos and the whole value is taken. 'Text/HTML;
        // charset="UTF-8"' gives the type "text/html" and, further down, the encoding "UTF-8"
        // without its quotes but with its case kept.
        MIMEType_ = trimmed(text.substr(0, semicolon));
        std::transform(MIMEType_.begin(), MIMEType_.end(), MIMEType_.begin(), [](unsigned char c) { return std::tolower(c); });
        if (semicolon != std::string_view::npos) {
            std::string parameters = trimmed(text.substr(semicolon + 1));
            if (strncasecmp(parameters.c_str(), "charset=", 8) == 0) {
                textEncodingName_ = trimmed(std::string_view(parameters).substr(8));
                textEncodingName_.erase(std::remove(textEncodingName_.begin(), textEncodingName_.end(), '"'), textEncodingName_.end());
            }
        }
    }
}

std::optional<std::string> NSHTTPURLResponse::valueForHTTPHeaderField(std::string_view field) const
{
    // Lengths are compared first, since strncasecmp alone would accept "Content-Type-X" for
    // "Content-Type". Passing the length also spares the view from needing a terminator.
    for (const auto& [name, value] : headerFields_)
        if (name.size() == field.size() && strncasecmp(name.data(), field.data(), field.size()) == 0)
            return value;
    return std::nullopt;
}

std::string NSHTTPURLResponse::localizedStringForStatusCode(int statusCode)
{
    switch (statusCode) {
    case 200: return "no error";
    case 206: return "partial content";
    case 301: return "moved permanently";
    case 302: return "found";
    case 304: return "not modified";
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 403: return "forbidden";
    case 404: return "not found";
    case 416: return "requested range not satisfiable";
    case 500: return "internal server error";
    case 503: return "service unavailable";
    default: break;
    }
    // Codes without a text of their own fall back on their class: 204 gives "success" and 418
    // gives "client error".
    if (statusCode >= 200 && statusCode < 300) return "success";
    if (statusCode >= 300 && statusCode < 400) return "redirected";
    if (statusCode >= 400 && statusCode < 500) return "client error";
    return "server error";
}
