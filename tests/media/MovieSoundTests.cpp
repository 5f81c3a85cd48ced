#include "MediaFixture.h"

#include "platform/foundation/NSURL.h"
#include "platform/media/AVMutableComposition.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/MediaFile.h"
#include "platform/media/MovieSound.h"

#include <algorithm>
#include <atomic>

namespace {

std::optional<AudioOutput::VoiceState> soundOf(const AVPlayer& player)
{
    return player.soundVoice() ? AudioOutput::shared().voiceState(player.soundVoice()) : std::nullopt;
}

}

TEST_F(MediaTest, AMovieSoundTrackRunsWithItsTimeAndStopsWhenTimeStands)
{
    auto player = AVPlayer::playerWithURL(bundleURL("fixtures/clip_with_audio.mp4"));
    loop().runUntilIdle();
    ASSERT_EQ(player->currentItem()->status(), AVPlayerItemStatusReadyToPlay);
    EXPECT_FALSE(soundOf(*player)) << "nothing is heard before play";

    player->play();
    advance(0.1);
    auto sound = soundOf(*player);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->startFrame, 0u);
    EXPECT_NEAR(sound->frames / double(AudioOutput::kSampleRate), CMTimeGetSeconds(player->currentItem()->duration()), 0.01)
        << "the voice lasts as long as the movie";

    uint64_t first = player->soundVoice();
    player->pause();
    EXPECT_FALSE(AudioOutput::shared().voiceState(first)) << "pausing silences it";
    player->seekToTime(CMTimeMakeWithSeconds(1.0, NSEC_PER_SEC_TIMESCALE));
    advance(0.5);
    EXPECT_FALSE(soundOf(*player)) << "a seek while paused starts nothing";

    player->play();
    advance(0.05);
    sound = soundOf(*player);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->startFrame, size_t(AudioOutput::kSampleRate)) << "it picks up where the picture is";

    // A seek while playing moves the sound with the picture.
    player->seekToTime(CMTimeMakeWithSeconds(0.5, NSEC_PER_SEC_TIMESCALE));
    advance(0.01);
    sound = soundOf(*player);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->startFrame, size_t(AudioOutput::kSampleRate / 2));

    // Scrubbing and fast rates are silent; rate 1 brings the sound back.
    player->setRate(2);
    advance(0.1);
    EXPECT_FALSE(soundOf(*player));
    player->setRate(1);
    advance(0.01);
    EXPECT_TRUE(soundOf(*player));

    advance(3);
    EXPECT_EQ(player->rate(), 0) << "the end pauses";
    EXPECT_FALSE(soundOf(*player));

    // A player that goes takes its sound with it.
    player->seekToTime(kCMTimeZero);
    player->play();
    advance(0.1);
    uint64_t last = player->soundVoice();
    ASSERT_NE(last, 0u);
    player.reset();
    EXPECT_FALSE(AudioOutput::shared().voiceState(last));
}

TEST_F(MediaTest, ARepeatedClipReusesOneDecodeOfItsSoundAndASilentMovieIsNeverHeard)
{
    auto clip = AVURLAsset::URLAssetWithURL(bundleURL("fixtures/clip_with_audio.mp4"));
    auto composition = AVMutableComposition::composition();
    CMTimeRange range = CMTimeRangeMake(kCMTimeZero, clip->duration());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(composition->insertTimeRange(range, clip, composition->duration(), nullptr));

    MovieSound sound(composition->segments());
    sound.waitUntilReady();
    ASSERT_TRUE(sound.hasSound());
    std::vector<int16_t> bare;
    auto file = MediaFile::open(*bundleURL("fixtures/clip_with_audio.mp4"), nullptr);
    ASSERT_TRUE(file && file->decodeAudio(AudioOutput::kSampleRate, bare));
    size_t total = 0;
    for (const AudioOutput::Piece& piece : sound.pieces()) {
        total += piece.frames();
        if (!piece.samples)
            continue;
        EXPECT_EQ(piece.samples, sound.pieces().front().samples) << "one buffer serves every copy";
        EXPECT_TRUE(std::equal(piece.samples->begin() + piece.begin * 2, piece.samples->begin() + piece.end * 2, bare.begin() + piece.begin * 2))
            << "the samples are the file's own";
    }
    EXPECT_NEAR(total / double(AudioOutput::kSampleRate), CMTimeGetSeconds(composition->duration()), 0.01);

    // A movie without sound plays without a voice.
    auto silent = AVPlayer::playerWithURL(bundleURL("movies/mv2.mp4"));
    loop().runUntilIdle();
    silent->play();
    advance(1);
    EXPECT_EQ(silent->soundVoice(), 0u);
    EXPECT_GT(CMTimeGetSeconds(silent->currentTime()), 0.9);
}

TEST_F(MediaTest, AMovieSoundHoldsOnlyWhatItsTimelineReachesAndNoMoreThanItsBound)
{
    auto clip = AVURLAsset::URLAssetWithURL(bundleURL("fixtures/clip_with_audio.mp4"));
    const double clipSeconds = CMTimeGetSeconds(clip->duration());
    struct Case {
        const char* name;
        double rangeSeconds;
        int copies;
        double longest;
        double heldSeconds;
    };
    for (const Case& c : {
             Case { "the first half second, twice", 0.5, 2, MovieSound::kLongestSound, 0.5 },
             Case { "the whole clip under a one-second bound", clipSeconds, 1, 1.0, 1.0 },
         }) {
        SCOPED_TRACE(c.name);
        auto composition = AVMutableComposition::composition();
        CMTimeRange range = CMTimeRangeMake(kCMTimeZero, CMTimeMakeWithSeconds(c.rangeSeconds, 600));
        for (int i = 0; i < c.copies; ++i)
            ASSERT_TRUE(composition->insertTimeRange(range, clip, composition->duration(), nullptr));
        MovieSound sound(composition->segments(), c.longest);
        sound.waitUntilReady();
        ASSERT_TRUE(sound.hasSound());
        size_t held = 0, total = 0;
        for (const AudioOutput::Piece& piece : sound.pieces()) {
            total += piece.frames();
            if (piece.samples)
                held = std::max(held, piece.samples->size() / 2);
        }
        EXPECT_EQ(held, MovieSound::frameAt(c.heldSeconds)) << "frames decoded and kept";
        EXPECT_NEAR(total / double(AudioOutput::kSampleRate), CMTimeGetSeconds(composition->duration()), 0.01)
            << "past the bound the movie plays on in silence";
    }
}

TEST_F(MediaTest, AnAudioDecodeAskedToStopEndsAtOnce)
{
    // Read between packets: a movie closed while its sound is decoded does not
    // wait for the rest of the file.
    auto file = MediaFile::open(*bundleURL("fixtures/clip_with_audio.mp4"), nullptr);
    ASSERT_TRUE(file && file->hasAudio());
    std::atomic<bool> stop { true };
    std::vector<int16_t> samples;
    EXPECT_FALSE(file->decodeAudio(AudioOutput::kSampleRate, samples, SIZE_MAX, &stop));
    EXPECT_TRUE(samples.empty());
}
