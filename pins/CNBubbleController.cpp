/*
 * Runs the bubble that opens at a pin: its tabs, the note editor, the media list and the public
 * notes panel. loadView and viewDidLoad must have run before the rest, which uses their views
 * unchecked. Built-in pins go through selectTab, which hides every page, shows one and refits the
 * frame; custom pins go through configCustomBubble, which leaves just the note editor. Notes are
 * read and written in the Store or in the custom flag's record. Media rows are handed to the main
 * screen's pop-up, with willShowAnimation_ and animationSelected_ carrying state between the
 * delayed steps.
 */
#include "pins/CNBubbleController.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/utils/Utils.h"
#include "pins/CNBubbleView.h"
#include "pins/CustomFlag.h"
#include "pins/Pins.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaFile.h"
#include "platform/uikit/UIAlertView.h"
#include "pins/AnimationPopUp.h"
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"

#include <cmath>

namespace {

// A bubble that fits the 320-point screen with room for its shadow.
constexpr CGFloat kBubbleWidth = 300;
constexpr CGFloat kBubbleHeight = 180;
// The height the bubble is made with, which the notes panel takes for its own
// at (0, 25): the panel, its hint line (12 below it) included, must end inside
// the 180-point body of the Public Notes tab, or its bottom row would hang
// below the bubble, where no tap reaches it.
constexpr CGFloat kLoadedHeight = 140;
constexpr long kAlwaysVisibleVerticalIndicatorTag = 836913;
constexpr long kRowTitleTag = 1;

std::shared_ptr<MainViewController_Pad> mainScreen() { return MainViewController_Pad::fromStore(); }

// Drops the fraction towards zero, so 39.5 becomes 39 and views land on whole points.
int toWhole(double value) { return static_cast<int>(std::trunc(value)); }

// The order is tied to the tab tags: createButtons gives entry n the tag kInformationTab + n, and
// selectTab switches on that tag. The strings are also the keys for NSLocalizedString.
const char* const kTabTitles[] = { "Information", "Add a Note", "Media", "Public Notes" };

// The notes of built-in pins of the part on screen, made when missing.
Dictionary& notesOfShownPart()
{
    // Hands out a reference into the Store itself, so a set or remove by the caller changes the
    // stored notes at once. Writing them to disk is a separate step, which onSaveClick takes.
    auto part = Logic::center()->shownPart();
    auto header = part ? part->getHeader().value_or("") : std::string();
    auto& notes = Store::instance()->pinsNotes();
    // An entry that is there but is not a dictionary gets replaced too; otherwise the dereference
    // in the return would go through null.
    if (!notes.find(header) || !notes.find(header)->asDictionary())
        notes.set(header, Value(Dictionary {}));
    return *notes.find(header)->asDictionary();
}

// Only the row's own views: a row's tag is its media id, which may equal a
// view tag.
std::shared_ptr<UIView> directSubviewWithTag(UIView& view, long tag)
{
    for (auto& sub : view.subviews())
        if (sub->tag() == tag)
            return sub;
    return nullptr;
}

// The title doubles as a key: notes and the points info of a built-in pin are looked up by this
// text. It is empty when there is no title field.
std::string titleOfOpenPin()
{
    auto field = Pins::center()->titleLabelPinEditable();
    return field ? field->text() : std::string();
}

// An empty result stands for "no id", both when the title has no node and when the node carries
// none. Callers test for it before using the id as a second key.
std::string infoIdOf(const std::string& title)
{
    auto node = MainManager::center()->inodeByTitle(title);
    auto id = node ? node->aID() : std::nullopt;
    return id.value_or("");
}

// Lets the public notes panel reach the bubble and the main screen without knowing the controller.
// The controller owns this object through notesOwner_, so the way back is a weak pointer; a shared
// one would form a cycle and neither would ever be freed. Each method locks it and does nothing,
// or returns null, once the controller has gone.
class BubbleNotesOwner : public PublicationsViewOwner {
public:
    explicit BubbleNotesOwner(std::weak_ptr<CNBubbleController> bubble)
        : bubble_(std::move(bubble))
    {
    }
    UIView* view() override
    {
        auto bubble = bubble_.lock();
        return bubble ? bubble->UIViewController::view().get() : nullptr;
    }
    void placeAboveKeyboard() override
    {
        if (auto bubble = bubble_.lock())
            bubble->placeAboveKeyboard();
    }
    void returnToOldCenter() override
    {
        if (auto bubble = bubble_.lock())
            bubble->returnToOldCenter();
    }
    UIView* overlayHost() override
    {
        auto main = mainScreen();
        return main ? main->rightDetailView().get() : nullptr;
    }
    UIView* mainView() override
    {
        auto main = mainScreen();
        return main ? main->view().get() : nullptr;
    }

private:
    std::weak_ptr<CNBubbleController> bubble_;
};

// The 70 by 26 size matters to the layout: fitFrameForActiveTab and updateCentres keep it and work
// out just the position, so the origin given here is a placeholder.
std::shared_ptr<UIButton> makeGreyButton(const std::string& title)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, 70, 26));
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    button->setBackgroundColor(UIColor::colorWithRed(83 / 255.0, 83 / 255.0, 83 / 255.0, 1));
    button->layer()->setCornerRadius(5);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(UIColor::grayColor()->CGColor());
    return button;
}

std::shared_ptr<UITextView> makeTextView(CGRect frame, bool editable)
{
    auto text = alloc_init<UITextView>(&UITextView::initWithFrame, frame);
    text->setBackgroundColor(UIColor::clearColor());
    text->setTextColor(UIColor::whiteColor());
    text->setFont(UIFont::systemFontOfSize(13));
    text->setEditable(editable);
    text->setTag(kAlwaysVisibleVerticalIndicatorTag);
    text->setIndicatorStyle(UIScrollViewIndicatorStyleWhite);
    return text;
}

} // namespace

void CNBubbleController::loadView()
{
    bubbleView_ = alloc_init<CNBubbleView>(&CNBubbleView::initWithFrame, CGRectMake(0, 0, kBubbleWidth, kLoadedHeight));
    bubbleView_->setBackgroundColor(UIColor::clearColor());
    bubbleView_->setUserInteractionEnabled(true);
    setView(bubbleView_);

    // The pages share the area below the tab strip, starting at y 28, and lie on top of each
    // other. hideAllPages and selectTab see to it that one shows at a time.
    descriptionTextView_ = makeTextView(CGRectMake(10, 28, kBubbleWidth - 20, 140), false);
    noteTextView_ = makeTextView(CGRectMake(10, 28, kBubbleWidth - 20, 128), true);
    animationsContainer_ = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(8, 28, kBubbleWidth - 16, 143));
    saveNoteButton_ = makeGreyButton(NSLocalizedString("Save"));
    saveNoteButton_->addTarget(self<CNBubbleController>(), &CNBubbleController::onSaveClick, UIControlEventTouchUpInside);
    deletePinButton_ = makeGreyButton(NSLocalizedString("Delete"));
    deletePinButton_->addTarget(self<CNBubbleController>(), &CNBubbleController::onDeleteClick, UIControlEventTouchUpInside);
    helpAddNoteLabel_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(20, 40, 200, 20));
    helpAddNoteLabel_->setText(NSLocalizedString("Tap here to add a note"));
    helpAddNoteLabel_->setTextColor(UIColor::lightGrayColor());
    helpAddNoteLabel_->setBackgroundColor(UIColor::clearColor());
    helpAddNoteLabel_->setFont(UIFont::italicSystemFontOfSize(12));
    // The label lies over the note editor, so it must not take touches: a tap on the hint has to
    // reach the text view beneath it and start editing.
    helpAddNoteLabel_->setUserInteractionEnabled(false);
    addNoteTabLabel_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(8, 4, 140, 20));
    addNoteTabLabel_->setText(NSLocalizedString("Add a Note"));
    addNoteTabLabel_->setTextColor(UIColor::whiteColor());
    addNoteTabLabel_->setBackgroundColor(UIColor::clearColor());
    addNoteTabLabel_->setFont(UIFont::boldSystemFontOfSize(12));
    addNoteTabLabel_->setHidden(true);
    bubbleView_->addSubview(descriptionTextView_);
    bubbleView_->addSubview(noteTextView_);
    bubbleView_->addSubview(animationsContainer_);
    bubbleView_->addSubview(helpAddNoteLabel_);
    bubbleView_->addSubview(saveNoteButton_);
    bubbleView_->addSubview(deletePinButton_);
    bubbleView_->addSubview(addNoteTabLabel_);
}

void CNBubbleController::viewDidLoad()
{
    createButtons();
    bubbleView_->setCount(4);
    // The press look has its own handlers beside the click actions. touchUp is also bound to
    // drag-exit and cancel, since a finger that slides off the button never gives a touch-up
    // inside and the button would stay dimmed.
    for (auto& button : { saveNoteButton_, deletePinButton_ }) {
        auto self = this->self<CNBubbleController>();
        button->addTarget(self, &CNBubbleController::touchUp,
            UIControlEventTouchUpInside | UIControlEventTouchDragExit | UIControlEventTouchCancel);
        button->addTarget(self, &CNBubbleController::touchDown, UIControlEventTouchDown);
    }
    notesOwner_ = std::make_shared<BubbleNotesOwner>(weakSelf<CNBubbleController>());
    // Read before fitFrameForActiveTab changes the height, so the size is still 300 by 140 and the
    // panel covers y 25 to 165.
    auto size = bubbleView_->frame().size;
    pubView_ = alloc_init<PublicationsView>(&PublicationsView::initWithFrame, CGRectMake(0, 25, size.width, size.height));
    pubView_->setOwner(notesOwner_);
    pubView_->setHidden(true);
    bubbleView_->addSubview(pubView_);
    NSNotificationCenter::defaultCenter().addObserver(self<CNBubbleController>(), &CNBubbleController::keyboardWillShow,
        UIKeyboardWillShowNotification);
    for (auto& text : { descriptionTextView_, noteTextView_ }) {
        text->setCanCancelContentTouches(false);
        text->setAutocapitalizationType(UITextAutocapitalizationTypeNone);
        text->setAutocorrectionType(UITextAutocorrectionTypeNo);
        if (Store::instance()->systemVersion() >= 5)
            text->setSpellCheckingType(UITextSpellCheckingTypeNo);
    }
    // Just the note editor gets a delegate, so the begin and end editing callbacks below concern
    // the note alone.
    noteTextView_->setDelegate(self<CNBubbleController>());
}

void CNBubbleController::touchDown(UIButton* button)
{
    // The highlighted title colour is set along with the normal one because a pressed button draws
    // its title in the highlighted state. touchUp has to restore both.
    button->setBackgroundColor(UIColor::colorWithRed(83 / 255.0, 83 / 255.0, 83 / 255.0, 0.5));
    button->setTitleColor(UIColor::grayColor(), UIControlStateNormal);
    button->setTitleColor(UIColor::grayColor(), UIControlStateHighlighted);
}

void CNBubbleController::touchUp(UIButton* button)
{
    button->setBackgroundColor(UIColor::colorWithRed(83 / 255.0, 83 / 255.0, 83 / 255.0, 1));
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateHighlighted);
}

std::shared_ptr<UIButton> CNBubbleController::tabButton(long tag) const
{
    for (const auto& button : tabButtons_)
        if (button->tag() == tag)
            return button;
    return nullptr;
}

void CNBubbleController::createButtons()
{
    // k counts the buttons made and sets the position, while place names the tab and sets the tag.
    // Without media, Public Notes keeps its tag of kInformationTab + 3 but moves into the third
    // slot, at x = 70 * 2 + 1 = 141 instead of 211. Buttons are appended, so tabButtons_ must be
    // empty beforehand, as configureTabs ensures.
    int k = 0;
    for (int place = 0; place < 4; ++place) {
        if (place == 2 && !isExistAnimations_)
            continue;
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(70 * k + 1, 2, 68, 23));
        button->titleLabel()->setFont(UIFont::systemFontOfSize(10));
        button->titleLabel()->setLineBreakMode(NSLineBreakByTruncatingTail);
        button->setTitle(NSLocalizedString(kTabTitles[place]), UIControlStateNormal);
        button->setTag(kInformationTab + place);
        button->addTarget(self<CNBubbleController>(), &CNBubbleController::selectTab, UIControlEventTouchUpInside);
        bubbleView_->addSubview(button);
        tabButtons_.push_back(button);
        ++k;
    }
}

void CNBubbleController::configureTabs()
{
    // The bubble's tab count and the buttons must change together, since selectTab passes the
    // bubble a slot number that counts the tabs present.
    bubbleView_->setCount(isExistAnimations_ ? 4 : 3);
    for (auto& button : tabButtons_)
        button->removeFromSuperview();
    tabButtons_.clear();
    createButtons();
    bubbleView_->setNeedsDisplay();
}

void CNBubbleController::setIsExistAnimations(bool exist)
{
    // Needs a loaded view. It also rebuilds the tab buttons, and new ones are visible, so for a
    // custom pin it has to come before configCustomBubble, which hides them.
    isExistAnimations_ = exist;
    configureTabs();
}

void CNBubbleController::hideAllPages()
{
    // Editing ends before the pages are hidden, because textViewDidEndEditing shows the hint again
    // for an empty note. In the other order the hint could stay visible on another tab.
    noteTextView_->resignFirstResponder();
    descriptionTextView_->resignFirstResponder();
    for (UIView* page : { static_cast<UIView*>(noteTextView_.get()), static_cast<UIView*>(helpAddNoteLabel_.get()),
             static_cast<UIView*>(descriptionTextView_.get()), static_cast<UIView*>(saveNoteButton_.get()),
             static_cast<UIView*>(addNoteTabLabel_.get()), static_cast<UIView*>(deletePinButton_.get()),
             static_cast<UIView*>(animationsContainer_.get()) })
        page->setHidden(true);
    pubView_->hide();
    // The sound buttons are not members of this class; they sit in the bubble under tags set by
    // Pins and may be absent, hence the lookup.
    for (long tag : { Pins::kEnglishSoundTag, Pins::kLatinSoundTag })
        if (auto sound = bubbleView_->viewWithTag(tag))
            sound->setHidden(true);
}

void CNBubbleController::selectTab(UIButton* button)
{
    // A tap on the open tab is dropped. Code that needs a page laid out afresh must first change
    // activeTab_, as selectFirstTab does.
    if (!button || button->tag() == activeTab_)
        return;
    const long tag = button->tag();
    // A custom bubble had its tabs hidden and its count set to 1 by configCustomBubble; both are
    // undone here before a slot is chosen.
    if (custom_) {
        for (auto& tab : tabButtons_)
            tab->setHidden(false);
        bubbleView_->setCount(isExistAnimations_ ? 4 : 3);
    }
    // The bubble wants the slot, not the tag. With media the two agree; without it Public Notes is
    // drawn third, so its slot is 2 rather than 3.
    int16_t place = static_cast<int16_t>(tag - kInformationTab);
    if (tag == kPublicNotesTab && !isExistAnimations_)
        place = 2;
    bubbleView_->selectTab(place);
    hideAllPages();
    auto pins = Pins::center();
    switch (tag) {
    case kInformationTab:
        descriptionTextView_->setHidden(false);
        break;
    case kNoteTab:
        noteTextView_->setHidden(false);
        noteTextView_->flashScrollIndicators();
        // The hint shows just for an empty note, the same rule that textViewDidEndEditing and
        // configCustomBubble follow.
        helpAddNoteLabel_->setHidden(!noteTextView_->text().empty());
        saveNoteButton_->setHidden(false);
        pins->releaseSound();
        break;
    case kMediaTab:
        // When the main screen is waiting to show a certain media item, its row is picked out and
        // will open by itself after a short delay.
        if (auto main = mainScreen(); main && main->needShowAnimationPopUpID())
            prepareWaitingRow(*main->needShowAnimationPopUpID());
        animationsContainer_->setHidden(false);
        pins->releaseSound();
        break;
    case kPublicNotesTab: {
        pubView_->setHidden(false);
        auto pin = pins->lastPinSelected();
        pubView_->show(pin ? pin->titleForState(UIControlStateNormal) : std::string(), false);
        pins->releaseSound();
        break;
    }
    default:
        break;
    }
    // Must be cleared before the fit: fitFrameForActiveTab treats the Information tab as such only
    // while custom_ is false, and would otherwise use the full 180 points and leave out the sound
    // buttons.
    custom_ = false;
    activeTab_ = static_cast<int16_t>(tag);
    fitFrameForActiveTab();
}

void CNBubbleController::selectFirstTab()
{
    // No tab has the tag -1, so selectTab cannot take Information for the open tab and return
    // early. That matters when a new pin is opened while Information was last shown.
    activeTab_ = -1;
    selectTab(tabButton(kInformationTab).get());
}

void CNBubbleController::fitFrameForActiveTab()
{
    // Information shrinks to its text; the other pages use the full 180 points.
    CGFloat h = kBubbleHeight;
    const bool information = activeTab_ == kInformationTab && !custom_;
    if (information) {
        auto text = descriptionTextView_->text();
        // The text is measured 30 points narrower than its view, so it wraps no later than on
        // screen and the height is not underestimated for lack of width. Sounds add 28 points. A
        // text 60 high gives 60 + 55 = 115; with sounds it is 88 + 55 = 143. From d = 130 on, the
        // bubble stays at 180 and the text scrolls.
        double d = sizeWithFont(text, descriptionTextView_->font(), descriptionTextView_->frame().size.width - 30, NSLineBreakByWordWrapping).height;
        if (isExistSounds_)
            d += 28;
        if (d >= 180)
            descriptionTextView_->flashScrollIndicators();
        h = d + 50 < 180 ? toWhole(d + 55) : 180;
    }
    if (activeTab_ == kMediaTab) {
        // A single row fits the 143-point page, so scrolling is enabled from two rows up.
        animationsContainer_->setScrollEnabled(animationsContainer_->subviews().size() > 1);
        auto f = animationsContainer_->frame();
        animationsContainer_->setFrame(CGRectMake(f.origin.x, 28, f.size.width, 143));
    }
    // Shrinking from 180 to 115 above the pin moves y from 100 to 165, so the bottom edge stays at
    // 280, next to the pin. Under the pin y is left alone.
    auto frame = bubbleView_->frame();
    const CGFloat oldHeight = frame.size.height;
    // Below its pin the bubble grows downwards; above, it keeps its bottom edge.
    bubbleView_->setFrame(CGRectMake(frame.origin.x, isUnderPin_ ? frame.origin.y : frame.origin.y + oldHeight - h, frame.size.width, h));
    // The editor takes what the Save button leaves. At h = 180 it is 180 - 26 - 15 - 28 = 111 high
    // and ends at 139; the button follows at 144 and ends at 170, 10 points above the bubble's
    // bottom. The editor's frame has to be set first, as the buttons are placed from it.
    auto note = noteTextView_->frame();
    auto save = saveNoteButton_->frame();
    noteTextView_->setFrame(CGRectMake(note.origin.x, note.origin.y, note.size.width, h - save.size.height - 15 - note.origin.y));
    note = noteTextView_->frame();
    saveNoteButton_->setFrame(CGRectMake(helpAddNoteLabel_->frame().origin.x, note.origin.y + note.size.height + 5, save.size.width, save.size.height));
    save = saveNoteButton_->frame();
    deletePinButton_->setFrame(CGRectMake(frame.size.width - save.size.width - 20, save.origin.y, save.size.width, save.size.height));
    // hideAllPages hid any sound buttons on the tab change, so coming back to Information asks
    // Pins for them again, with the info of the open pin.
    if (information)
        Pins::center()->addSoundButtons(MainManager::center()->getPointsInfo().objectForKey(titleOfOpenPin()).get());
}

void CNBubbleController::updateCentres()
{
    auto width = bubbleView_->frame().size.width;
    auto textWidth = std::round(sizeWithFont(helpAddNoteLabel_->text(), helpAddNoteLabel_->font()).width);
    // The label is cut to its text before it is centred. In a bubble 300 wide the centre is x =
    // 100, so a hint 121 wide starts at 39.5, which toWhole turns into 39. The Save button then
    // takes its left edge from the hint, so the hint must be placed first.
    helpAddNoteLabel_->setFrame(CGRectMake(0, 0, textWidth, helpAddNoteLabel_->frame().size.height));
    helpAddNoteLabel_->setCenter(CGPointMake(std::round(width / 2 - 50), 45));
    auto f = helpAddNoteLabel_->frame();
    helpAddNoteLabel_->setFrame(CGRectMake(toWhole(f.origin.x), toWhole(f.origin.y), f.size.width, toWhole(f.size.height)));
    // With a height of 180 this gives y = 180 - 26 - 10 = 144, the same place that
    // fitFrameForActiveTab works out from the editor.
    auto save = saveNoteButton_->frame();
    saveNoteButton_->setFrame(CGRectMake(helpAddNoteLabel_->frame().origin.x, bubbleView_->frame().size.height - save.size.height - 10,
        save.size.width, save.size.height));
    save = saveNoteButton_->frame();
    deletePinButton_->setFrame(CGRectMake(width - save.size.width - 20, save.origin.y, save.size.width, save.size.height));
}

void CNBubbleController::configCustomBubble()
{
    // custom_ is not yet set at this point, so storedNote finds the custom pin's note only if Pins
    // already has it as the last custom pin selected. Otherwise it would read the note of a
    // built-in pin.
    noteTextView_->setText(storedNote());
    helpAddNoteLabel_->setHidden(!noteTextView_->text().empty());
    bubbleView_->setCount(1);
    bubbleView_->selectTab(0);
    for (auto& tab : tabButtons_)
        tab->setHidden(true);
    addNoteTabLabel_->setHidden(false);
    noteTextView_->setHidden(false);
    deletePinButton_->setHidden(false);
    saveNoteButton_->setHidden(false);
    descriptionTextView_->setHidden(true);
    animationsContainer_->setHidden(true);
    pubView_->hide();
    // From here until the next selectTab, saving goes to the flag's record instead of the part's
    // notes.
    custom_ = true;
}

std::string CNBubbleController::storedNote() const
{
    auto pins = Pins::center();
    // Either sign of a custom pin is enough. A missing flag, record or note gives an empty string,
    // so callers need not tell "no note" from "empty note".
    if (custom_ || pins->lastCustomPinSelected()) {
        auto flag = pins->lastCustomPinSelected();
        auto* record = flag ? flag->dict() : nullptr;
        auto* note = record ? record->asDictionary()->find("note") : nullptr;
        return note ? note->stringValue() : std::string();
    }
    auto title = titleOfOpenPin();
    auto& notes = notesOfShownPart();
    // The id is tried before the title, so where both keys hold a note the one under the id wins.
    // onSaveClick writes both to keep them equal.
    if (auto id = infoIdOf(title); !id.empty())
        if (auto* note = notes.find(id))
            return note->stringValue();
    auto* note = notes.find(title);
    return note ? note->stringValue() : std::string();
}

void CNBubbleController::onSaveClick()
{
    auto pins = Pins::center();
    auto text = noteTextView_->text();
    // The text goes into the store before the keyboard is dismissed, in both branches. Ending the
    // edit runs textViewDidEndEditing, whose checkForSave compares the text with the stored note;
    // in the other order it would still see unsaved changes.
    if (custom_) {
        auto flag = pins->lastCustomPinSelected();
        if (auto* record = flag ? flag->dict() : nullptr)
            record->asDictionary()->set("note", Value(text));
        noteTextView_->resignFirstResponder();
        if (flag)
            flag->setAnimate(false);
    } else {
        auto title = titleOfOpenPin();
        auto id = infoIdOf(title);
        auto& notes = notesOfShownPart();
        // Decides which of two flag pictures is used, with or without the media sign. Together
        // with the note being empty or not, that makes four images, so the pin on the map shows
        // the new state at once.
        const bool media = pins->animationsForActivePin().has_value() && !pins->animationsForActivePin()->empty();
        if (!text.empty()) {
            notes.set(title, Value(text));
            if (!id.empty())
                notes.set(id, Value(text));
        } else {
            // Both keys go, whichever the note was filed under: a note kept only
            // under the id would otherwise come back on the next start.
            notes.remove(title);
            if (!id.empty())
                notes.remove(id);
        }
        if (auto pin = pins->lastPinSelected()) {
            const char* image = text.empty() ? (media ? "flagsmedia.png" : "flags.png") : (media ? "flagsmedianote.png" : "flagsnote.png");
            pin->setImage(imageFromResource(image), UIControlStateNormal);
        }
        noteTextView_->resignFirstResponder();
    }
    // A note must survive a kill at any moment.
    Store::instance()->saveCustomPinsToFile();
    if (auto main = mainScreen(); main && main->pinNoteBackgroud())
        main->pinNoteBackgroud()->removeFromSuperview();
    pins->hideBubbleOfPin();
}

void CNBubbleController::onDeleteClick()
{
    // Just asks; the pin is deleted in clickedButtonAtIndex after "Yes". A flag without a record
    // or label is asked about with an empty name.
    auto flag = Pins::center()->lastCustomPinSelected();
    auto* record = flag ? flag->dict() : nullptr;
    auto* label = record ? record->asDictionary()->find("Label") : nullptr;
    alert_ = alloc<UIAlertView>();
    alert_->initWithTitle("", stringWithFormat(NSLocalizedString("Are you sure you want to delete the pin \"%@\"?"), label ? label->stringValue() : std::string()),
        self<CNBubbleController>(), NSLocalizedString("Yes"), { NSLocalizedString("No") });
    alert_->show();
}

bool CNBubbleController::checkForSave() const
{
    // A bubble faded out completely has nothing left to ask about, whatever text its editor still
    // holds.
    if (bubbleView_->alpha() == 0)
        return false;
    auto stored = storedNote();
    auto text = noteTextView_->text();
    return text != stored && !(text.empty() && stored.empty());
}

void CNBubbleController::showAlert()
{
    alert_ = alloc<UIAlertView>();
    alert_->initWithTitle("", NSLocalizedString("Do you really want to disregard changes?"), self<CNBubbleController>(),
        NSLocalizedString("Yes"), { NSLocalizedString("No") });
    // The tag is what tells this alert from the delete alert, as both report to
    // clickedButtonAtIndex.
    alert_->setTag(kDisregardAlertTag);
    alert_->show();
}

void CNBubbleController::clickedButtonAtIndex(UIAlertView* alert, long buttonIndex)
{
    // "Yes" is the first title in both alerts and so has index 0. Answers from an alert other than
    // the latest one kept in alert_ are ignored.
    if (alert != alert_.get() || buttonIndex != 0)
        return;
    // The background is removed here explicitly, because textViewDidEndEditing leaves it in place
    // while the text still differs from the stored note.
    if (alert->tag() == kDisregardAlertTag) {
        if (auto main = mainScreen(); main && main->pinNoteBackgroud())
            main->pinNoteBackgroud()->removeFromSuperview();
        Pins::center()->hideBubbleOfPin();
        noteTextView_->resignFirstResponder();
    } else {
        Pins::center()->deleteCustomPin();
    }
}

void CNBubbleController::textViewDidBeginEditing(UITextView*)
{
    auto main = mainScreen();
    if (main) {
        main->displayPinNoteChecker();
        // Done after displayPinNoteChecker, so that the bubble ends up in front of whatever that
        // call put into the same view.
        main->rightDetailView()->bringSubviewToFront(bubbleView_.get());
    }
    helpAddNoteLabel_->setHidden(true);
    placeAboveKeyboard();
}

void CNBubbleController::textViewDidEndEditing(UITextView*)
{
    helpAddNoteLabel_->setHidden(!noteTextView_->text().empty());
    returnToOldCenter();
    // With unsaved changes the background stays; onSaveClick or a "Yes" to the disregard question
    // takes it away.
    if (!checkForSave())
        if (auto main = mainScreen(); main && main->pinNoteBackgroud())
            main->pinNoteBackgroud()->removeFromSuperview();
}

void CNBubbleController::keyboardWillShow(const NSNotification& notification)
{
    auto* value = notification.userInfo.find(UIKeyboardFrameBeginUserInfoKey);
    // placeAboveKeyboard needs the height of this rectangle. A notification without the key leaves
    // the last known one in use.
    if (value)
        keyRect_ = CGRectFromString(value->stringValue());
}

void CNBubbleController::scrollViewDidScroll(UIScrollView* scrollView)
{
    if (scrollView)
        scrollView->flashScrollIndicators();
}

void CNBubbleController::placeAboveKeyboard()
{
    // Every call overwrites the remembered centre, so the bubble must be at rest here: a second
    // call before returnToOldCenter would record the raised position as the old one.
    oldCenter_ = bubbleView_->center();
    auto bubble = bubbleView_;
    // Moves the bubble only if its bottom would be covered. With a view 460 high and a keyboard of
    // 216 the limit is 244; a bubble 180 high at y 150 ends at 330, so its centre goes to 244 - 90
    // = 154 and its bottom to 244. The x of 160 is the middle of the 320-point screen.
    const double limit = screenGeometry.viewHeight - keyRect_.size.height;
    UIView::animateWithDuration(0.3, [bubble, limit] {
        auto f = bubble->frame();
        if (f.origin.y + f.size.height > limit)
            bubble->setCenter(CGPointMake(160, limit - f.size.height / 2));
    });
}

void CNBubbleController::returnToOldCenter()
{
    auto bubble = bubbleView_;
    auto centre = oldCenter_;
    UIView::animateWithDuration(0.3, [bubble, centre] { bubble->setCenter(centre); });
}

void CNBubbleController::hideKeyboard()
{
    noteTextView_->resignFirstResponder();
    pubView_->hideKeyboard();
}

void CNBubbleController::showScroll()
{
    if (activeTab_ == kMediaTab) {
        // The indicator is flashed only if there are rows beyond the visible part.
        if (animationsContainer_->contentSize().height > animationsContainer_->frame().size.height)
            animationsContainer_->flashScrollIndicators();
    } else if (activeTab_ == kInformationTab) {
        (custom_ ? noteTextView_ : descriptionTextView_)->flashScrollIndicators();
    }
}

void CNBubbleController::populateAnimationsTabWithIds(const std::vector<std::string>& ids)
{
    // Old rows go first, together with the delayed calls that might still refer to them.
    clearAnimationsTab();
    const CGFloat listWidth = animationsContainer_->frame().size.width;
    auto& media = Store::instance()->pinAnimationsDictionary();
    for (size_t i = 0; i < ids.size(); ++i) {
        auto id = stringByTrimmingCharactersInSet(ids[i], NSCharacterSet::whitespaceAndNewlineCharacterSet());
        auto item = media.objectForKey(id);
        auto row = UIButton::buttonWithType(UIButtonTypeCustom);
        // Rows are 55 high at a pitch of 60: they start at 5, 65, 125 and so on, with 5 points
        // between them.
        row->setFrame(CGRectMake(0, 60 * static_cast<double>(i) + 5, listWidth, 55));
        row->setBackgroundColor(UIColor::colorWithRed(44 / 255.0, 34 / 255.0, 35 / 255.0, 1));
        row->layer()->setCornerRadius(8);
        row->layer()->setBorderWidth(1);
        row->layer()->setBorderColor(UIColor::colorWithRed(55 / 255.0, 49 / 255.0, 50 / 255.0, 1)->CGColor());
        // selectAnimation turns the tag back into the id for the pop-up, so ids must be plain
        // whole numbers to survive the round trip.
        row->setTag(intValue(id));
        row->addTarget(self<CNBubbleController>(), &CNBubbleController::selectAnimation, UIControlEventTouchUpInside);
        auto file = item ? item->stringForKey("animation_filename").value_or("") : std::string();
        const bool picture = file.size() >= 3 && (file.ends_with("png") || file.ends_with("jpg"));
        auto icon = alloc_init<UIImageView>(static_cast<void (UIImageView::*)(UIImageRef)>(&UIImageView::initWithImage), imageFromResource(picture ? "img_small" : "video_small"));
        icon->setFrame(CGRectMake(listWidth - 15, 5, 10, 10));
        icon->setContentMode(UIViewContentModeScaleAspectFill);
        row->addSubview(icon);
        // A row without a preview name, or with one that leaves the bundle,
        // gets no picture.
        auto previewPath = confinedMediaPath(NSBundle::mainBundle().resourcePath(), item ? item->stringForKey("preview_filename").value_or("") : std::string());
        auto preview = previewPath.empty() ? nullptr : UIImage::imageWithContentsOfFile(previewPath);
        // p is the width the preview has when scaled to the row's height of 55, and the texts
        // start 3 points after it. A 200 by 100 picture gives p = 110: it is drawn from x 8 to 102
        // and the title starts at 113. Without a picture, or with one of no height, which would
        // mean dividing by zero, p is 55.
        const double p = preview && preview->size().height > 0 ? 55 * preview->size().width / preview->size().height : 55;
        if (preview) {
            auto view = alloc_init<UIImageView>(static_cast<void (UIImageView::*)(UIImageRef)>(&UIImageView::initWithImage), preview);
            view->setFrame(CGRectMake(8, 8, toWhole(p - 16), 39));
            view->setContentMode(UIViewContentModeScaleAspectFill);
            view->layer()->setCornerRadius(8);
            view->setClipsToBounds(true);
            row->addSubview(view);
        }
        auto title = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(toWhole(p + 3), 5, listWidth - (p + 16), 45));
        title->setBackgroundColor(UIColor::clearColor());
        title->setTextColor(UIColor::whiteColor());
        title->setFont(UIFont::boldSystemFontOfSize(12));
        title->setLineBreakMode(NSLineBreakByWordWrapping);
        title->setNumberOfLines(999);
        title->setText(item ? item->getTitle().value_or("") : std::string());
        title->setTag(kRowTitleTag);
        // A title for a state of its own serves as storage for the id as text; prepareWaitingRow
        // finds the row by it.
        row->setTitle(item ? item->stringForKey("id").value_or(id) : id, kHiddenIdState);
        row->addSubview(title);
        auto line = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(p + 3, 30, 380 - p, 15));
        line->setBackgroundColor(UIColor::clearColor());
        line->setTextColor(UIColor::whiteColor());
        line->setFont(UIFont::systemFontOfSize(11));
        line->setText(Pins::textWithLineBreaks(item ? item->text() : std::string()));
        row->addSubview(line);
        animationsContainer_->addSubview(row);
    }
    animationsContainer_->setContentOffset(CGPointMake(0, 0));
    animationsContainer_->setIndicatorStyle(UIScrollViewIndicatorStyleWhite);
    // Normally the end of the last row plus 5: three rows give 125 + 55 + 5 = 185, more than the
    // 143 visible, so the list scrolls. With no ids the height stays 0.
    CGFloat height = 60 * static_cast<double>(ids.size());
    if (!animationsContainer_->subviews().empty())
        if (auto last = animationsContainer_->subviews().back(); dynamic_cast<UIButton*>(last.get()))
            height = last->frame().origin.y + last->frame().size.height + 5;
    animationsContainer_->setContentSize(CGSizeMake(listWidth, height));
}

void CNBubbleController::clearAnimationsTab()
{
    // Loops over a copy, because removeFromSuperview changes the very list being walked.
    for (auto& sub : std::vector(animationsContainer_->subviews()))
        sub->removeFromSuperview();
    // Media no longer counts as the open tab, so the next selectTab for it is not dropped and can
    // prepare its row again.
    activeTab_ = kInformationTab;
    // This cancels just the calls aimed at this controller, among them selectReadyRow for a row
    // that has just been removed. Calls already scheduled on the main screen are not affected.
    NSObject::cancelPreviousPerformRequestsWithTarget(this);
    // The cancelled requests include the end of an opening: left set, the
    // flag would refuse every row of every later bubble.
    willShowAnimation_ = false;
    animationSelected_.reset();
}

void CNBubbleController::selectAnimation(UIButton* row)
{
    // A second tap while the first one's pop-up is on its way is dropped.
    if (willShowAnimation_ || !row)
        return;
    willShowAnimation_ = true;
    auto id = std::to_string(row->tag());
    auto main = mainScreen();
    // A row made ready by prepareWaitingRow takes this path: its spinner fades, the title widens
    // again and the other rows regain full opacity before the pop-up opens. Any other row goes on
    // to the plain highlight below.
    if (auto ready = animationSelected_.lock(); ready && ready.get() == row) {
        auto spinner = directSubviewWithTag(*row, kRowSpinnerTag);
        auto title = directSubviewWithTag(*row, kRowTitleTag);
        // The weak pointer keeps the pending animation from prolonging the main screen's life; if
        // the screen has gone, no pop-up is opened.
        std::weak_ptr<MainViewController_Pad> weakMain = main;
        UIView::animateWithDuration(0.15, [spinner, title] {
            if (spinner)
                spinner->setAlpha(0);
            if (title) {
                auto f = title->frame();
                title->setFrame(CGRectMake(f.origin.x, f.origin.y, f.size.width + 30, f.size.height));
            }
        }, [spinner, weakMain, id](bool) {
            if (spinner)
                spinner->removeFromSuperview();
            if (auto screen = weakMain.lock())
                screen->performSelector(&MainViewController_Pad::populateAndShowAnimationPopUp, id, 0.15);
        });
        auto rows = animationsContainer_->subviews();
        UIView::animateWithDuration(0.15, [rows, row] {
            for (auto& other : rows)
                if (other.get() != row)
                    other->setAlpha(1);
        });
        animationSelected_.reset();
        // The fade of 0.15 s and the delay of 0.15 s add up to 0.3 s, so taps are refused until
        // about the time the pop-up is due.
        performSelector(&CNBubbleController::resetWillShowAnimation, 0.3);
        return;
    }
    for (auto& sub : animationsContainer_->subviews()) {
        if (sub.get() == row)
            sub->setBackgroundColor(UIColor::colorWithWhite(0.4, 1));
        else
            sub->setBackgroundColor(UIColor::colorWithRed(44 / 255.0, 34 / 255.0, 35 / 255.0, 1));
    }
    row->layer()->setBorderColor(UIColor::lightGrayColor()->CGColor());
    // An open pop-up is taken down first and the new one follows 0.3 s later; with none open it
    // appears at once. The lock of 0.6 s below outlasts that delay.
    if (main) {
        if (auto popUp = main->animaitonPopUp()) {
            popUp->removeFromSuperview();
            main->setAnimaitonPopUp(nullptr);
            main->performSelector(&MainViewController_Pad::populateAndShowAnimationPopUp, id, 0.3);
        } else {
            main->populateAndShowAnimationPopUp(id);
        }
    }
    performSelector(&CNBubbleController::resetWillShowAnimation, 0.6);
}

void CNBubbleController::prepareWaitingRow(const std::string& mediaID)
{
    // Starts a chain that opens the row without a tap: the highlight runs 0.6 s, animationDidStop
    // then waits 1 s, and selectReadyRow calls selectAnimation as if the row had been tapped.
    std::shared_ptr<UIButton> ready;
    for (auto& sub : animationsContainer_->subviews()) {
        auto row = std::dynamic_pointer_cast<UIButton>(sub);
        if (row && row->titleForState(kHiddenIdState) == mediaID)
            ready = row;
    }
    std::vector<std::shared_ptr<UIView>> others;
    for (auto& sub : animationsContainer_->subviews())
        if (sub != ready)
            others.push_back(sub);
    if (ready) {
        // Scrolls the row to the top of the list; the third row, for example, gives an offset of
        // 125.
        animationsContainer_->setContentOffset(ready->frame().origin);
        auto highlight = CABasicAnimation::animationWithKeyPath("backgroundColor");
        highlight->setToValue(CAValue(UIColor::colorWithWhite(0.4, 1)->CGColor()));
        highlight->setDuration(0.6);
        highlight->setRemovedOnCompletion(true);
        highlight->setDelegate(self<CNBubbleController>());
        ready->layer()->addAnimation(highlight, "borderColor");
        // Held weakly, so a row removed in the meantime simply ends the chain in animationDidStop
        // or selectReadyRow.
        animationSelected_ = ready;
        auto spinner = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
        spinner->setTag(kRowSpinnerTag);
        spinner->setAlpha(0);
        spinner->setCenter(CGPointMake(ready->bounds().size.width - 25, ready->bounds().size.height / 2));
        ready->addSubview(spinner);
        spinner->startAnimating();
        auto title = directSubviewWithTag(*ready, kRowTitleTag);
        // The title gives up 26 points at its right end for the spinner, which is centred 25
        // points from the row's edge.
        UIView::animateWithDuration(0.15, [spinner, title] {
            spinner->setAlpha(1);
            if (title) {
                auto f = title->frame();
                title->setFrame(CGRectMake(f.origin.x, f.origin.y, f.size.width - 26, f.size.height));
            }
        });
    }
    UIView::animateWithDuration(0.6, [others] {
        for (auto& other : others)
            other->setAlpha(0.5);
    });
}

void CNBubbleController::animationDidStop(const std::shared_ptr<CAAnimation>&, bool finished)
{
    // An animation cut short, for example because its row was removed, must not open anything.
    auto ready = animationSelected_.lock();
    if (!finished || !ready)
        return;
    // The layer animation is removed when it completes and leaves the row's own colour unchanged,
    // so the highlight colour is set for real here; without it the row would fall back to its dark
    // background.
    ready->setBackgroundColor(UIColor::colorWithWhite(0.4, 1));
    performSelector(&CNBubbleController::selectReadyRow, 1.0);
}

void CNBubbleController::selectReadyRow()
{
    if (auto ready = animationSelected_.lock())
        selectAnimation(ready.get());
}

void CNBubbleController::resetWillShowAnimation()
{
    willShowAnimation_ = false;
}
