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
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
}

uint64_t AudioOutput::startVoice(Samples samples, size_t startFrame, float volume, int loops)
{
    size_t frames = samples ? samples->size() / 2 : 0;
    std::vector<Piece> pieces;
    if (frames > 0)
        pieces.push_back(Piece { std::move(samples), 0, frames });
    return add(std::move(pieces), startFrame, volume, loops);
}

uint64_t AudioOutput::startVoice(std::vector<Piece> pieces, size_t startFrame, float volume)
{
    return add(std::move(pieces), startFrame, volume, 0);
}

uint64_t AudioOutput::add(std::vector<Piece> pieces, size_t startFrame, float volume, int loops)
{
    size_t frames = 0;
    for (Piece& piece : pieces) {
        // A piece never reads past its samples, whatever it was told.
        if (piece.samples)
            piece.end = std::min(piece.end, piece.samples->size() / 2);
        frames += piece.frames();
    }
    std::lock_guard lock(mutex_);
    uint64_t id = nextId_++;
    voices_.push_back(Voice { id, std::move(pieces), frames, startFrame, std::min(frames, startFrame), volume, loops });
    return id;
}

void AudioOutput::stopVoice(uint64_t id)
{
    std::lock_guard lock(mutex_);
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

void AudioOutput::fill(void* self, uint8_t* stream, int length)
{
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

void AudioOutput::mixVoice(Voice& voice, int16_t* out, size_t frames)
{
    size_t written = 0;
    while (written < frames && voice.frames > 0) {
        if (voice.position >= voice.frames) {
            if (voice.loops == 0)
                return;
            if (voice.loops > 0)
                --voice.loops;
            voice.position = 0;
        }
        // The piece holding the position, and where in it.
        size_t offset = voice.position;
        const Piece* piece = nullptr;
        for (const Piece& candidate : voice.pieces) {
            if (offset < candidate.frames()) {
                piece = &candidate;
                break;
            }
            offset -= candidate.frames();
        }
        if (!piece)
            return;
        size_t run = std::min(frames - written, piece->frames() - offset);
        if (piece->samples) {
            const int16_t* from = piece->samples->data() + (piece->begin + offset) * 2;
            int16_t* to = out + written * 2;
            for (size_t i = 0; i < run * 2; ++i) {
                int mixed = to[i] + static_cast<int>(from[i] * voice.volume);
                to[i] = static_cast<int16_t>(std::clamp(mixed, -32768, 32767));
            }
        }
        written += run;
        voice.position += run;
    }
}
