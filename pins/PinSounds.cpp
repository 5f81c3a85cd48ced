// The pin centre's spoken names and the pin information it reads.
#include "pins/Pins.h"

#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "kit/controls/UIButtonWithObject.h"
#include "pins/PinSoundPlaying.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/media/MediaFile.h"

bool Pins::isExistSounds(const XMLNode* node)
{
    return node && (node->objectForKey("engSound") || node->objectForKey("latSound"));
}

void Pins::playSound(UIButtonWithObject* button)
{
    // Names never overlap: a tap while one is spoken is dropped.
    if (sound_ && sound_->isPlaying())
        return;
    releaseSound();
    if (!button || !button->object().asString() || !soundPlayer_)
        return;
    // Content names only reach files inside the bundle.
    auto path = confinedMediaPath(NSBundle::mainBundle().resourcePath(), *button->object().asString());
    if (path.empty() || !NSFileManager::defaultManager().fileExistsAtPath(path))
        return;
    sound_ = soundPlayer_->createSoundWithName(path, "");
    if (sound_)
        soundPlayer_->playSound(sound_);
}

void Pins::releaseSound()
{
    if (!sound_)
        return;
    if (soundPlayer_)
        soundPlayer_->removeSound(sound_);
    sound_.reset();
}

std::optional<std::string> Pins::animationsForActivePin() const
{
    if (!lastPinSelected_)
        return std::nullopt;
    auto node = MainManager::center()->getPointsInfo().objectForKey(lastPinSelected_->titleForState(UIControlStateNormal));
    return node ? node->stringForKey("animations") : std::nullopt;
}
