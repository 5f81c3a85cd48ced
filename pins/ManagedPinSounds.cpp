#include "pins/ManagedPinSounds.h"

#include "pins/SoundManager.h"
#include "platform/media/AVAudioPlayer.h"

namespace {

// Keeps only a weak hold on the player: the manager is its one owner, so a
// sound handed back is freed there and never outlived by this wrapper.
class ManagedPinSound : public PinSound {
public:
    explicit ManagedPinSound(const SoundManager::Sound& player)
        : player_(player)
    {
    }
    bool isPlaying() const override
    {
        auto player = player_.lock();
        return player && player->isPlaying();
    }
    SoundManager::Sound player() const { return player_.lock(); }

private:
    std::weak_ptr<AVAudioPlayer> player_;
};

SoundManager::Sound playerOf(const std::shared_ptr<PinSound>& sound)
{
    auto managed = std::dynamic_pointer_cast<ManagedPinSound>(sound);
    return managed ? managed->player() : nullptr;
}

} // namespace

std::shared_ptr<PinSound> ManagedPinSounds::createSoundWithName(const std::string& path, const std::string& extension)
{
    auto player = SoundManager::getInstance()->createSoundWithName(path, extension);
    if (!player)
        return nullptr;
    player->setNumberOfLoops(0);
    return std::make_shared<ManagedPinSound>(player);
}

void ManagedPinSounds::playSound(const std::shared_ptr<PinSound>& sound)
{
    SoundManager::getInstance()->playSound(playerOf(sound));
}

void ManagedPinSounds::removeSound(const std::shared_ptr<PinSound>& sound)
{
    SoundManager::getInstance()->removeSound(playerOf(sound));
}
