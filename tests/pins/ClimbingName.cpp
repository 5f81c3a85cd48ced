/*
 * Builds a relative name that climbs from the bundle's resource folder to the root, then descends
 * to the given absolute path.
 */
#include "ClimbingName.h"

#include "platform/foundation/NSBundle.h"

#include <filesystem>

std::string nameClimbingOutOfTheBundleTo(const std::string& path)
{
    std::string climb;
    for (const auto& part : std::filesystem::path(NSBundle::mainBundle().resourcePath()).relative_path())
        if (!part.empty())
            climb += "../";
    return climb + std::filesystem::path(path).relative_path().string();
}
