/*
 * Keeps a shared list of audio players: createSoundWithName loads one and adds it, playSound
 * starts it, and removeSound stops it and takes it off the list.
 */
#include "pins/SoundManager.h"

#include "platform/foundation/NSURL.h"
#include "platform/media/AVAudioPlayer.h"

#include <algorithm>
#include <mutex>

std::shared_ptr<SoundManager> SoundManager::getInstance()
{
    static std::mutex classLock;
    // Never freed, like every singleton here.
    static std::shared_ptr<SoundManager>* instance = nullptr;
    // Held across both the test and the creation, so two threads arriving together cannot each
    // build a manager.
    std::lock_guard lock(classLock);
    if (!instance)
        instance = new std::shared_ptr<SoundManager>(alloc_init<SoundManager>());
    return *instance;
}

void SoundManager::init()
{
    sounds_.clear();
    volume_ = 1.0f;
    soundEnabled_ = true;
}

// An empty path or a failed load returns null and leaves the list unchanged, which playSound and
// removeSound accept.
SoundManager::Sound SoundManager::createSoundWithName(const std::string& path, const std::string&)
{
    if (path.empty())
        return nullptr;
    auto url = NSURL::fileURLWithPath(path);
    auto player = alloc<AVAudioPlayer>();
    if (!url || !player->initWithContentsOfURL(*url))
        return nullptr;
    player->prepareToPlay();
    player->setVolume(volume_);
    sounds_.push_back(player);
    return player;
}

void SoundManager::playSound(const Sound& sound)
{
    if (sound)
        sound->play();
}

void SoundManager::removeSound(const Sound& sound)
{
    auto found = std::find(sounds_.begin(), sounds_.end(), sound);
    if (sound && found != sounds_.end()) {
        (*found)->stop();
        sounds_.erase(found);
    }
}
