#pragma once

#include <memory>
#include <string>

// A spoken pin name while it plays.
class PinSound {
public:
    virtual ~PinSound() = default;
    virtual bool isPlaying() const = 0;
};

// What the pin centre needs of the process's sound owner: make a one-shot
// player from a file, start it, hand it back. The sound manager answers these;
// tests install a recorder.
class PinSoundPlaying {
public:
    virtual ~PinSoundPlaying() = default;
    // Null when the file cannot be played.
    virtual std::shared_ptr<PinSound> createSoundWithName(const std::string& path, const std::string& extension) = 0;
    virtual void playSound(const std::shared_ptr<PinSound>& sound) = 0;
    virtual void removeSound(const std::shared_ptr<PinSound>& sound) = 0;
};
