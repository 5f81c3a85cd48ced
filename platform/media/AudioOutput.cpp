/*
 * Mixes the active voices into the buffer SDL asks for. Callers add, change and stop voices from
 * their own threads, while SDL's audio thread enters through fill and mix; mutex_ guards the voice
 * list between them. Each voice carries its own position and remaining loops, and mix drops it
 * once its last round is over. Samples decoded whole are wrapped in a stream, so both kinds of
 * voice take the same path.
 */
#include "platform/media/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

AudioOutput& AudioOutput::shared()
{
    // Never destroyed: the SDL audio thread may still call fill() at exit.
    static AudioOutput* output = new AudioOutput();
    return *output;
}

AudioOutput::AudioOutput()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    SDL_AudioSpec wanted {};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained {};
    // No changes to the format are allowed, so SDL converts where the hardware differs and fill
    // can count on 16-bit stereo.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    // SDL opens a device paused; the callback runs only after this.
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
}

namespace {

// A sound decoded whole.
class SampleStream final : public AudioOutput::Stream {
public:
    explicit SampleStream(AudioOutput::Samples samples)
        : samples_(std::move(samples))
    {
    }
    size_t frames() const override { return samples_ ? samples_->size() / 2 : 0; }
    void mixInto(size_t from, size_t count, float volume, int16_t* out) override
    {
        // Frames past the end add nothing; the factors of 2 below turn frames into interleaved
        // samples.
        size_t end = std::min(frames(), from + count);
        if (from < end)
            AudioOutput::mixSamples(samples_->data() + from * 2, (end - from) * 2, volume, out);
    }

private:
    AudioOutput::Samples samples_;
};

}

uint64_t AudioOutput::startVoice(Samples samples, size_t startFrame, float volume, int loops)
{
    return startVoice(std::make_shared<SampleStream>(std::move(samples)), startFrame, volume, loops);
}

uint64_t AudioOutput::startVoice(std::shared_ptr<Stream> stream, size_t startFrame, float volume, int loops)
{
    size_t frames = stream ? stream->frames() : 0;
    std::lock_guard lock(mutex_);
    uint64_t id = nextId_++;
    // The length is fixed here for the voice's life. startFrame stays as asked for voiceState,
    // while the playing position is capped at the end.
    voices_.push_back(Voice { id, std::move(stream), frames, startFrame, std::min(frames, startFrame), volume, loops });
    return id;
}

void AudioOutput::stopVoice(uint64_t id)
{
    std::lock_guard lock(mutex_);
    // mix holds the same lock, so once this returns the voice is no longer being mixed.
    std::erase_if(voices_, [id](const Voice& voice) { return voice.id == id; });
}

void AudioOutput::setVolume(uint64_t id, float volume)
{
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_)
        if (voice.id == id)
            voice.volume = volume;
}

size_t AudioOutput::voiceCount()
{
    std::lock_guard lock(mutex_);
    return voices_.size();
}

std::optional<AudioOutput::VoiceState> AudioOutput::voiceState(uint64_t id)
{
    std::lock_guard lock(mutex_);
    for (const Voice& voice : voices_)
        if (voice.id == id)
            return VoiceState { voice.startFrame, voice.frames, voice.volume };
    return std::nullopt;
}

bool AudioOutput::renderVoice(uint64_t id, size_t from, size_t count, int16_t* out)
{
    std::lock_guard lock(mutex_);
    for (const Voice& voice : voices_) {
        if (voice.id != id)
            continue;
        // Reads at the given place without moving the voice's position; past the end, out stays
        // untouched but the voice still counts as found.
        if (from < voice.frames)
            voice.stream->mixInto(from, std::min(count, voice.frames - from), voice.volume, out);
        return true;
    }
    return false;
}

void AudioOutput::fill(void* self, uint8_t* stream, int length)
{
    // Voices add to what is there, so the buffer must start as silence. A stereo frame takes 4
    // bytes: 4096 bytes are 1024 frames.
    std::memset(stream, 0, static_cast<size_t>(length));
    static_cast<AudioOutput*>(self)->mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / (2 * sizeof(int16_t)));
}

void AudioOutput::mix(int16_t* out, size_t frames)
{
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_)
        mixVoice(voice, out, frames);
    std::erase_if(voices_, [](const Voice& voice) { return voice.loops == 0 && voice.position >= voice.frames; });
}

void AudioOutput::mixSamples(const int16_t* samples, size_t count, float volume, int16_t* out)
{
    for (size_t i = 0; i < count; ++i) {
        // Summed as int and then clamped: 30000 + 10000 becomes 32767 instead of wrapping to a
        // negative sample.
        int mixed = out[i] + static_cast<int>(samples[i] * volume);
        out[i] = static_cast<int16_t>(std::clamp(mixed, -32768, 32767));
    }
}

void AudioOutput::mixVoice(Voice& voice, int16_t* out, size_t frames)
{
    size_t written = 0;
    // Without the length check an empty voice that loops for ever would never leave this loop.
    while (written < frames && voice.frames > 0) {
        if (voice.position >= voice.frames) {
            if (voice.loops == 0)
                return;
            // A negative count is never lowered, so it repeats for ever; 2 gives three rounds in
            // all.
            if (voice.loops > 0)
                --voice.loops;
            voice.position = 0;
        }
        // Stops at the buffer's or the round's end, whichever is nearer. At position 900 of 1000
        // with 1024 frames wanted, a looping voice mixes 100, wraps, then mixes 924.
        size_t run = std::min(frames - written, voice.frames - voice.position);
        voice.stream->mixInto(voice.position, run, voice.volume, out + written * 2);
        written += run;
        voice.position += run;
    }
}
