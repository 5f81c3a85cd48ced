/*
 * Decodes a sound file whole, then plays it through voices of the shared AudioOutput. Position is
 * computed from the run loop's clock, not asked of the output: offset_ holds the seconds played
 * before this run and startClock_ marks when the run began. Nothing fires at the sound's end, so
 * playing_ stays true until pause() or a new play(), and isPlaying() compares the elapsed time
 * with runLength_.
 */
#include "platform/media/AVAudioPlayer.h"

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/MediaFile.h"

#include <algorithm>
#include <cmath>

AVAudioPlayer::~AVAudioPlayer()
{
    if (voice_)
        AudioOutput::shared().stopVoice(voice_);
}

bool AVAudioPlayer::initWithContentsOfURL(const NSURL& url, NSError* error)
{
    if (!url.isFileURL()) {
        NSError::set(error, "NSOSStatusErrorDomain", -43, "Only files play as sounds.");
        return false;
    }
    std::unique_ptr<MediaFile> file = MediaFile::open(url, error);
    if (!file)
        return false;
    auto samples = std::make_shared<std::vector<int16_t>>();
    if (!file->hasAudio() || !file->decodeAudio(AudioOutput::kSampleRate, *samples) || samples->empty()) {
        NSError::set(error, "NSOSStatusErrorDomain", 1954115647, "The file holds no sound.");
        return false;
    }
    samples_ = std::move(samples);
    return true;
}

bool AVAudioPlayer::prepareToPlay()
{
    AudioOutput::shared();
    return true;
}

double AVAudioPlayer::duration() const
{
    // Samples hold two values per frame, so 96000 values are 48000 frames.
    return samples_ ? static_cast<double>(samples_->size() / 2) / AudioOutput::kSampleRate : 0;
}

double AVAudioPlayer::elapsed() const
{
    return playing_ ? offset_ + (NSRunLoop::mainRunLoop().now() - startClock_) : offset_;
}

bool AVAudioPlayer::isPlaying() const
{
    return playing_ && (runLength_ < 0 || elapsed() < runLength_);
}

double AVAudioPlayer::currentTime() const
{
    double length = duration();
    if (length <= 0)
        return 0;
    double played = elapsed();
    // Ran to its end with nobody pausing it: the position reads as the start again.
    if (!isPlaying() && playing_)
        return 0;
    return std::fmod(played, length);
}

bool AVAudioPlayer::play()
{
    if (!samples_)
        return false;
    if (isPlaying())
        return true;
    if (playing_) // ran to its end: a new play starts over
        offset_ = 0;
    double length = duration();
    // offset_ counts across rounds. With a 2 s sound, 2 loops and a pause at 3 s, playing resumes
    // 1 s into the round with 1 round left, and runLength_ is 6.
    size_t startFrame = static_cast<size_t>(std::fmod(offset_, length) * AudioOutput::kSampleRate);
    int roundsLeft = numberOfLoops_ < 0 ? -1 : std::max(0, numberOfLoops_ - static_cast<int>(offset_ / length));
    // A run that ended by the clock still has its voice number here; it is stopped before the
    // number is overwritten.
    if (voice_)
        AudioOutput::shared().stopVoice(voice_);
    voice_ = AudioOutput::shared().startVoice(samples_, startFrame, volume_, roundsLeft);
    // The loop count is read when playing starts, as the output reads it.
    runLength_ = numberOfLoops_ < 0 ? -1 : length * (numberOfLoops_ + 1);
    startClock_ = NSRunLoop::mainRunLoop().now();
    playing_ = true;
    return true;
}

void AVAudioPlayer::pause()
{
    if (!playing_)
        return;
    // Must be worked out before playing_ is cleared, since elapsed() then returns the old offset_.
    offset_ = isPlaying() ? elapsed() : 0;
    playing_ = false;
    AudioOutput::shared().stopVoice(voice_);
    voice_ = 0;
}

void AVAudioPlayer::stop()
{
    pause();
}

void AVAudioPlayer::setVolume(float volume)
{
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voice_)
        AudioOutput::shared().setVolume(voice_, volume_);
}
