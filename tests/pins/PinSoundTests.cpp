// The spoken pin names go through the sound owner: one at a time, handed back
// when the next starts or the title bubble closes, silent when the file is missing.

#include "ClimbingName.h"
#include "PinsSession.h"
#include "support/TemporaryFolder.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "kit/controls/UIButtonWithObject.h"
#include "pins/PinSoundPlaying.h"
#include "pins/Pins.h"
#include "platform/foundation/NSBundle.h"
#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class RecordedSound : public PinSound {
public:
    bool isPlaying() const override { return playing; }
    std::string path;
    bool playing { false };
};

// Records every request the pin centre makes of the sound owner.
class SoundRecorder : public PinSoundPlaying {
public:
    std::shared_ptr<PinSound> createSoundWithName(const std::string& path, const std::string& extension) override
    {
        calls.push_back("create " + path.substr(path.rfind('/') + 1) + " [" + extension + "]");
        auto sound = std::make_shared<RecordedSound>();
        sound->path = path;
        last = sound;
        return sound;
    }
    void playSound(const std::shared_ptr<PinSound>& sound) override
    {
        calls.push_back("play");
        static_cast<RecordedSound&>(*sound).playing = true;
    }
    void removeSound(const std::shared_ptr<PinSound>& sound) override
    {
        calls.push_back(sound == last ? "remove last" : "remove other");
        static_cast<RecordedSound&>(*sound).playing = false;
    }
    std::vector<std::string> calls;
    std::shared_ptr<RecordedSound> last;
};

std::shared_ptr<UIButtonWithObject> soundButton(const std::string& resource)
{
    auto button = UIButton::buttonWithType<UIButtonWithObject>(UIButtonTypeCustom);
    button->setObject(Value(resource));
    return button;
}

} // namespace

TEST(PinSounds, ASpokenNamePlaysOnceAndATapWhileItPlaysIsDropped)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto pins = Pins::center();
    auto recorder = std::make_shared<SoundRecorder>();
    pins->setSoundPlayer(recorder);

    auto english = soundButton("sounds/p1_en.wav");
    pins->playSound(english.get());
    pins->playSound(soundButton("sounds/p1_la.wav").get());
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "create p1_en.wav []", "play" }));

    // Once it has ended, the next tap hands the old player back before making a new one.
    recorder->last->playing = false;
    pins->playSound(english.get());
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "create p1_en.wav []", "play", "remove last", "create p1_en.wav []", "play" }));

    // Closing the title bubble hands the current one back.
    pins->createBubbleOfFlag("Acromion", "Acromion", "Described.", CGPointMake(100, 200), false);
    pins->hideBubbleOfPin();
    EXPECT_EQ(recorder->calls.back(), "remove last");
    EXPECT_FALSE(pins->currentSound());
    pins->releaseSound();
    EXPECT_EQ(recorder->calls.size(), 6u);
}

TEST(PinSounds, AMissingOrUnnamedSoundFileIsSilentlyNotPlayed)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto pins = Pins::center();
    auto recorder = std::make_shared<SoundRecorder>();
    pins->setSoundPlayer(recorder);
    // A real sound outside the bundle, named from the bundle's resource folder
    // through "..": it would be found and played if names could climb out.
    TemporaryFolder outside("pin-sound");
    const std::string bundled = NSBundle::mainBundle().resourcePath() + "/sounds/p1_en.wav";
    ASSERT_TRUE(std::filesystem::exists(bundled));
    std::filesystem::copy_file(bundled, outside.file("escaped.wav"));
    const std::string escaping = nameClimbingOutOfTheBundleTo(outside.file("escaped.wav"));
    ASSERT_TRUE(std::filesystem::exists(NSBundle::mainBundle().resourcePath() + "/" + escaping));
    for (const std::string& resource : { std::string("sounds/none.wav"), std::string(), escaping })
        pins->playSound(soundButton(resource).get());
    auto nothing = UIButton::buttonWithType<UIButtonWithObject>(UIButtonTypeCustom);
    pins->playSound(nothing.get());
    pins->playSound(nullptr);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST(PinSounds, WhatThePinInformationSays)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto info = [](const char* title) { return MainManager::center()->getPointsInfo().objectForKey(title); };
    struct Case {
        const char* title;
        bool sounds;
    };
    // Both names (Acromion), the English one only (Axis), none (Aorta, Deltoid).
    for (const auto& c : { Case { "Acromion", true }, Case { "Axis", true }, Case { "Aorta", false }, Case { "Deltoid", false } }) {
        SCOPED_TRACE(c.title);
        auto node = info(c.title);
        ASSERT_TRUE(node);
        EXPECT_EQ(Pins::isExistSounds(node.get()), c.sounds);
    }
    EXPECT_FALSE(Pins::isExistSounds(nullptr));

    auto pins = Pins::center();
    EXPECT_FALSE(pins->animationsForActivePin());
    auto main = session.controller();
    main->displayPins();
    for (const auto& pin : pins->flagsLayers()[0]) {
        if (pin->titleForState(UIControlStateNormal) == "Aorta")
            pins->setLastPinSelected(pin);
    }
    EXPECT_EQ(pins->animationsForActivePin().value_or("none"), "101,102");
}
