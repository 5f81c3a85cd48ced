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
    std::lock_guard lock(mutex_);
    uint64_t id = nextId_++;
    size_t position = std::min(samples ? samples->size() : 0, startFrame * 2);
    voices_.push_back(Voice { id, std::move(samples), position, volume, loops });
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

void AudioOutput::fill(void* self, uint8_t* stream, int length)
{
    std::memset(stream, 0, static_cast<size_t>(length));
    static_cast<AudioOutput*>(self)->mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / sizeof(int16_t));
}

void AudioOutput::mix(int16_t* out, size_t count)
{
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_) {
        const std::vector<int16_t>& samples = *voice.samples;
        size_t written = 0;
        while (written < count && !samples.empty()) {
            if (voice.position >= samples.size()) {
                if (voice.loops == 0)
                    break;
                if (voice.loops > 0)
                    --voice.loops;
                voice.position = 0;
            }
            size_t run = std::min(count - written, samples.size() - voice.position);
            for (size_t i = 0; i < run; ++i) {
                int mixed = out[written + i] + static_cast<int>(samples[voice.position + i] * voice.volume);
                out[written + i] = static_cast<int16_t>(std::clamp(mixed, -32768, 32767));
            }
            written += run;
            voice.position += run;
        }
    }
    std::erase_if(voices_, [](const Voice& voice) { return voice.loops == 0 && voice.position >= voice.samples->size(); });
}
