/*
 * Maps the path of a source picture to its thumbnail file and to the file it is read from, and
 * turns a picture into thumbnail PNG bytes. cachedThumbnail joins the naming and the reading, so a
 * lookup depends on the current root part's header as well as on the path. Nothing here writes a
 * file.
 */
#include "panels/ThumbnailCache.h"

#include "content/MainManager.h"
#include "content/UserFiles.h"
#include "content/XMLNode.h"
#include "kit/utils/Utils.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString.h"
#include "platform/graphics/UIGraphics.h"

#include <filesystem>
#include <system_error>
#include <vector>

std::string thumbnailFolder()
{
    return NSHomeDirectory() + "/Library/Caches/views_thumbs";
}

std::string thumbnailPathForSource(const std::string& sourcePath)
{
    std::vector<std::string> components;
    for (auto& component : componentsSeparatedByString(sourcePath, "/")) {
        // Leading and doubled slashes give empty components, which would otherwise be taken for
        // the folder or the file name.
        if (!component.empty())
            components.push_back(component);
    }
    // A source with a single component has no folder: that part stays empty
    // instead of being read from before the list.
    std::string last = components.empty() ? std::string() : components.back();
    // For "maps/heart/front.png" the folder is "heart" and the last part is "front.png"; "maps"
    // does not enter the name.
    std::string folder = components.size() >= 2 ? components[components.size() - 2] : std::string();
    auto root = MainManager::center()->rootPart();
    auto rootHeader = root ? root->header().value_or("") : std::string();
    return thumbnailFolder() + "/"
        + stringWithFormat("%@_%@_%@", safeFileNamePart(rootHeader), safeFileNamePart(folder), safeFileNamePart(last));
}

std::string thumbnailSourceFile(const std::string& sourcePath)
{
    if (sourcePath.find("Library/Caches") != std::string::npos)
        return sourcePath;
    return stringWithFormat("%@/%@", Utils::resourcesDirectory(), sourcePath);
}

UIImageRef pictureInFile(const std::string& path)
{
    // The image reader throws on a folder; the cache and the content may put
    // one where a picture is expected.
    std::error_code error;
    // With an error code the check returns false instead of throwing, so a path that cannot be
    // examined also gives null.
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    return UIImage::imageWithContentsOfFile(path);
}

UIImageRef cachedThumbnail(const std::string& sourcePath)
{
    return pictureInFile(thumbnailPathForSource(sourcePath));
}

std::vector<uint8_t> thumbnailPNG(const UIImageRef& picture)
{
    if (!picture)
        return {};
    constexpr CGFloat kThumbWidth = 80;
    constexpr CGFloat kThumbHeight = 105.0666732788086;
    // At scale 1 the width of 80 points is 80 pixels. A 480 x 630 picture shrinks to about a sixth
    // both ways; other proportions are stretched to fit.
    UIGraphicsBeginImageContextWithOptions({ kThumbWidth, kThumbHeight }, false, 1);
    picture->drawInRect({ { 0, 0 }, { kThumbWidth, kThumbHeight } });
    auto thumbnail = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return UIImagePNGRepresentation(thumbnail);
}
