/*
 * Builds a full path from a name, or takes the path as given, and reads the picture from that
 * file.
 */
#include "kit/categories/UIImageAdditional.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/UIImage.h"

UIImageRef imageFromResource(const std::string& name)
{
    return UIImage::imageWithContentsOfFile(NSBundle::mainBundle().resourcePath() + "/" + name);
}

UIImageRef newImageFromDocuments(const std::string& name)
{
    return UIImage::imageWithContentsOfFile(stringByAppendingPathComponent(NSHomeDirectory(), "Documents") + "/" + name);
}

UIImageRef newImageFromResourceCheckDictionary(const std::string& nameOrPath)
{
    // A plain substring test, so even a relative name containing "Documents" skips the resource
    // folder.
    if (nameOrPath.find("Documents") != std::string::npos)
        return UIImage::imageWithContentsOfFile(nameOrPath);
    return imageFromResource(nameOrPath);
}
