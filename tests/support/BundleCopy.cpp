#include "BundleCopy.h"

#include "TestPaths.h"

#include <filesystem>

BundleCopy::BundleCopy(const std::string& bundleName)
{
    std::filesystem::copy(buildDirectory() + "/bundles/reduced/" + bundleName, m_folder.path(), std::filesystem::copy_options::recursive);
}
