// Opening the information bubble of the pin whose title bubble is open, and
// the buttons that speak the pin's English and Latin names.

#include "pins/Pins.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/controls/UIButtonWithObject.h"
#include "pins/CNBubbleController.h"
#include "pins/CNBubbleView.h"
#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSString.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"

#include <cmath>

namespace {

// Used both for the bubble's frame and for deciding whether it fits above the title bubble, so the
// two agree.
constexpr double kInfoBubbleHeight = 175;
// Points kept free at the left and right screen edges.
constexpr double kScreenMargin = 2;

// Cuts toward zero: 10.9 gives 10 and -0.5 gives 0. The test for room in displayInfo therefore
// still counts a lack of less than one point as enough.
int toWhole(double value) { return static_cast<int>(std::trunc(value)); }

// Keeps empty pieces: "a,,b" gives three parts with an empty one in the middle, and an empty text
// gives one empty part. The loop ends from inside because the piece after the last comma must
// still be added.
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma = text.find(','); ; comma = text.find(',', start)) {
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

} // namespace

// A duration of 0 or less hides the bubble at once. The controller and its view are kept, so
// displayInfo can fill them again for the next pin.
void Pins::fadeOutInfoBubble(double duration)
{
    if (!pinInfoBubble_)
        return;
    auto view = pinInfoBubble_->bubbleView();
    if (duration <= 0 || view->alpha() == 0) {
        view->setAlpha(0);
        return;
    }
    UIView::animateWithDuration(duration, [view] { view->setAlpha(0); });
}

bool Pins::isInfoBubbleShown() const
{
    // The controller outlives a hidden bubble, so its existence alone proves nothing: the view
    // must also be fully opaque and sit in a superview.
    return pinInfoBubble_ && pinInfoBubble_->bubbleView()->alpha() == 1 && pinInfoBubble_->bubbleView()->superview();
}

// Opens the info bubble when it is missing or fully transparent, else closes it.
void Pins::toggleInfo(UIButton* infoButton)
{
    if (!pinInfoBubble_ || pinInfoBubble_->bubbleView()->alpha() == 0) {
        displayInfo(infoButton);
        return;
    }
    // An unsaved note is never dropped by the button: the user confirms first.
    if (pinInfoBubble_->checkForSave()) {
        pinInfoBubble_->showAlert();
        return;
    }
    pinInfoBubble_->hideKeyboard();
    // Hands the player of a spoken name back, so the name does not go on after its bubble has
    // closed.
    releaseSound();
    fadeOutInfoBubble(0.2);
}

// Answers false when the title bubble carries no spinner, so nothing was waiting. Otherwise it
// gives up the room kept for the spinner, 15 points on either side: a bubble at x 40 and 200 wide
// becomes x 55 and 170 wide, and the info button moves 15 left with the right edge. The
// information opens only when that animation has ended.
bool Pins::openInformationForWaitingPopUp()
{
    if (!pinHint_ || !pinHint_->viewWithTag(kPinHintSpinnerTag))
        return false;
    auto bubble = pinHint_;
    auto info = infoButtonOfHint_;
    auto self = this->self<Pins>();
    UIView::animateWithDuration(0.15, [bubble, info] {
        auto f = bubble->frame();
        bubble->setFrame(CGRectMake(f.origin.x + 15, f.origin.y, f.size.width - 30, f.size.height));
        if (info) {
            auto i = info->frame();
            info->setFrame(CGRectMake(i.origin.x - 15, i.origin.y, i.size.width, i.size.height));
        }
    }, [self, info](bool) {
        if (info)
            self->displayInfo(info.get());
    });
    // The pointer is measured from the bubble's left edge, which moves 15 to the right, so 15 less
    // keeps the tip on the pin.
    animateBubblePointerTo(bubblePointerOffset_ - 15);
    return true;
}

// Fills and places the information for the pin in the title bubble. The info button brings the
// text as its unseen title, and its tag tells a user pin from a content pin. A bubble that is
// still visible, even half faded, is left as it is.
void Pins::displayInfo(UIButton* infoButton)
{
    auto main = MainViewController_Pad::fromStore();
    if (!infoButton || !main || !main->rightDetailView() || !pinHint_)
        return;
    if (pinInfoBubble_ && pinInfoBubble_->bubbleView()->alpha() != 0)
        return;
    if (!pinInfoBubble_) {
        pinInfoBubble_ = alloc_init<CNBubbleController>();
        // A UIViewController loads its view when first asked for it, so this comes before the
        // bubble's parts are used.
        pinInfoBubble_->UIViewController::view();
        pinInfoBubble_->bubbleView()->setAlpha(0);
    }
    auto bubble = pinInfoBubble_;
    auto view = bubble->bubbleView();
    // addSoundButtons only unhides buttons it finds, so those of the last pin must go first or
    // they would keep its names and sounds. The lookup repeats until no view with the tag is left.
    for (long tag : { kLatinSoundTag, kEnglishSoundTag })
        while (auto old = view->viewWithTag(tag))
            old->removeFromSuperview();
    main->rightDetailView()->addSubview(view);

    const bool custom = infoButton->tag() == kCustomPinInfoTag;
    const std::string raw = textWithLineBreaks(infoButton->titleForState(UIControlStateNormal));
    auto description = bubble->descriptionTextView();
    // Measured with the media marker still in, as the text was written.
    double h = sizeWithFont(raw, description->font(), description->frame().size.width, NSLineBreakByWordWrapping).height;
    description->setText(stringByReplacingOccurrencesOfString(raw, "[{M}]", ""));
    if (custom)
        h = 160;

    auto frame = view->frame();
    view->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, kInfoBubbleHeight));
    auto d = description->frame();
    description->setFrame(CGRectMake(d.origin.x, 0, d.size.width, h));
    bubble->noteTextView()->setFrame(CGRectMake(d.origin.x, 28, d.size.width, 128));
    // The hint takes its centre from the note view, which therefore has to be framed first.
    bubble->helpAddNoteLabel()->setCenter(bubble->noteTextView()->center());

    // Above the title bubble when there is room, else below it; always on screen.
    const double top = pinHint_->frame().origin.y;
    const double width = view->frame().size.width;
    // At a top of 196 the bubble just fits above, with its centre at 196 - 87.5 - 1 = 107.5. At a
    // top of 100 it goes below, with its centre at 100 + 87.5 + 82 = 269.5 and its upper edge 82
    // points under that top.
    const bool under = toWhole(top - (kInfoBubbleHeight + 20) - 1) < 0;
    bubble->setIsUnderPin(under);
    double cy = under ? top + kInfoBubbleHeight / 2 + 82 : top - kInfoBubbleHeight / 2 - 1;
    // Off the screen's edges by the title bubble's own margin: a bubble flush
    // with the edge loses its outline there.
    double cx = pinHint_->center().x;
    const double screenWidth = main->view()->frame().size.width;
    // On a screen 320 wide, a bubble of 300 over a centre of 40 would start at -110, so its centre
    // becomes 152; over a centre of 300 it becomes 168.
    if (cx - width / 2 < kScreenMargin)
        cx = width / 2 + kScreenMargin;
    else if (cx + width / 2 > screenWidth - kScreenMargin)
        cx = screenWidth - kScreenMargin - width / 2;
    view->setCenter(CGPointMake(toWhole(cx), toWhole(cy)));
    // A whole centre is not enough: with a height of 175 the origin still falls on a half point,
    // so the frame is cut as well.
    auto f = view->frame();
    view->setFrame(CGRectMake(toWhole(f.origin.x), toWhole(f.origin.y), toWhole(f.size.width), toWhole(f.size.height)));

    if (view->alpha() != 1)
        UIView::animateWithDuration(0.2, [view] { view->setAlpha(1); }, [bubble](bool) { bubble->showScroll(); });

    auto title = titleLabelPinEditable_ ? titleLabelPinEditable_->text() : std::string();
    // The points are looked up by title, so the text in the title field decides which sounds and
    // which note are loaded.
    auto node = MainManager::center()->getPointsInfo().objectForKey(title);
    bubble->setIsExistSounds(isExistSounds(node.get()));
    if (!description->text().empty()) {
        bubble->selectFirstTab();
        bubble->noteTextView()->setText("");
    }
    if (custom) {
        bubble->configCustomBubble();
        bubble->fitFrameForActiveTab();
    } else {
        auto part = Logic::center()->shownPart();
        auto* notes = part ? Store::instance()->pinsNotes().find(part->getHeader().value_or("")) : nullptr;
        auto* byKey = notes ? notes->asDictionary() : nullptr;
        auto inode = MainManager::center()->inodeByTitle(title);
        auto id = inode ? inode->aID() : std::nullopt;
        const Value* note = byKey && id ? byKey->find(*id) : nullptr;
        // When the id leads to no note, or the pin has no id, the note may still be filed under
        // the title.
        if (!note && byKey)
            note = byKey->find(title);
        // Set even without a note, so that the last pin's text does not stay in the view.
        bubble->noteTextView()->setText(note ? note->stringValue() : std::string());
        bubble->helpAddNoteLabel()->setHidden(true);
        if (auto media = animationsForActivePin()) {
            bubble->populateAnimationsTabWithIds(splitAtCommas(stringByTrimmingCharactersInSet(*media, NSCharacterSet::whitespaceAndNewlineCharacterSet())));
            bubble->setIsExistAnimations(true);
        } else {
            bubble->setIsExistAnimations(false);
        }
        // New tab buttons: the page on show must be chosen again.
        bubble->selectFirstTab();
        addSoundButtons(node.get());
    }
    main->bringMenuToFront();
    bubble->updateCentres();
    if (main->needShowAnimationPopUpID()) {
        // selectTab takes a button, so this one is made only to carry the media tab's tag and is
        // added to no view.
        auto mediaTab = UIButton::buttonWithType(UIButtonTypeCustom);
        mediaTab->setTag(CNBubbleController::kMediaTab);
        bubble->selectTab(mediaTab.get());
    }
}

// Buttons already in the bubble are only shown again. Without sounds the description starts at y
// 28; with them the buttons take a row at y 30 and the description starts at y 50.
void Pins::addSoundButtons(const XMLNode* node)
{
    if (!pinInfoBubble_)
        return;
    auto view = pinInfoBubble_->bubbleView();
    auto english = view->viewWithTag(kEnglishSoundTag);
    auto latin = view->viewWithTag(kLatinSoundTag);
    if (english || latin) {
        for (auto& button : { english, latin })
            if (button)
                button->setHidden(false);
        return;
    }
    auto description = pinInfoBubble_->descriptionTextView();
    auto d = description->frame();
    const double height = view->frame().size.height;
    // This is false for a null node, so the code after it can use the node without another check.
    if (!isExistSounds(node)) {
        description->setFrame(CGRectMake(d.origin.x, 28, d.size.width, height - 36));
        return;
    }
    auto font = UIFont::systemFontOfSize(12.5);
    auto& media = Store::instance()->pinAnimationsDictionary();
    auto self = this->self<Pins>();
    // Shared by both calls of make, which moves it on after each button it adds. A name without a
    // sound leaves it alone, so a single Latin button takes the first place.
    double x = 18;
    auto make = [&](const char* soundKey, const std::string& name, long tag) {
        auto id = node->stringForKey(soundKey);
        if (!id)
            return;
        auto button = UIButton::buttonWithType<UIButtonWithObject>(UIButtonTypeCustom);
        button->setImage(imageFromResource("sound"), UIControlStateNormal);
        const std::string title = "  " + name;
        button->setTitle(title, UIControlStateNormal);
        button->setTitleColor(UIColor::grayColor(), UIControlStateHighlighted);
        button->titleLabel()->setFont(font);
        const double tw = sizeWithFont(title, font).width;
        button->setFrame(CGRectMake(x, 30, x + tw + 20 > 280 ? 280 : tw + 20, 20));
        button->setTag(tag);
        auto item = media.objectForKey(*id);
        // The button carries the file's path itself, and playSound reads it from there at the tap.
        button->setObject(Value(item ? item->stringForKey("path").value_or("") : std::string()));
        button->addTarget(self, &Pins::playSound, UIControlEventTouchUpInside);
        view->addSubview(button);
        // After a first title 60 points wide, the second button starts at 60 + 40 + 18 = 118.
        x = toWhole(tw + 40 + 18);
    };
    make("engSound", node->getTitle().value_or(""), kEnglishSoundTag);
    make("latSound", node->stringForKey("titlelatin").value_or(""), kLatinSoundTag);
    description->setFrame(CGRectMake(d.origin.x, 50, d.size.width, height - 60));
}
