#pragma once

#include <string>

// Where view thumbnails are kept: Library/Caches/views_thumbs under the home.
std::string thumbnailFolder();
// The thumbnail file of a view's picture, named from the root part's header
// and the picture path's last two components, each as a safe name part.
std::string thumbnailPathForSource(const std::string& sourcePath);
// Where a thumbnail source is read: a path inside the caches as it stands,
// anything else inside the bundle's resources.
std::string thumbnailSourceFile(const std::string& sourcePath);
