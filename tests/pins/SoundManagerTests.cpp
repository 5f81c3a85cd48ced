/*
 * Checks how the shared sound manager makes, lists, plays and drops its players. Every test works
 * on the same manager, so a player or volume left behind would reach the next one; the fixture's
 * destructor puts both back. The tests count on that, starting from an empty list and volume 1.
 */
#include "PinsMediaTest.h"

#include "pins/SoundManager.h"
#include "platform/media/AVAudioPlayer.h"

namespace {

struct SoundManagerTest : PinsMediaTest {
    ~SoundManagerTest() override
    {
        // The manager outlives the test: hand back what a test left.
        auto manager = SoundManager::getInstance();
        // The list is asked for again on each turn because every removal shortens it.
        while (!manager->sounds().empty())
            manager->removeSound(manager->sounds().front());
        manager->setVolume(1);
    }
    std::shared_ptr<SoundManager> manager = SoundManager::getInstance();
};

}

TEST_F(SoundManagerTest, OneManagerMakesPreparedPlayersAndOwnsThem)
{
    EXPECT_EQ(SoundManager::getInstance(), manager);
    EXPECT_TRUE(manager->soundEnabled());
    EXPECT_EQ(manager->volume(), 1.0f);
    auto right = manager->createSoundWithName(bundleFile("Right.wav"), "");
    ASSERT_TRUE(right);
    EXPECT_EQ(manager->sounds(), std::vector<SoundManager::Sound> { right });
    manager->playSound(right);
    EXPECT_TRUE(right->isPlaying());
    // Moves the host's clock just past the end of the sound, where a looping player would still be
    // playing.
    host->advance(right->duration() + 0.01);
    EXPECT_FALSE(right->isPlaying()) << "plays once";
}

TEST_F(SoundManagerTest, FilesThatAreNotSoundGiveNoPlayerAndAddNothing)
{
    for (const char* file : { "fixtures/not_audio.wav", "fixtures/damaged.mp4", "media/m101.png", "sounds/none.wav" }) {
        SCOPED_TRACE(file);
        auto sound = manager->createSoundWithName(bundleFile(file), "wav");
        EXPECT_EQ(sound, nullptr);
        // The null result is passed on as it is: playing and removing it must both be harmless.
        manager->playSound(sound);
        manager->removeSound(sound);
    }
    EXPECT_EQ(manager->createSoundWithName("", ""), nullptr);
    EXPECT_TRUE(manager->sounds().empty());
}

TEST_F(SoundManagerTest, RemovalGoesByIdentityAndStopsOnlyThatPlayer)
{
    auto first = manager->createSoundWithName(bundleFile("Wrong.wav"), "");
    auto second = manager->createSoundWithName(bundleFile("Wrong.wav"), "");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(manager->sounds().size(), 2u) << "two players of one file are two entries";
    manager->playSound(first);
    manager->playSound(second);

    auto stranger = alloc<AVAudioPlayer>();
    manager->removeSound(stranger);
    manager->removeSound(nullptr);
    EXPECT_EQ(manager->sounds().size(), 2u);

    // Watches the player without owning it. The test's own reference must go too before this can
    // expire.
    std::weak_ptr<AVAudioPlayer> gone = first;
    manager->removeSound(first);
    first.reset();
    EXPECT_TRUE(gone.expired()) << "the manager held the only reference";
    EXPECT_EQ(manager->sounds(), std::vector<SoundManager::Sound> { second });
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(SoundManagerTest, ANewVolumeAppliesOnlyToPlayersMadeAfterwards)
{
    auto before = manager->createSoundWithName(bundleFile("Right.wav"), "");
    // Set between the two creations, so the first player must stay at 1 while the second starts at
    // 0.25.
    manager->setVolume(0.25f);
    auto after = manager->createSoundWithName(bundleFile("Right.wav"), "");
    EXPECT_EQ(before->volume(), 1.0f);
    EXPECT_EQ(after->volume(), 0.25f);
}
