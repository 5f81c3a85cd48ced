/*
 * Copies a built bundle into the object's own folder and edits a file there by reading it whole,
 * replacing in memory and writing it back.
 */
#include "BundleCopy.h"

#include "TestPaths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

BundleCopy::BundleCopy()
{
    std::filesystem::copy(buildDirectory() + "/bundles/reduced/main", m_folder.path(), std::filesystem::copy_options::recursive);
}

bool BundleCopy::rewriteContent(const std::string& from, const std::string& to) const
{
    const auto content = file("Velmora.xml");
    std::stringstream text;
    // The reading stream closes with this statement, before the file is truncated below.
    text << std::ifstream(content).rdbuf();
    auto xml = text.str();
    auto at = xml.find(from);
    if (at == std::string::npos)
        return false;
    xml.replace(at, from.size(), to);
    std::ofstream(content, std::ios::trunc) << xml;
    return true;
}
