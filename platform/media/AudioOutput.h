#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The one sound output of the process: an SDL audio device that mixes the
// voices the players add. Voices play from memory (the players decode their
// short files whole), so the audio thread never waits on a file. When no
// device opens (no sound card, a build machine) voices are accepted and
// simply not heard; players keep their own time by the run loop's clock.
class AudioOutput {
public:
    static constexpr int kSampleRate = 44100;
    using Samples = std::shared_ptr<const std::vector<int16_t>>; // interleaved stereo

    static AudioOutput& shared();

    // Starts a voice at `startFrame`; `loops` extra rounds (-1 for ever).
    // Answers the voice's id for stopVoice and setVolume.
    uint64_t startVoice(Samples samples, size_t startFrame, float volume, int loops);
    void stopVoice(uint64_t id);
    void setVolume(uint64_t id, float volume);
    bool isOpen() const { return device_ != 0; }
    size_t voiceCount();

private:
    struct Voice {
        uint64_t id;
        Samples samples;
        size_t position; // in samples (both channels)
        float volume;
        int loops;
    };
    AudioOutput();
    static void fill(void* self, uint8_t* stream, int length);
    void mix(int16_t* out, size_t count);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    uint64_t nextId_ { 1 };
    uint32_t device_ { 0 };
};
