/*
 * Answers picture requests from a map of decoded images, and otherwise fetches the address.
 * Callers who ask while a fetch is under way join a waiting list, and its one answer goes to them
 * all. The maps have no locks, so calls and answers must share one thread.
 */
#include "platform/services/WebImageCache.h"

#include "platform/foundation/NSURLConnection.h"

#include <map>
#include <vector>

namespace {

std::map<std::string, UIImageRef>& cache()
{
    static std::map<std::string, UIImageRef> images;
    return images;
}

std::map<std::string, std::vector<WebImageCache::Completion>>& waiting()
{
    static std::map<std::string, std::vector<WebImageCache::Completion>> callers;
    return callers;
}

} // namespace

UIImageRef WebImageCache::cachedImage(const std::string& absoluteURL)
{
    auto it = cache().find(absoluteURL);
    return it == cache().end() ? nullptr : it->second;
}

void WebImageCache::removeAllImages()
{
    cache().clear();
}

void WebImageCache::imageForURL(const std::string& absoluteURL, Completion completion)
{
    if (auto image = cachedImage(absoluteURL)) {
        completion(image);
        return;
    }
    auto url = NSURL::URLWithString(absoluteURL);
    if (!url || !url->isHTTP()) {
        completion(nullptr);
        return;
    }
    auto& callers = waiting()[absoluteURL];
    callers.push_back(std::move(completion));
    if (callers.size() > 1)
        return; // already on its way
    NSURLConnection::sendAsynchronousRequest(NSURLRequest::requestWithURL(url, NSURLRequestUseProtocolCachePolicy, 30),
        [absoluteURL](const NSURLResponseRef&, const std::optional<Data>& data, const NSError*) {
            UIImageRef image;
            if (data && !data->empty())
                image = UIImage::imageWithData(data->data(), data->size());
            // A failure is not kept, so a later request fetches the address again.
            if (image)
                cache()[absoluteURL] = image;
            // The list is taken out and erased before the callers run, because one may ask for the
            // same address again and change it.
            auto callers = std::move(waiting()[absoluteURL]);
            waiting().erase(absoluteURL);
            for (auto& caller : callers)
                caller(image);
        });
}
