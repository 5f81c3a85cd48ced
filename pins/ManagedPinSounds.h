#pragma once

#include "pins/PinSoundPlaying.h"

// The pin centre's spoken names through the process's sound manager, which
// owns every player: each name is a one-shot player made, played and handed
// back through it.
class ManagedPinSounds : public PinSoundPlaying {
public:
    std::shared_ptr<PinSound> createSoundWithName(const std::string& path, const std::string& extension) override;
    void playSound(const std::shared_ptr<PinSound>& sound) override;
    void removeSound(const std::shared_ptr<PinSound>& sound) override;
};
