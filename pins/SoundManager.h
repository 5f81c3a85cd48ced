#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>
#include <string>
#include <vector>

class AVAudioPlayer;

// The process-wide owner of the short sound players (spoken pin names, the
// quiz's right and wrong). Callers get a player, play it through the manager
// and hand it back with removeSound, which frees it. Main thread only.
class SoundManager : public NSObject {
public:
    using Sound = std::shared_ptr<AVAudioPlayer>;

    static std::shared_ptr<SoundManager> getInstance();
    void init() override;

    // A prepared player for the file at `path` at the current volume, or nil
    // when the file is not audio. The extension is not used.
    Sound createSoundWithName(const std::string& path, const std::string& extension);
    void playSound(const Sound& sound);
    // Frees that very player (by identity); any other argument changes nothing.
    void removeSound(const Sound& sound);

    bool soundEnabled() const { return soundEnabled_; }
    void setSoundEnabled(bool enabled) { soundEnabled_ = enabled; }
    float volume() const { return volume_; }
    // Applies to players made afterwards.
    void setVolume(float volume) { volume_ = volume; }
    const std::vector<Sound>& sounds() const { return sounds_; }

private:
    std::vector<Sound> sounds_;
    float volume_ { 1.0f };
    bool soundEnabled_ { true };
};
