#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The one sound output of the process: an SDL audio device that mixes the
// voices the players add. A voice plays a stream: a short sound decoded whole
// into memory, or a movie's track that its decoder keeps filled ahead of the
// place played. The audio thread never waits on a file: what is not decoded
// yet plays as silence. When no device opens (no sound card, a build
// machine) voices are accepted and simply not heard; players keep their own
// time by the run loop's clock.
class AudioOutput {
public:
    static constexpr int kSampleRate = 44100;
    using Samples = std::shared_ptr<const std::vector<int16_t>>; // interleaved stereo

    // What a voice plays: `frames()` frames of interleaved stereo.
    class Stream {
    public:
        virtual ~Stream() = default;
        virtual size_t frames() const = 0;
        // On the audio thread: adds frames [from, from + count) at `volume`
        // to `out`, quickly and without waiting.
        virtual void mixInto(size_t from, size_t count, float volume, int16_t* out) = 0;
    };

    static AudioOutput& shared();

    // Starts a voice at `startFrame`; `loops` extra rounds (-1 for ever).
    // Answers the voice's id for stopVoice and setVolume.
    uint64_t startVoice(Samples samples, size_t startFrame, float volume, int loops);
    uint64_t startVoice(std::shared_ptr<Stream> stream, size_t startFrame, float volume, int loops = 0);
    void stopVoice(uint64_t id);
    void setVolume(uint64_t id, float volume);
    bool isOpen() const { return device_ != 0; }
    size_t voiceCount();

    struct VoiceState {
        size_t startFrame;
        size_t frames; // one round
        float volume;
    };
    // Nullopt once the voice has ended or was stopped.
    std::optional<VoiceState> voiceState(uint64_t id);
    // What voice `id` plays at frames [from, from + count) of its round,
    // added to `out` at its volume, as the device would hear it; false when
    // there is no such voice.
    bool renderVoice(uint64_t id, size_t from, size_t count, int16_t* out);

    // Mixes `count` samples scaled by `volume` into `out`, clipping.
    static void mixSamples(const int16_t* samples, size_t count, float volume, int16_t* out);

private:
    struct Voice {
        uint64_t id;
        std::shared_ptr<Stream> stream;
        size_t frames;     // of one round
        size_t startFrame; // as asked
        size_t position;   // frames into the round
        float volume;
        int loops;
    };
    AudioOutput();
    static void fill(void* self, uint8_t* stream, int length);
    void mix(int16_t* out, size_t frames);
    static void mixVoice(Voice& voice, int16_t* out, size_t frames);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    uint64_t nextId_ { 1 };
    uint32_t device_ { 0 };
};
