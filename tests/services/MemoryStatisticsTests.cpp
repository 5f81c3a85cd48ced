/*
 * Checks small system services against known input: free memory is read from a text file in the
 * format of /proc/meminfo, whose path the tests can replace, while the review counter and the
 * audio session are driven through their static or shared objects.
 */
#include "support/TemporaryAppHome.h"

#include "platform/foundation/NSFileManager.h"
#include "platform/services/AVAudioSession.h"
#include "platform/services/MemoryStatistics.h"
#include "platform/services/SKStoreReviewController.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryStatisticsTest, FreeMemoryIsMemAvailableInPages)
{
    TemporaryAppHome home;
    std::string meminfo = home.file("meminfo");
    NSFileManager::defaultManager().createFileAtPath(meminfo,
        "MemTotal:       16000000 kB\nMemFree:          100000 kB\nMemAvailable:     3072 kB\nBuffers: 1 kB\n");
    // 3072 kB is 3145728 bytes, which makes 768 pages if a page has 4096 bytes. MemFree holds a
    // different number, so reading the wrong line would show.
    EXPECT_EQ(MemoryStatistics::availableBytes(meminfo), 3072u * 1024);
    EXPECT_EQ(MemoryStatistics::freePageCount(meminfo), 3072u * 1024 / MemoryStatistics::pageSize());

    // A value that is not a number and a missing file both give an empty result, not zero.
    NSFileManager::defaultManager().createFileAtPath(meminfo, "MemTotal: 1 kB\nMemAvailable: lots\n");
    EXPECT_FALSE(MemoryStatistics::availableBytes(meminfo));
    EXPECT_FALSE(MemoryStatistics::freePageCount(home.file("missing")));
    // The real file has the line on every kernel we run on.
    EXPECT_GT(MemoryStatistics::availableBytes().value_or(0), 0u);
}

TEST(ServicesWithoutAHostTwinTest, ReviewRequestsAreCountedAndTheAudioRouteIsTheDefaultOutput)
{
    // The count is shared by the whole process, so it is cleared before two requests are expected
    // to make 2.
    SKStoreReviewController::resetRequestCount();
    SKStoreReviewController::requestReview();
    SKStoreReviewController::requestReview();
    EXPECT_EQ(SKStoreReviewController::requestCount(), 2);

    auto& session = *AVAudioSession::sharedInstance();
    EXPECT_TRUE(session.setCategory(AVAudioSessionCategoryAmbient));
    EXPECT_TRUE(session.setActive(true));
    EXPECT_EQ(session.category(), AVAudioSessionCategoryAmbient);
    auto route = session.currentRoute();
    ASSERT_EQ(route.outputs.size(), 1u);
    EXPECT_EQ(route.outputs[0].portType, AVAudioSessionPortBuiltInSpeaker);
}

} // namespace
