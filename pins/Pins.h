#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/quartz/CAAnimationDelegate.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UITextFieldDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CAShapeLayer;
class CNBubbleController;
class UIAlertView;
class CustomFlag;
class PinSound;
class PinSoundPlaying;
class UIButton;
class UIButtonWithObject;
class UIImageView;
class UILabel;
class UIPin;
class UITextField;
class UIView;
class XMLNode;
struct NSNotification;

// The process-wide pin centre: makes the buttons of the built-in pins of the
// view on screen, lays out and closes the title bubble over a tapped pin, and
// plays the pin's spoken names. The main screen decides when pins are made,
// shown and hidden. Main thread only.
class Pins : public NSObject, public CAAnimationDelegate, public UITextFieldDelegate, public UIAlertViewDelegate {
public:
    using PinButtons = std::vector<std::shared_ptr<UIButton>>;

    // View tags shared with the main screen and the quizzes.
    static constexpr long kPinButtonTag = 134;
    static constexpr long kTitleFieldTag = 56;
    static constexpr long kTitleBubbleTag = 154;
    static constexpr long kCustomPinInfoTag = 10;
    static constexpr long kPinHintSpinnerTag = 69;
    static constexpr long kEnglishSoundTag = 75;
    static constexpr long kLatinSoundTag = 65;

    static std::shared_ptr<Pins> center();
    // Drops the singleton so the next center() starts afresh (tests only).
    static void resetCenter();

    void init() override;

    int getPinsCount() const;
    std::shared_ptr<UIPin> makeButtonWithTitle(const std::string& title, CGPoint center, bool hasAnimations);
    static CGPoint centerForPinWithCenter(CGPoint center);
    CGPoint calculatePinPositionForBuuble(CGPoint point) const;

    // The title bubble.
    void createBubbleOfFlag(const std::string& title, const std::string& latin, const std::string& descriptin,
        CGPoint position, bool custom);
    void createBubbleOfFlag(const std::string& title, const std::string& latin, const std::string& descriptin,
        CGPoint position, bool custom, bool withAnimation);
    void animateBubblePointerTo(int x);
    void animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool finished) override;
    void hideBubbleOfPin();

    // Renaming and deleting the selected user-made pin (PinRenaming.cpp).
    void deleteCustomPin();
    void updatePositionOfHintAndLabel();
    bool textFieldShouldBeginEditing(UITextField* textField) override;
    bool textField(UITextField* textField, NSRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(UITextField* textField) override;
    void textFieldDidEndEditing(UITextField* textField) override;
    void clickedButtonAtIndex(UIAlertView* alert, long buttonIndex) override;
    // The "Pin editing action" alert while it is up.
    const std::shared_ptr<UIAlertView>& editingAlert() const { return editingAlert_; }

    // The information bubble (PinInformation.cpp).
    void displayInfo(UIButton* infoButton);
    // The info button's action: opens the information bubble, or closes it
    // when it is open (displayInfo leaves an open bubble as it is, for the
    // main screen, which reopens it after a new layout).
    void toggleInfo(UIButton* infoButton);
    // The information bubble is fully shown in a view: a tap on the picture
    // closes it before doing anything else.
    bool isInfoBubbleShown() const;
    // A media pop-up waits for this pin: while the title bubble holds its
    // spinner, the bubble narrows by 15 on each side and then opens the
    // information bubble, which leads to the waiting row. NO without spinner.
    bool openInformationForWaitingPopUp();
    // The title bubble's waiting spinner (tag 69) goes with its delayed requests.
    void retireHintSpinner();
    // "***" in a content description stands for a line break.
    static std::string textWithLineBreaks(std::string_view text);
    void addSoundButtons(const XMLNode* node);
    const std::shared_ptr<CNBubbleController>& pinInfoBubble() const { return pinInfoBubble_; }
    void fadeOutInfoBubble(double duration);

    // The user's pins or notes could not be saved (kUserPinsNotSavedNotification):
    // says so in an alert, with the reason (PinsSaveFailure.cpp).
    void userPinsNotSaved(const NSNotification& notification);

    // Pin information and spoken names.
    static bool isExistSounds(const XMLNode* node);
    void playSound(UIButtonWithObject* button);
    void releaseSound();
    std::optional<std::string> animationsForActivePin() const;
    // Where spoken names go; the sound manager by default.
    void setSoundPlayer(std::shared_ptr<PinSoundPlaying> player) { soundPlayer_ = std::move(player); }

    // Properties.
    std::vector<PinButtons>& flagsLayers() { return flagsLayers_; }
    const std::shared_ptr<UITextField>& titleLabelPinEditable() const { return titleLabelPinEditable_; }
    const std::shared_ptr<UILabel>& titleLabelLatinPin() const { return titleLabelLatinPin_; }
    std::shared_ptr<UIImageView> pinHint() const { return pinHint_; }
    const std::shared_ptr<UIButton>& infoButtonOfHint() const { return infoButtonOfHint_; }
    const std::shared_ptr<CAShapeLayer>& shapeLayer() const { return shapeLayer_; }
    CGPoint lastPinPoint() const { return lastPinPoint_; }
    int32_t bubblePointerOffset() const { return bubblePointerOffset_; }
    void setBubblePointerOffset(int32_t offset) { bubblePointerOffset_ = offset; }
    std::shared_ptr<CustomFlag> lastCustomPinSelected() const { return lastCustomPinSelected_.lock(); }
    void setLastCustomPinSelected(const std::shared_ptr<CustomFlag>& pin) { lastCustomPinSelected_ = pin; }
    const std::shared_ptr<UIButton>& lastPinSelected() const { return lastPinSelected_; }
    void setLastPinSelected(std::shared_ptr<UIButton> pin) { lastPinSelected_ = std::move(pin); }
    const std::shared_ptr<PinSound>& currentSound() const { return sound_; }

private:
    void makeTitleViews();
    void makeBubble();
    void addHintSpinner(const std::string& mediaID);
    // Every view the title bubble shows, for fades.
    std::vector<UIView*> bubbleViews() const;

    std::vector<PinButtons> flagsLayers_;
    std::shared_ptr<UITextField> titleLabelPinEditable_;
    std::shared_ptr<UILabel> titleLabelLatinPin_;
    // Made once and kept: the phone held it unretained inside its superview,
    // but the bubble is never freed, so owning it here is the same life.
    std::shared_ptr<UIImageView> pinHint_;
    std::shared_ptr<UIButton> infoButtonOfHint_;
    // Swallows taps on the bubble so they never reach the picture below.
    std::shared_ptr<UIButton> tapCatcher_;
    CGPoint lastPinPoint_ {};
    bool changePositionDescription_ { false };
    CGPoint oldCenterHintLabel_ {};
    std::shared_ptr<CAShapeLayer> shapeLayer_;
    int32_t bubblePointerOffset_ { 0 };
    std::weak_ptr<CustomFlag> lastCustomPinSelected_;
    std::shared_ptr<UIButton> lastPinSelected_;
    std::shared_ptr<PinSoundPlaying> soundPlayer_;
    std::shared_ptr<CNBubbleController> pinInfoBubble_;
    std::shared_ptr<UIAlertView> editingAlert_;
    // A rename stored by Return is not stored again when editing then ends.
    bool renameStored_ { false };
    void showEditingAlert();
    void relayOutCustomBubble(const std::string& title);
    void returnBubbleToOldCenter();
    void removeBackdrop();
    // The user pin's record as the store holds it now.
    Value* selectedCustomRecord() const;
    std::shared_ptr<PinSound> sound_;
};
