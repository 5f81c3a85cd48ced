#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>
#include <string>

class NSURL;
using NSURLRef = std::shared_ptr<NSURL>;

// An absolute address. http, https and file URLs are parsed and normalised by
// libcurl's URL parser; any other scheme (mailto, tel) is kept as written,
// with its scheme split off. A string that is not an absolute URL (no scheme,
// spaces, control characters) makes no URL: URLWithString answers null.
class NSURL : public NSObject {
public:
    static NSURLRef URLWithString(const std::string& string);
    // URLWithString:relativeToURL: - `string` resolved against `base` (a link in a page).
    static NSURLRef URLWithString(const std::string& string, const NSURL* base);
    // A file URL for an absolute path ("file:///a/b%20c").
    static NSURLRef fileURLWithPath(const std::string& path);

    const std::string& absoluteString() const { return absoluteString_; }
    // Lower case, without the ":".
    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    // The path with escapes undone ("/a/b c"); empty for mailto and tel.
    const std::string& path() const { return path_; }
    const std::string& query() const { return query_; }
    // What follows "scheme:" ("someone@example.org" for a mailto URL).
    std::string resourceSpecifier() const;
    std::string pathExtension() const;
    std::string lastPathComponent() const;
    bool isFileURL() const { return scheme_ == "file"; }
    // http or https.
    bool isHTTP() const { return scheme_ == "http" || scheme_ == "https"; }

    bool isEqual(const NSObject& other) const override;

private:
    bool parse(const std::string& string, const NSURL* base);

    std::string absoluteString_;
    std::string scheme_;
    std::string host_;
    std::string path_;
    std::string query_;
};
