/*
 * Checks that audio players open only what holds sound, keep time, loop, pause and give up their
 * voice. Time is the fixture's clock, moved by advance, so the end of a sound can be pinned to a
 * hundredth of a second. soundFrom turns a failed open into null, which the tests check before
 * using the player.
 */
#include "MediaFixture.h"

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/AVAudioPlayer.h"

namespace {

std::shared_ptr<AVAudioPlayer> soundFrom(const std::shared_ptr<NSURL>& url, NSError* error = nullptr)
{
    auto player = alloc<AVAudioPlayer>();
    return player->initWithContentsOfURL(*url, error) ? player : nullptr;
}

}

TEST_F(MediaTest, OnlyFilesWithASoundTrackMakeAnAudioPlayer)
{
    struct Case {
        const char* file;
        bool makes;
        double seconds;
    };
    for (const Case& c : { Case { "Right.wav", true, 0.24 }, Case { "Wrong.wav", true, 0.36 }, Case { "fixtures/clip_with_audio.mp4", true, 2.0 },
             Case { "fixtures/not_audio.wav", false, 0 }, Case { "fixtures/damaged.mp4", false, 0 }, Case { "movies/mv2.mp4", false, 0 },
             Case { "media/m101.png", false, 0 }, Case { "sounds/none.wav", false, 0 } }) {
        SCOPED_TRACE(c.file);
        NSError error;
        auto player = soundFrom(bundleURL(c.file), &error);
        EXPECT_EQ(player != nullptr, c.makes);
        // A refusal has to leave some text in the error, be it the description or the reason.
        if (player)
            EXPECT_NEAR(player->duration(), c.seconds, 0.06);
        else
            EXPECT_FALSE(error.localizedDescription.empty() && error.localizedFailureReason.empty());
    }
    NSError error;
    auto web = alloc<AVAudioPlayer>();
    EXPECT_FALSE(web->initWithContentsOfURL(*NSURL::URLWithString("http://127.0.0.1:9/a.wav"), &error));
}

TEST_F(MediaTest, ASoundPlaysForItsLengthOnTheClockAndLoopsAsAsked)
{
    auto sound = soundFrom(bundleURL("Wrong.wav"));
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->prepareToPlay());
    EXPECT_FALSE(sound->isPlaying());
    sound->play();
    EXPECT_TRUE(sound->isPlaying());
    advance(sound->duration() - 0.01);
    EXPECT_TRUE(sound->isPlaying());
    advance(0.02);
    EXPECT_FALSE(sound->isPlaying());

    // The count is of extra rounds: 1 means two in all, about 0.72 s here. At 1.5 lengths the
    // second is under way, at 2.5 it is over; -1 goes on until stop.
    sound->setNumberOfLoops(1);
    sound->play();
    advance(sound->duration() * 1.5);
    EXPECT_TRUE(sound->isPlaying()) << "second round";
    advance(sound->duration());
    EXPECT_FALSE(sound->isPlaying());

    sound->setNumberOfLoops(-1);
    sound->play();
    advance(60);
    EXPECT_TRUE(sound->isPlaying());
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(MediaTest, PausingKeepsThePlaceAndFreeingAPlayerSilencesIt)
{
    auto sound = soundFrom(bundleURL("fixtures/clip_with_audio.mp4"));
    ASSERT_TRUE(sound);
    // The output is shared, so voices are counted against what was there before.
    size_t voices = AudioOutput::shared().voiceCount();
    sound->play();
    EXPECT_EQ(AudioOutput::shared().voiceCount(), voices + 1);
    advance(0.5);
    sound->pause();
    advance(10);
    EXPECT_NEAR(sound->currentTime(), 0.5, 1e-6);
    sound->play();
    // The paused 10 s don't count: 0.5 + 1.4 = 1.9 s is short of the clip's 2 s, and the next 0.2
    // s passes it.
    advance(1.4);
    EXPECT_TRUE(sound->isPlaying());
    advance(0.2);
    EXPECT_FALSE(sound->isPlaying());

    sound->play();
    sound->setVolume(3);
    EXPECT_EQ(sound->volume(), 1.0f);
    // The sound is still playing here, so freeing the player has to give its voice back without a
    // stop.
    sound.reset();
    EXPECT_EQ(AudioOutput::shared().voiceCount(), voices);
}
