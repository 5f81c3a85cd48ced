#pragma once

#include <memory>
#include <string>

class UIImage;
using UIImageRef = std::shared_ptr<UIImage>;

// Picture loaders that read the file on every call and cache nothing, so a
// large picture's memory goes as soon as its last holder lets it go. Safe on
// any thread. Each answers null for a missing or unreadable file.

// "<bundle resources>/<name>".
UIImageRef imageFromResource(const std::string& name);
// "<home>/Documents/<name>".
UIImageRef newImageFromDocuments(const std::string& name);
// The argument itself as a path when it contains "Documents" anywhere, else
// as imageFromResource.
UIImageRef newImageFromResourceCheckDictionary(const std::string& nameOrPath);
