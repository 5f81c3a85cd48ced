#include "BundleCopy.h"

#include "TestPaths.h"

#include <filesystem>

BundleCopy::BundleCopy(const std::string& prefix)
    : m_folder(prefix)
{
    std::filesystem::copy(buildDirectory() + "/bundles/reduced/main", m_folder.path(), std::filesystem::copy_options::recursive);
}
