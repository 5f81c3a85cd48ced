/*
 * Gives the test program one temporary app home for its whole run, and lets tests empty the cache
 * folder inside it or get the path of a file there.
 */
#include "CatalogueHome.h"

#include "kit/utils/Utils.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/Reachability.h"
#include "support/TemporaryAppHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class CatalogueHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        home_ = std::make_unique<TemporaryAppHome>();
        // This home's folders are worked out before the store's threads ask.
        Utils::cacheDirectory();
        // The store's network monitors stay off the network.
        Reachability::setStatusForTesting(ReachableViaWiFi);
    }
    void TearDown() override { home_.reset(); }

private:
    std::unique_ptr<TemporaryAppHome> home_;
};

// Registered while globals are initialised, so it is in place before the tests run. Googletest
// owns the object and deletes it.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new CatalogueHomeEnvironment);

} // namespace

void clearCatalogueCache()
{
    std::error_code ignored;
    // Removes the folder as well; callers that write into it must create it again.
    std::filesystem::remove_all(Utils::cacheDirectory(), ignored);
}

std::string catalogueCacheFile(const std::string& name)
{
    return stringByAppendingPathComponent(Utils::cacheDirectory(), name);
}
