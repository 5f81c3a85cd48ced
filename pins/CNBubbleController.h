#pragma once

#include "notes/PublicationsView.h"
#include "platform/quartz/CAAnimationDelegate.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UITextViewDelegate.h"
#include "platform/uikit/UIViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNBubbleView;
class NSNotification;
class UIAlertView;
class UIButton;
class UILabel;
class UIScrollView;
class UITextView;

// The information bubble of a pin: tabs for its description (with its spoken
// names), the user's note, its media and the public notes; a user-made pin
// shows only its note page. Made once by the pin centre and kept.
class CNBubbleController
    : public UIViewController
    , public UITextViewDelegate
    , public UIAlertViewDelegate
    , public CAAnimationDelegate {
public:
    static constexpr long kInformationTab = 10;
    static constexpr long kNoteTab = 11;
    static constexpr long kMediaTab = 12;
    static constexpr long kPublicNotesTab = 13;
    static constexpr long kDisregardAlertTag = 10;

    void loadView() override;
    void viewDidLoad() override;

    void createButtons();
    void configureTabs();
    void selectTab(UIButton* button);
    void selectFirstTab();
    void fitFrameForActiveTab();
    void updateCentres();
    void configCustomBubble();
    void populateAnimationsTabWithIds(const std::vector<std::string>& ids);
    void clearAnimationsTab();
    void selectAnimation(UIButton* row);
    void resetWillShowAnimation();
    // The row made ready for a waiting pop-up ends its highlight, then opens.
    void animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool finished) override;
    // The media row made ready for a waiting pop-up, while it waits.
    std::shared_ptr<UIButton> animationSelected() const { return animationSelected_.lock(); }
    // A media row's media id, kept under a state no control takes.
    static constexpr unsigned kHiddenIdState = 0xFF0000;
    static constexpr long kRowSpinnerTag = 5;
    void onSaveClick();
    void onDeleteClick();
    bool checkForSave() const;
    void showAlert();
    void placeAboveKeyboard();
    void returnToOldCenter();
    void hideKeyboard();
    void resetOldFrame() { }
    void showScroll();

    void clickedButtonAtIndex(UIAlertView* alert, long buttonIndex) override;
    void textViewDidBeginEditing(UITextView* textView) override;
    void textViewDidEndEditing(UITextView* textView) override;
    void keyboardWillShow(const NSNotification& notification);
    // A scrolled note shows where it is.
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    // A touch on the bubble stays with the bubble: passed on, it would reach
    // the main screen, which takes it for a tap on the picture and closes the
    // bubble under the finger (a tap on the note field among them).
    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }

    bool isExistAnimations() const { return isExistAnimations_; }
    void setIsExistAnimations(bool exist);
    bool isExistSounds() const { return isExistSounds_; }
    void setIsExistSounds(bool exist) { isExistSounds_ = exist; }
    bool isUnderPin() const { return isUnderPin_; }
    void setIsUnderPin(bool under) { isUnderPin_ = under; }
    int16_t activeTab() const { return activeTab_; }
    void setActiveTab(int16_t tab) { activeTab_ = tab; }
    bool custom() const { return custom_; }

    const std::shared_ptr<CNBubbleView>& bubbleView() const { return bubbleView_; }
    const std::shared_ptr<UITextView>& descriptionTextView() const { return descriptionTextView_; }
    const std::shared_ptr<UITextView>& noteTextView() const { return noteTextView_; }
    const std::shared_ptr<UIScrollView>& animationsContainer() const { return animationsContainer_; }
    const std::shared_ptr<UIButton>& saveNoteButton() const { return saveNoteButton_; }
    const std::shared_ptr<UIButton>& deletePinButton() const { return deletePinButton_; }
    const std::shared_ptr<UILabel>& helpAddNoteLabel() const { return helpAddNoteLabel_; }
    const std::shared_ptr<UILabel>& addNoteTabLabel() const { return addNoteTabLabel_; }
    const std::shared_ptr<PublicationsView>& pubView() const { return pubView_; }
    std::shared_ptr<UIButton> tabButton(long tag) const;
    const std::shared_ptr<UIAlertView>& alert() const { return alert_; }

private:
    // The note as stored: the user pin's record, or the built-in pin's note
    // under its info-node id, else under its title.
    std::string storedNote() const;
    void touchDown(UIButton* button);
    void touchUp(UIButton* button);
    void hideAllPages();
    // The Media tab leads to the row of the pop-up the main screen waits for.
    void prepareWaitingRow(const std::string& mediaID);
    void selectReadyRow();

    std::shared_ptr<CNBubbleView> bubbleView_;
    std::shared_ptr<UITextView> descriptionTextView_;
    std::shared_ptr<UITextView> noteTextView_;
    std::shared_ptr<UIScrollView> animationsContainer_;
    std::shared_ptr<UIButton> saveNoteButton_;
    std::shared_ptr<UIButton> deletePinButton_;
    std::shared_ptr<UILabel> helpAddNoteLabel_;
    std::shared_ptr<UILabel> addNoteTabLabel_;
    std::shared_ptr<PublicationsView> pubView_;
    // The notes panel's door back into the bubble.
    std::shared_ptr<PublicationsViewOwner> notesOwner_;
    std::vector<std::shared_ptr<UIButton>> tabButtons_;
    std::shared_ptr<UIAlertView> alert_;
    bool custom_ { false };
    CGRect keyRect_ {};
    CGPoint oldCenter_ {};
    std::weak_ptr<UIButton> animationSelected_;
    bool willShowAnimation_ { false };
    bool isExistAnimations_ { false };
    bool isExistSounds_ { false };
    bool isUnderPin_ { false };
    int16_t activeTab_ { kInformationTab };
};
