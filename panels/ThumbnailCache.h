#pragma once

#include "platform/graphics/UIImage.h"

#include <cstdint>
#include <string>
#include <vector>

// Where view thumbnails are kept: Library/Caches/views_thumbs under the home.
std::string thumbnailFolder();
// The thumbnail file of a view's picture, named from the root part's header
// and the picture path's last two components, each as a safe name part.
std::string thumbnailPathForSource(const std::string& sourcePath);
// Where a thumbnail source is read: a path inside the caches as it stands,
// anything else inside the bundle's resources.
std::string thumbnailSourceFile(const std::string& sourcePath);
// The cached thumbnail of a source, or null when there is no readable file
// of that name (a folder in its place reads as none).
UIImageRef cachedThumbnail(const std::string& sourcePath);
// The picture in a regular file, or null (a missing file, a folder).
UIImageRef pictureInFile(const std::string& path);
// A view thumbnail as PNG bytes: the picture scaled (not cropped) into
// 80 x 105.07 points at scale 1; empty when the picture is null.
std::vector<uint8_t> thumbnailPNG(const UIImageRef& picture);
