#pragma once

#include "platform/graphics/UIImage.h"

#include <functional>
#include <string>

// The web view's pictures, fetched once per address over HTTP(S) and kept
// decoded for the run of the program. Main thread only; answers come on the
// main run loop (at once when the picture is already there).
class WebImageCache {
public:
    using Completion = std::function<void(const UIImageRef& image)>;

    // A null image when the address is not http(s), the fetch fails or the
    // bytes are no picture.
    static void imageForURL(const std::string& absoluteURL, Completion completion);
    // The picture when it has arrived.
    static UIImageRef cachedImage(const std::string& absoluteURL);
    static void removeAllImages();
};
