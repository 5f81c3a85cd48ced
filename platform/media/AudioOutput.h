#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The one sound output of the process: an SDL audio device that mixes the
// voices the players add. Voices play from memory (the players decode their
// files whole), so the audio thread never waits on a file. When no device
// opens (no sound card, a build machine) voices are accepted and simply not
// heard; players keep their own time by the run loop's clock.
class AudioOutput {
public:
    static constexpr int kSampleRate = 44100;
    using Samples = std::shared_ptr<const std::vector<int16_t>>; // interleaved stereo

    // A stretch of a voice: frames [begin, end) of `samples`, or that many
    // frames of silence when `samples` is null.
    struct Piece {
        Samples samples;
        size_t begin { 0 };
        size_t end { 0 };
        size_t frames() const { return end > begin ? end - begin : 0; }
    };

    static AudioOutput& shared();

    // Starts a voice at `startFrame`; `loops` extra rounds (-1 for ever).
    // Answers the voice's id for stopVoice and setVolume.
    uint64_t startVoice(Samples samples, size_t startFrame, float volume, int loops);
    // A voice made of pieces played back to back, once (a movie's sound,
    // which reuses one file's samples for each repeat of a clip).
    uint64_t startVoice(std::vector<Piece> pieces, size_t startFrame, float volume);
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

private:
    struct Voice {
        uint64_t id;
        std::vector<Piece> pieces;
        size_t frames;     // of one round
        size_t startFrame; // as asked
        size_t position;   // frames into the round
        float volume;
        int loops;
    };
    AudioOutput();
    uint64_t add(std::vector<Piece> pieces, size_t startFrame, float volume, int loops);
    static void fill(void* self, uint8_t* stream, int length);
    void mix(int16_t* out, size_t frames);
    static void mixVoice(Voice& voice, int16_t* out, size_t frames);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    uint64_t nextId_ { 1 };
    uint32_t device_ { 0 };
};
