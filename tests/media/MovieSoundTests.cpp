#include "DamagedMovie.h"
#include "LongMovie.h"
#include "MediaFixture.h"
#include "support/Eventually.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualClockSteps.h"
#include "support/media/BareDecode.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/AVMutableComposition.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/MediaFile.h"
#include "platform/media/MovieSound.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

namespace {

std::optional<AudioOutput::VoiceState> soundOf(const AVPlayer& player)
{
    return player.soundVoice() ? AudioOutput::shared().voiceState(player.soundVoice()) : std::nullopt;
}

// Moves the place played along the sound's timeline in steps of `step`, as
// a player's ticks tell it, letting its thread catch up at each; answers the
// frames where a step's stretch differs from `bare` (the file's own sound,
// decoded whole). `mostHeld` gets the most frames held at once.
std::vector<size_t> stretchesNotTheFiles(MovieSound& sound, const std::vector<int16_t>& bare, size_t step, size_t* mostHeld = nullptr)
{
    size_t frames = std::min(sound.stream()->frames(), bare.size() / 2);
    std::vector<size_t> wrongAt;
    for (size_t at = 0; at < frames; at += step) {
        sound.follow(at);
        advanceVirtualClockWithTheThreads(0);
        if (mostHeld)
            *mostHeld = std::max(*mostHeld, sound.heldFrames());
        size_t count = std::min(step, frames - at);
        std::vector<int16_t> heard(count * 2);
        sound.stream()->mixInto(at, count, 1.0f, heard.data());
        if (!std::equal(heard.begin(), heard.end(), bare.begin() + at * 2))
            wrongAt.push_back(at);
    }
    return wrongAt;
}

}

TEST_F(MediaTest, AMovieSoundTrackRunsWithItsTimeAndStopsWhenTimeStands)
{
    auto player = AVPlayer::playerWithURL(bundleURL("fixtures/clip_with_audio.mp4"));
    advance(0);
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
    advance(0);
    ASSERT_TRUE(sound.hasSound());
    std::vector<int16_t> bare;
    auto file = MediaFile::open(*bundleURL("fixtures/clip_with_audio.mp4"), nullptr);
    ASSERT_TRUE(file && file->decodeAudio(AudioOutput::kSampleRate, bare));
    size_t clipFrames = MovieSound::frameAt(CMTimeGetSeconds(clip->duration()));
    EXPECT_EQ(sound.heldFrames(), std::min(clipFrames, bare.size() / 2)) << "one decode serves every copy";

    auto stream = sound.stream();
    EXPECT_NEAR(stream->frames() / double(AudioOutput::kSampleRate), CMTimeGetSeconds(composition->duration()), 0.01);
    std::vector<int16_t> heard(stream->frames() * 2);
    stream->mixInto(0, stream->frames(), 1.0f, heard.data());
    for (int copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE(copy);
        size_t start = MovieSound::frameAt(copy * CMTimeGetSeconds(clip->duration()));
        size_t frames = std::min(clipFrames, bare.size() / 2);
        EXPECT_TRUE(std::equal(bare.begin(), bare.begin() + frames * 2, heard.begin() + start * 2)) << "the samples are the file's own";
    }

    // A movie without sound plays without a voice.
    auto silent = AVPlayer::playerWithURL(bundleURL("movies/mv2.mp4"));
    advance(0);
    silent->play();
    advance(1);
    EXPECT_EQ(silent->soundVoice(), 0u);
    EXPECT_GT(CMTimeGetSeconds(silent->currentTime()), 0.9);
}

// The decode follows the place played in chunks, holding only a few of them
// and only as much of a file as the timeline reaches; every stretch played
// is the file's own sound. Chunks of a tenth of a second walk a short clip
// through many of them.
TEST_F(MediaTest, AMovieSoundFollowsThePlacePlayedHoldingAFewChunks)
{
    std::vector<int16_t> bare;
    auto file = MediaFile::open(*bundleURL("fixtures/clip_with_audio.mp4"), nullptr);
    ASSERT_TRUE(file && file->decodeAudio(AudioOutput::kSampleRate, bare));
    auto clip = AVURLAsset::URLAssetWithURL(bundleURL("fixtures/clip_with_audio.mp4"));
    const size_t chunk = AudioOutput::kSampleRate / 10;
    const size_t step = AudioOutput::kSampleRate / 20;

    MovieSound sound(clip->segments(), {}, chunk);
    size_t mostHeld = 0;
    std::vector<size_t> wrongAt = stretchesNotTheFiles(sound, bare, step, &mostHeld);
    EXPECT_TRUE(wrongAt.empty()) << wrongAt.size() << " stretches differ from the file's sound, the first at frame " << (wrongAt.empty() ? 0 : wrongAt[0]);
    EXPECT_LE(mostHeld, (MovieSound::kChunksAhead + 1) * chunk);
    EXPECT_GT(mostHeld, 0u);

    // A jump back is decoded again, from the jump on.
    sound.follow(step);
    advance(0);
    std::vector<int16_t> heard(step * 2);
    sound.stream()->mixInto(step, step, 1.0f, heard.data());
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), bare.begin() + step * 2));

    // Only as far as the timeline reaches into the file.
    auto composition = AVMutableComposition::composition();
    CMTimeRange half = CMTimeRangeMake(kCMTimeZero, CMTimeMakeWithSeconds(0.5, 600));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(composition->insertTimeRange(half, clip, composition->duration(), nullptr));
    MovieSound twice(composition->segments());
    advance(0);
    EXPECT_EQ(twice.heldFrames(), MovieSound::frameAt(0.5));
}

// Sound packets with noise after their payload (the decoder makes each
// one's frame, then finds the rest unreadable) are passed over as players
// do. Played in order, the sound is the clean file's own outside the damaged
// stretch (within it a frame may differ); jumped into, with the damaged chunk
// and more of the file after it in the window at once (chunks of a quarter
// second), the sound after the damage is there.
TEST_F(MediaTest, NoiseInASoundsPacketsIsPassedOverAndTheSoundPlaysOn)
{
    TemporaryFolder folder("velmora-noisy-sound");
    std::string path = folder.file("noisy.mp4");
    ASSERT_EQ(copyWithDamagedPackets(bundleFile("fixtures/clip_with_audio.mp4"), path, { PacketDamage::Kind::TrailingNoise, true, 0.5, 0.6 }), "");
    std::vector<int16_t> bare;
    auto clean = MediaFile::open(*bundleURL("fixtures/clip_with_audio.mp4"), nullptr);
    ASSERT_TRUE(clean && clean->decodeAudio(AudioOutput::kSampleRate, bare));
    auto segments = AVURLAsset::URLAssetWithURL(NSURL::fileURLWithPath(path))->segments();
    const size_t chunk = AudioOutput::kSampleRate / 4;

    MovieSound inOrder(segments, {}, chunk);
    const size_t step = chunk / 2;
    std::vector<size_t> wrongAt = stretchesNotTheFiles(inOrder, bare, step);
    std::erase_if(wrongAt, [&](size_t frame) { return frame + step > MovieSound::frameAt(0.5) && frame < MovieSound::frameAt(0.6); });
    EXPECT_TRUE(wrongAt.empty()) << wrongAt.size() << " stretches outside the damage differ from the clean file's sound, the first at frame "
                                 << (wrongAt.empty() ? 0 : wrongAt[0]);

    MovieSound jumped(segments, {}, chunk);
    jumped.follow(MovieSound::frameAt(0.45));
    advance(0);
    EXPECT_TRUE(jumped.readyAt(MovieSound::frameAt(0.45)));
    std::vector<int16_t> heard(MovieSound::frameAt(0.2) * 2);
    jumped.stream()->mixInto(MovieSound::frameAt(0.7), heard.size() / 2, 1.0f, heard.data());
    int loudest = 0;
    for (int16_t sample : heard)
        loudest = std::max(loudest, std::abs(int(sample)));
    EXPECT_GT(loudest, 2000) << "the tone at 0.7-0.9 s, after the damage";
}

// Past the tenth minute the sound goes on: what the voice plays there is the
// file's own, sample for sample.
TEST_F(MediaTest, AMovieLongerThanTenMinutesIsHeardPastTheTenthMinute)
{
    TemporaryFolder folder("velmora-long-movie");
    std::string path = folder.file("long.nut");
    ASSERT_EQ(writeLongMovie(path, 640, 615, 625), "");
    auto player = AVPlayer::playerWithURL(NSURL::fileURLWithPath(path));
    advance(0);
    ASSERT_EQ(player->currentItem()->status(), AVPlayerItemStatusReadyToPlay);
    EXPECT_NEAR(CMTimeGetSeconds(player->currentItem()->duration()), 640, 0.6);
    player->seekToTime(CMTimeMakeWithSeconds(616, NSEC_PER_SEC_TIMESCALE));
    player->play();
    advance(1);
    auto sound = soundOf(*player);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->startFrame, MovieSound::frameAt(616));

    auto wrong = framesNotTheTone(player->soundVoice(), MovieSound::frameAt(616.5), AudioOutput::kSampleRate, MovieSound::frameAt(616.5));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(*wrong, 0u) << "frames of a second at 616.5 s that are not the file's";
}

namespace {

// Runs the main loop one piece of work at a time until the player's voice
// starts, so the voice is looked at as the piece that started it left it:
// the sound's thread may still be decoding, and what the voice's stream
// holds at this moment is what the sound output's first buffers get.
bool voiceStarts(const AVPlayer& player)
{
    return eventually([&] {
        while (!player.soundVoice() && NSRunLoop::mainRunLoop().runOnce()) { }
        return player.soundVoice() != 0;
    });
}

// Seeks the item back to zero at its end, as the looping players do.
struct LoopAtTheEnd {
    std::shared_ptr<NSObject> token;
    int ends { 0 };

    explicit LoopAtTheEnd(const std::shared_ptr<AVPlayerItem>& item)
    {
        std::weak_ptr<AVPlayerItem> weak = item;
        token = NSNotificationCenter::defaultCenter().addObserverForName(AVPlayerItemDidPlayToEndTimeNotification, item.get(), [this, weak](const NSNotification&) {
            ++ends;
            if (auto item = weak.lock())
                item->seekToTime(kCMTimeZero);
        });
    }
    ~LoopAtTheEnd() { NSNotificationCenter::defaultCenter().removeObserver(token.get()); }
};

}

// From a new place - the start, a seek, a loop back to the start of a clip
// longer than a chunk of sound, whose opening chunk the decode let go of on
// the way to its end - the voice starts where the picture does, and what it
// plays first is the movie's sound there, not the silence of a chunk not yet
// decoded.
TEST_F(MediaTest, SoundStartsWithThePictureAtThePlacePlayedNeverOnSilence)
{
    TemporaryFolder folder("velmora-sound-start");
    std::string path = folder.file("tone.nut");
    ASSERT_EQ(writeLongMovie(path, 20, 0, 20), "");
    BareMovie bare = decodeWholeMovie(path);
    ASSERT_FALSE(bare.frames.empty());
    ASSERT_GT(MovieSound::frameAt(16.3), MovieSound::frameAt(1) + MovieSound::kChunksAhead * MovieSound::kChunkFrames)
        << "the seek lands past the sound decoded ahead";

    struct Case {
        const char* name;
        double place;
        int ends; // reached before the voice starts
        // Brings the player to the moment its voice is to start at `place`.
        std::function<void(AVPlayer&)> start;
    };
    const Case cases[] = {
        { "played before it was ready", 0, 0, [](AVPlayer& player) { player.play(); } },
        { "a seek while playing", 16.3, 0,
            [this](AVPlayer& player) {
                advance(0);
                player.play();
                advance(1);
                player.seekToTime(CMTimeMakeWithSeconds(16.3, NSEC_PER_SEC_TIMESCALE));
            } },
        { "a loop back to the start", 0, 1,
            [this](AVPlayer& player) {
                advance(0);
                player.setActionAtItemEnd(AVPlayerActionAtItemEndNone);
                player.seekToTime(CMTimeMakeWithSeconds(17.8, NSEC_PER_SEC_TIMESCALE));
                player.play();
                advance(2.1);
                // On to the end's tick, where the loop's handler seeks back
                // to zero, and no further.
                ASSERT_TRUE(loop().nextDueTime());
                loop().runUntilTime(*loop().nextDueTime());
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = AVPlayerItem::playerItemWithURL(NSURL::fileURLWithPath(path));
        auto player = AVPlayer::playerWithPlayerItem(item);
        auto layer = AVPlayerLayer::playerLayerWithPlayer(player);
        LoopAtTheEnd looping(item);
        c.start(*player);
        ASSERT_TRUE(voiceStarts(*player));
        EXPECT_EQ(looping.ends, c.ends);

        auto sound = soundOf(*player);
        ASSERT_TRUE(sound);
        size_t from = MovieSound::frameAt(c.place);
        EXPECT_EQ(sound->startFrame, from) << "the sound starts where the picture is";
        EXPECT_NEAR(CMTimeGetSeconds(player->currentTime()), c.place, 1e-6);
        EXPECT_TRUE(samePicture(layer->contents(), bare.frameAt(c.place), bare.width, bare.height)) << "the picture of the place";
        auto wrong = framesNotTheTone(player->soundVoice(), from, AudioOutput::kSampleRate / 10, from);
        ASSERT_TRUE(wrong);
        EXPECT_EQ(*wrong, 0u) << "frames of the first tenth of a second that are not the movie's sound there";
    }
}

TEST_F(MediaTest, ACancelledFileEndsItsAudioDecodeAtOnce)
{
    // Read between packets: a movie closed while its sound is decoded does not
    // wait for the rest of the file.
    std::atomic<bool> cancel { false };
    auto file = MediaFile::open(*bundleURL("fixtures/clip_with_audio.mp4"), nullptr, &cancel);
    ASSERT_TRUE(file && file->hasAudio());
    cancel = true;
    std::vector<int16_t> samples;
    EXPECT_FALSE(file->decodeAudio(AudioOutput::kSampleRate, samples));
    EXPECT_TRUE(samples.empty());
    EXPECT_TRUE(file->audioFailed());
}

// Raw AAC frames of two sounds one after the other, stereo then mono: the
// decoder's frames change their channels part-way (as a broadcast's may, or
// a damaged packet's frame), and the resampler, set up for two, is set up
// anew for one instead of reading a plane the frame lacks.
TEST_F(MediaTest, ASoundWhoseChannelsChangePartWayIsDecodedOnThrough)
{
    TemporaryFolder folder("velmora-channels-change");
    std::string stereo = folder.file("stereo.aac");
    std::string mono = folder.file("mono.aac");
    ASSERT_EQ(writeAacTone(stereo, "adts", 2, 1), "");
    ASSERT_EQ(writeAacTone(mono, "adts", 1, 1), "");
    std::string path = folder.file("both.aac");
    {
        std::ofstream both(path, std::ios::binary);
        both << std::ifstream(stereo, std::ios::binary).rdbuf() << std::ifstream(mono, std::ios::binary).rdbuf();
    }
    auto file = MediaFile::open(*NSURL::fileURLWithPath(path), nullptr);
    ASSERT_TRUE(file && file->hasAudio());
    std::vector<int16_t> samples;
    ASSERT_TRUE(file->decodeAudio(AudioOutput::kSampleRate, samples));
    EXPECT_NEAR(samples.size() / 2.0 / AudioOutput::kSampleRate, 2, 0.1) << "both seconds are heard";
    int loudest = 0;
    for (size_t i = samples.size() * 3 / 4; i < samples.size(); ++i)
        loudest = std::max(loudest, std::abs(int(samples[i])));
    EXPECT_GT(loudest, 2000) << "the mono second plays";
}
