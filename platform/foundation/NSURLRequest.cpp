/*
 * Creates read-only and mutable requests and looks after their header list, in which a name occurs
 * once whatever its case. Both lookup and setting scan the list in order.
 */
#include "platform/foundation/NSMutableURLRequest.h"

#include <strings.h>

NSURLRequestRef NSURLRequest::requestWithURL(NSURLRef url)
{
    return alloc_init<NSURLRequest>(&NSURLRequest::initWithURL, std::move(url));
}

NSURLRequestRef NSURLRequest::requestWithURL(NSURLRef url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval)
{
    // The object made is a mutable request, returned through the read-only type.
    return NSMutableURLRequest::requestWithURL(std::move(url), cachePolicy, timeoutInterval);
}

std::optional<std::string> NSURLRequest::valueForHTTPHeaderField(std::string_view field) const
{
    // Sizes are compared first because strncasecmp looks only at the length given: without that,
    // "Content" would match "Content-Type".
    for (const auto& [name, value] : headerFields_)
        if (name.size() == field.size() && strncasecmp(name.data(), field.data(), field.size()) == 0)
            return value;
    return std::nullopt;
}

std::shared_ptr<NSMutableURLRequest> NSMutableURLRequest::requestWithURL(NSURLRef url)
{
    return alloc_init<NSMutableURLRequest>(&NSMutableURLRequest::initWithURL, std::move(url));
}

std::shared_ptr<NSMutableURLRequest> NSMutableURLRequest::requestWithURL(NSURLRef url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval)
{
    auto request = requestWithURL(std::move(url));
    request->cachePolicy_ = cachePolicy;
    request->timeoutInterval_ = timeoutInterval;
    return request;
}

void NSMutableURLRequest::setValue(const std::string& value, const std::string& field)
{
    // A line break would let a value start another header line. A refused call leaves any earlier
    // value in place.
    if (field.empty() || value.find_first_of("\r\n") != std::string::npos || field.find_first_of("\r\n: ") != std::string::npos)
        return;
    for (auto it = headerFields_.begin(); it != headerFields_.end(); ++it) {
        if (strcasecmp(it->first.c_str(), field.c_str()) == 0) {
            if (value.empty())
                headerFields_.erase(it);
            else
                it->second = value;
            // Leaves at once, since erase has invalidated the iterator.
            return;
        }
    }
    if (!value.empty())
        headerFields_.emplace_back(field, value);
}
