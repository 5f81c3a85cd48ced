/*
 * Builds the buttons of the content pins and runs the one title bubble they share with the user
 * pins. createBubbleOfFlag makes the bubble's views when they are first needed, then refills and
 * moves the same ones for later pins, and again for each keystroke of a rename. When an animation
 * pop-up is waiting, a spinner goes into the bubble and the pop-up is asked for shortly after.
 * hideBubbleOfPin stores a changed name while the pin is still selected, then clears the selection
 * and fades everything out.
 */
#include "pins/Pins.h"

#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/utils/Utils.h"
#include "pins/AnimationPopUp.h"
#include "pins/CNBubbleController.h"
#include "pins/CNBubbleView.h"
#include "pins/CustomFlag.h"
#include "pins/UIPin.h"
#include "platform/uikit/UITextView.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CAMediaTimingFunction.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextField.h"

#include <cmath>
#include <mutex>

namespace {

// Guards s_center, so two threads asking at once cannot each make a centre.
std::mutex s_centerLock;
std::shared_ptr<Pins> s_center;

int toWhole(double value) { return static_cast<int>(std::trunc(value)); }

// Each number is cut on its own, so the right and lower edges can move by more than a point: x
// 10.7 with width 20.6 ends at 31.3 and becomes 10 with 20, ending at 30.
CGRect truncRect(CGRect rect)
{
    return CGRectMake(toWhole(rect.origin.x), toWhole(rect.origin.y), toWhole(rect.size.width), toWhole(rect.size.height));
}

// Makes the centre whole, not the edges: a view of odd width still starts on a half point, which
// truncRect settles later in the layout.
void truncCenter(UIView& view)
{
    auto c = view.center();
    view.setCenter(CGPointMake(toWhole(c.x), toWhole(c.y)));
}

// Characters, not bytes: a Latin title of one accented letter is still one.
size_t characterCount(const std::string& text)
{
    size_t count = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, so they are left
    // out: "é" is C3 A9 and counts as 1.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// A title the button carries for its readers but never shows: the platform's
// font of size 0 is the default size, so a hair of a point keeps the title out
// of sight and out of the button's layout, where it would push the picture aside.
void carryUnseenTitle(UIButton& button, const std::string& title)
{
    button.titleLabel()->setFont(UIFont::systemFontOfSize(0.01));
    button.setTitle(title, UIControlStateNormal);
}

std::shared_ptr<MainViewController_Pad> mainScreen() { return MainViewController_Pad::fromStore(); }

} // namespace

std::shared_ptr<Pins> Pins::center()
{
    // The lock is held while the new centre is set up, so init must not call center(): it would
    // wait for a lock its own thread holds.
    std::lock_guard lock(s_centerLock);
    if (!s_center)
        s_center = alloc_init<Pins>();
    return s_center;
}

// Lets go of this hold only. A caller that still has the old pointer keeps that centre, while the
// next center() makes a new one.
void Pins::resetCenter()
{
    std::lock_guard lock(s_centerLock);
    s_center.reset();
}

void Pins::init()
{
    flagsLayers_.clear();
    NSNotificationCenter::defaultCenter().addObserver(self<Pins>(), &Pins::userPinsNotSaved, kUserPinsNotSavedNotification);
}

// Counts the "point" entries directly under "points" in the view on show; a missing view or list
// gives 0. User pins live in the store and are not part of this number.
int Pins::getPinsCount() const
{
    auto view = Logic::center()->viewOfShownPart(Logic::center()->currentExactView());
    auto points = view ? view->findChild("points") : nullptr;
    if (!points)
        return 0;
    int count = 0;
    for (const auto& child : points->children())
        count += child->key() == "point";
    return count;
}

// Makes the button for a content pin from a point in content units, with a picture that tells
// whether the pin has a note, animations, both or neither.
std::shared_ptr<UIPin> Pins::makeButtonWithTitle(const std::string& title, CGPoint center, bool hasAnimations)
{
    // The point is scaled first and shifted after, so the shift does not grow with the scale: at
    // scales of 1, (100, 50) becomes (108, 40).
    const double x = center.x * screenGeometry.contentScaleX + 8;
    const double y = center.y * screenGeometry.contentScaleY - 10;

    bool hasNote = false;
    if (auto part = Logic::center()->shownPart(); part && part->getHeader()) {
        auto& notes = Store::instance()->pinsNotes();
        auto* partNotes = notes.find(*part->getHeader());
        auto node = MainManager::center()->inodeByTitle(title);
        auto id = node ? node->aID() : std::nullopt;
        auto* byKey = partNotes ? partNotes->asDictionary() : nullptr;
        if (byKey && id) {
            if (byKey->find(*id)) {
                hasNote = true;
            } else if (auto* underTitle = byKey->find(title)) {
                // Notes once filed under the title move to the id the first time
                // the pin is drawn, so later readers find them where they look first.
                Value copy = *underTitle;
                // The note is copied before this call because adding a key may move the
                // dictionary's entries and leave underTitle dangling.
                byKey->set(*id, std::move(copy));
                hasNote = true;
            }
        }
    }
    const char* imageName = hasAnimations ? (hasNote ? "flagsmedianote.png" : "flagsmedia.png")
                                          : (hasNote ? "flagsnote.png" : "flags.png");
    auto image = imageFromResource(imageName);
    // A picture that cannot be loaded counts as size 0. One of 40 by 60 at (108, 40) puts the
    // origin at (88, 10) and makes the button 30 by 45.
    CGSize size = image ? image->size() : CGSizeMake(0, 0);

    auto pin = UIButton::buttonWithType<UIPin>(UIButtonTypeCustom);
    // The origin centres the whole picture on the point while the button is
    // only three quarters of it, so taps land on the pin's head, not its foot.
    pin->setFrame(CGRectMake(x - size.width / 2, y - size.height / 2, 0.75 * size.width, 0.75 * size.height));
    carryUnseenTitle(*pin, title);
    pin->setImage(image, UIControlStateNormal);
    if (auto main = mainScreen())
        pin->addTarget(main, &MainViewController_Pad::selectPin, UIControlEventTouchUpInside);
    pin->setOldcenter(pin->center());
    // The button starts hidden, so whoever puts it on the picture has to show it.
    pin->setHidden(true);
    return pin;
}

CGPoint Pins::centerForPinWithCenter(CGPoint center)
{
    // For example, (150, 90) becomes (104.125, 44.875).
    return CGPointMake(center.x / 1.5 + 4.125, center.y / 1.5 - 15.125);
}

// The point belongs to the picture while the bubble lies in the detail view, so it is converted
// before the shift. Without those views the point is shifted as it stands.
CGPoint Pins::calculatePinPositionForBuuble(CGPoint point) const
{
    auto main = mainScreen();
    if (!main || !main->mainViewInScrollView() || !main->rightDetailView())
        return CGPointMake(point.x + 9, point.y - 26);
    auto p = main->mainViewInScrollView()->convertPointToView(point, main->rightDetailView().get());
    return CGPointMake(p.x + 9, p.y - 26);
}

// Makes the title field and the Latin label once; later calls change nothing. Both start unseen
// and without a size, since createBubbleOfFlag sets their frames and fades them in.
void Pins::makeTitleViews()
{
    if (!titleLabelPinEditable_) {
        auto field = alloc_init<UITextField>(&UITextField::initWithFrame, CGRectZero);
        field->setAutocapitalizationType(UITextAutocapitalizationTypeNone);
        field->setAutocorrectionType(UITextAutocorrectionTypeNo);
        if (Store::instance()->systemVersion() >= 5)
            field->setSpellCheckingType(UITextSpellCheckingTypeNo);
        field->setBackgroundColor(UIColor::clearColor());
        field->setTextColor(UIColor::whiteColor());
        field->setAlpha(0);
        field->setTextAlignment(NSTextAlignmentCenter);
        field->setTag(kTitleFieldTag);
        field->setReturnKeyType(UIReturnKeyDone);
        // Typing, Return and the end of editing come back to this object, where the tag set above
        // lets textFieldShouldReturn know the field.
        field->setDelegate(self<Pins>());
        titleLabelPinEditable_ = field;
    }
    if (!titleLabelLatinPin_) {
        auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectZero);
        label->setAlpha(0);
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextColor(UIColor::whiteColor());
        titleLabelLatinPin_ = label;
    }
}

void Pins::makeBubble()
{
    if (pinHint_)
        return;
    auto bubble = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
    bubble->setAlpha(0);
    bubble->setTag(kTitleBubbleTag);
    bubble->setBackgroundColor(UIColor::clearColor());
    // An image view ignores touches by default, and the title field inside this one needs them.
    bubble->setUserInteractionEnabled(true);
    bubble->setAutoresizingMask(UIViewAutoresizingNone);
    auto layer = bubble->layer();
    layer->setShadowRadius(4);
    layer->setShadowOffset(CGSizeMake(4, 4));
    layer->setShadowColor(UIColor::blackColor()->CGColor());
    layer->setShadowOpacity(0.5);
    // The outline is a path, not a picture, so it can be redrawn for any width and pointer place.
    shapeLayer_ = CAShapeLayer::layer();
    shapeLayer_->setFillColor(UIColor::colorWithRed(0, 0, 0, 0.8)->CGColor());
    shapeLayer_->setFillRule(CAFillRule::EvenOdd);
    shapeLayer_->setLineWidth(1);
    shapeLayer_->setLineCap(CALineCap::Round);
    shapeLayer_->setStrokeColor(UIColor::colorWithRed(0.8, 0.8, 0.8, 1)->CGColor());
    layer->addSublayer(shapeLayer_);
    pinHint_ = bubble;
}

void Pins::createBubbleOfFlag(const std::string& title, const std::string& latin, const std::string& descriptin,
    CGPoint position, bool custom)
{
    createBubbleOfFlag(title, latin, descriptin, position, custom, false);
}

// Lays out the title bubble for a pin at a point of the picture. It also runs for each keystroke
// while the title is edited; then the views are moved and refilled but not added again or faded,
// because taking the field out of its view would end the editing. The unnamed last argument has no
// effect.
void Pins::createBubbleOfFlag(const std::string& title, const std::string& latin, const std::string& descriptin,
    CGPoint position, bool custom, bool)
{
    auto main = mainScreen();
    if (!main || !main->rightDetailView())
        return;
    auto detail = main->rightDetailView();
    // A content pin ends the selection of a user pin, so a later rename or deletion cannot reach
    // that pin's record.
    if (!custom)
        lastCustomPinSelected_.reset();
    main->hideMenu();

    // Kept for relayOutCustomBubble, which repeats the layout for the same pin.
    lastPinPoint_ = position;
    auto tip = calculatePinPositionForBuuble(position);
    const int px = toWhole(tip.x);
    const int py = toWhole(tip.y);

    makeTitleViews();
    auto& field = titleLabelPinEditable_;
    auto& label = titleLabelLatinPin_;
    const bool editing = field->isEditing();
    // Only the title of a user pin can be edited.
    field->setEnabled(custom);
    field->setFont(UIFont::systemFontOfSize(custom ? 14 : 12));
    field->setText(title);

    const std::string latinText = "(" + latin + ")";
    // Tests the name without its brackets, since an empty name still gives "()" as its text. A
    // name of one character counts as none.
    const bool hasLatin = characterCount(latin) >= 2;
    label->setText(latinText);
    label->setFont(UIFont::italicSystemFontOfSize(12));

    // The text with more characters sets the width, measured in its own font. A title of one
    // letter is thus measured as the "()" of an empty Latin name, which has two.
    const double textWidth = characterCount(title) > characterCount(latinText)
        ? sizeWithFont(title, field->font()).width
        : sizeWithFont(latinText, label->font()).width;
    const bool popUpWaiting = main->needShowAnimationPopUpID().has_value();
    // A text 100 points wide gives a bubble of 144, or 169 when the spinner is there or about to
    // come.
    const int spinnerRoom = popUpWaiting || (pinHint_ && pinHint_->viewWithTag(kPinHintSpinnerTag)) ? 25 : 0;
    double width = textWidth + 44 + spinnerRoom;

    makeBubble();
    auto& bubble = pinHint_;

    // The bubble is centred on the pin and then kept between 2 and 318. With a width of 144, a pin
    // at 40 gives -32, which becomes 2; a pin at 300 gives 228, which would end at 372, so x
    // becomes 174.
    int x = toWhole(px - width / 2);
    if (width > 318)
        width = 314;
    if (x <= 2)
        x = 2;
    if (x + width > 318)
        x = toWhole(318 - width);
    const int16_t y = static_cast<int16_t>(py - 30);
    if (auto menu = main->menu(); menu && menu->openControll()) {
        // The tool menu's ear stays reachable: the bubble steps aside from it.
        auto ear = menu->openControll()->convertRectToView(menu->openControll()->bounds(), detail.get());
        // Only the upper right corner is tested. A bubble under 300 points moves 10 to the left; a
        // wider one has little room to move and gives up 20 points of width.
        if (CGRectContainsPoint(ear, CGPointMake(x + width, y))) {
            if (width < 300)
                x -= 10;
            else
                width -= 20;
        }
    }

    // Measured after all shifts, so the tip still meets the pin: a pin at 40 and a bubble at 2
    // give 38.
    const int pointer = px - x;
    shapeLayer_->setPath(Utils::createBubblePathWithWidth(toWhole(width), pointer));
    bubblePointerOffset_ = pointer;
    bubble->setFrame(CGRectMake(x, y, toWhole(width), 52));

    // Width the text lines must leave free. A bubble of 314 without a spinner gives 6; with one,
    // 314 - 25 is not over 308, so the spinner's 25 are kept free.
    const int reserve = width - spinnerRoom > 308 ? toWhole(width - 308) : spinnerRoom;
    const int fieldX = toWhole(x - 5.36) + 6 + (custom ? 4 : 0);
    const int lineTop = custom ? py - 32 : py - 30;
    // A title with a Latin name under it starts near the top of the line; alone it drops 8 points
    // further, toward the bubble's middle.
    const int fieldY = hasLatin ? lineTop + 2 : lineTop + 10;
    CGRect fieldFrame = CGRectMake(fieldX, fieldY, width - reserve - 16, 20);
    CGRect labelFrame = CGRectMake(fieldFrame.origin.x, lineTop + 18, fieldFrame.size.width, 14);
    label->setLineBreakMode(NSLineBreakByTruncatingTail);

    const int infoX = toWhole(CGRectGetMidX(bubble->frame()) + bubble->frame().size.width / 2 - 7);

    if (!editing)
        detail->addSubview(bubble);

    // The lines were placed in screen points; the bubble holds them in its own.
    auto root = main->view();
    auto toBubble = [&](CGRect frame) {
        auto c = bubble->convertPointFromView(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)), root.get());
        return CGRectMake(c.x - frame.size.width / 2, c.y - frame.size.height / 2, frame.size.width, frame.size.height);
    };
    if (hasLatin) {
        label->setFrame(toBubble(labelFrame));
        if (!editing)
            bubble->addSubview(label);
    } else if (!editing) {
        label->removeFromSuperview();
    }
    field->setFrame(toBubble(fieldFrame));
    if (!editing) {
        field->setFrame(truncRect(field->frame()));
        bubble->addSubview(field);
    }

    // Taken out here and added again only for a description of at least three characters, so a pin
    // without one shows no info button.
    if (!editing && infoButtonOfHint_)
        infoButtonOfHint_->removeFromSuperview();
    if (characterCount(descriptin) >= 3) {
        if (!infoButtonOfHint_) {
            auto image = imageFromResource("infoButton.png");
            auto info = UIButton::buttonWithType(UIButtonTypeCustom);
            info->setImage(image, UIControlStateNormal);
            // A button first made during a rename gets no fade-in, as the method returns before
            // it, so it keeps its full alpha.
            if (!editing)
                info->setAlpha(0);
            CGSize size = image ? image->size() : CGSizeMake(0, 0);
            // Larger than its picture, to take taps around it: a picture of 20 by 20 gives 30 by
            // 30, which the scaling brings to 27 by 27.
            info->setFrame(CGRectMake(0, 0, 1.5 * size.width, 1.5 * size.height));
            info->setTransform(CGAffineTransformMakeScale(0.9, 0.9));
            info->addTarget(self<Pins>(), &Pins::toggleInfo, UIControlEventTouchUpInside);
            infoButtonOfHint_ = info;
        }
        // displayInfo reads the description back from this title.
        carryUnseenTitle(*infoButtonOfHint_, descriptin);
        infoButtonOfHint_->setCenter(CGPointMake(infoX, py - 10));
        // displayInfo and hideBubbleOfPin tell a user pin by this tag. The button is used again
        // for other pins, so the tag is set on each layout.
        infoButtonOfHint_->setTag(custom ? kCustomPinInfoTag : 0);
        infoButtonOfHint_->setHidden(false);
        // One catcher, kept on top of the bubble's lines: a new one on every
        // layout would pile up with each keystroke of a rename.
        if (!tapCatcher_)
            tapCatcher_ = UIButton::buttonWithType(UIButtonTypeCustom);
        tapCatcher_->setFrame(bubble->bounds());
        bubble->addSubview(tapCatcher_);
        detail->addSubview(infoButtonOfHint_);
    } else if (tapCatcher_) {
        tapCatcher_->removeFromSuperview();
    }

    truncCenter(*bubble);
    for (const auto& subview : bubble->subviews())
        truncCenter(*subview);
    // During a rename the bubble is already up: there is nothing to fade in and no choice from the
    // index to complete.
    if (editing)
        return;

    if (pinInfoBubble_)
        pinInfoBubble_->hideKeyboard();
    // An info bubble left from the pin before disappears in the same animation, since its text
    // does not belong to the new title.
    UIView::animateWithDuration(0.3, [this] {
        for (auto* view : bubbleViews())
            view->setAlpha(1);
        if (pinInfoBubble_)
            pinInfoBubble_->bubbleView()->setAlpha(0);
    }, [field = titleLabelPinEditable_](bool) {
        // A choice from the index is complete once its bubble is up.
        auto main = mainScreen();
        if (!main)
            return;
        // The field is read after the fade, so the choice is cleared only if the bubble still
        // names that pin.
        if (main->selectedPinFromIndex() == field->text())
            main->setSelectedPinFromIndex(std::nullopt);
        // New user pins all start with the same label, so the view has to match as well as the
        // name.
        if (auto& record = main->customPinFromIndex(); record && record->asDictionary()) {
            auto* label = record->asDictionary()->find("Label");
            auto* view = record->asDictionary()->find("view");
            if (label && view && label->stringValue() == field->text() && view->stringValue() == Logic::center()->currentExactView())
                main->setCustomPinFromIndex(std::nullopt);
        }
    });
    label->setFrame(truncRect(label->frame()));
    field->setFrame(truncRect(field->frame()));
    if (infoButtonOfHint_)
        infoButtonOfHint_->setFrame(truncRect(infoButtonOfHint_->frame()));
    bubble->setFrame(truncRect(bubble->frame()));
    // The bubble went into the detail view above the menu's ear.
    main->bringMenuToFront();

    if (flagsLayers_.size() == 1)
        NSUserDefaults::standardUserDefaults().setObject(Value(title), "selectedTitleInIndex");

    // Comes last because the spinner is placed by the info button's final frame.
    if (auto waiting = main->needShowAnimationPopUpID())
        addHintSpinner(*waiting);
}

// Shows the spinner, asks the main screen for the pop-up 0.1 seconds later and takes the spinner
// away after 0.2, so it is still up when that request runs.
void Pins::addHintSpinner(const std::string& mediaID)
{
    auto main = mainScreen();
    if (!main || !pinHint_)
        return;
    // An earlier spinner and its waiting call go first, or the pop-up would be asked for twice.
    retireHintSpinner();
    auto spinner = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
    // Just left of the info button, whose room the bubble kept for it.
    double x = pinHint_->bounds().size.width;
    // Without an info button in the view tree, the bubble's right edge is the mark instead.
    if (infoButtonOfHint_ && infoButtonOfHint_->superview())
        x = pinHint_->convertPointFromView(infoButtonOfHint_->frame().origin, infoButtonOfHint_->superview()).x;
    spinner->setFrame(CGRectMake(x - 20, 5, 24, 24));
    spinner->setTag(kPinHintSpinnerTag);
    pinHint_->addSubview(spinner);
    spinner->startAnimating();
    main->performSelector(&MainViewController_Pad::populateAndShowAnimationPopUp, mediaID, 0.1);
    spinner->performSelector(&UIView::removeFromSuperview, 0.2);
}

// Takes back what addHintSpinner has started. Without a spinner nothing is cancelled.
void Pins::retireHintSpinner()
{
    UIView* spinner = pinHint_ ? pinHint_->viewWithTag(kPinHintSpinnerTag) : nullptr;
    if (!spinner)
        return;
    auto main = mainScreen();
    // A delayed call is found by its target, method and argument, so the media id has to be given
    // here too.
    if (main && main->needShowAnimationPopUpID())
        NSObject::cancelPreviousPerformRequestsWithTarget(main.get(), &MainViewController_Pad::populateAndShowAnimationPopUp,
            *main->needShowAnimationPopUpID());
    // The spinner's own delayed removal is called off, as it is removed right here.
    NSObject::cancelPreviousPerformRequestsWithTarget(spinner);
    spinner->removeFromSuperview();
}

std::string Pins::textWithLineBreaks(std::string_view text)
{
    // For example, "Bark***Leaves" becomes two lines.
    return stringByReplacingOccurrencesOfString(text, "***", "\n");
}

// The views that fade in and out with the title bubble. Those not made yet are left out, so the
// list can be empty but holds no null. The pointers are borrowed from the members and are meant
// for use at once.
std::vector<UIView*> Pins::bubbleViews() const
{
    std::vector<UIView*> views;
    for (UIView* view : { static_cast<UIView*>(titleLabelPinEditable_.get()), static_cast<UIView*>(titleLabelLatinPin_.get()),
             static_cast<UIView*>(pinHint_.get()), static_cast<UIView*>(infoButtonOfHint_.get()) })
        if (view)
            views.push_back(view);
    return views;
}

// Redraws the outline for the bubble's present width with the pointer at x, sliding from the old
// shape to the new one.
void Pins::animateBubblePointerTo(int x)
{
    if (!pinHint_ || !shapeLayer_)
        return;
    bubblePointerOffset_ = x;
    auto path = Utils::createBubblePathWithWidth(toWhole(pinHint_->frame().size.width), x);
    auto animation = CABasicAnimation::animationWithKeyPath("path");
    animation->setFromValue(CAValue(shapeLayer_->path()));
    animation->setToValue(CAValue(path));
    animation->setDuration(0.15);
    animation->setTimingFunction(CAMediaTimingFunction::functionWithName(CAMediaTimingFunctionName::EaseInEaseOut));
    animation->setRepeatCount(0);
    animation->setRemovedOnCompletion(true);
    animation->setDelegate(std::dynamic_pointer_cast<Pins>(shared_from_this()));
    shapeLayer_->addAnimation(animation, "animatePath");
    // An animation changes only what is drawn while it runs. Without the new path in the layer
    // itself, the outline would jump back when the animation is removed.
    shapeLayer_->setPath(path);
}

void Pins::animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool)
{
    auto basic = std::dynamic_pointer_cast<CABasicAnimation>(animation);
    if (!basic || !shapeLayer_)
        return;
    // The end value is taken only when it is a path; an animation of another kind was passed over
    // above.
    if (auto* path = std::get_if<CGPathRef>(&basic->toValue()))
        shapeLayer_->setPath(*path);
}

// Closes the title bubble in a fixed order: the name is stored while the selected pin is still
// known, then the selection, the keyboard, the sound and the waiting pop-up go, and the fade comes
// last.
void Pins::hideBubbleOfPin()
{
    if (!infoButtonOfHint_ && !pinHint_)
        return;
    // Both are needed: the tag says the bubble belongs to a user pin, and the selection leads to
    // the record the name goes into.
    if (infoButtonOfHint_ && infoButtonOfHint_->tag() == kCustomPinInfoTag && lastCustomPinSelected()) {
        // A user pin is never left without a title: the bubble stays open
        // while the alert asks what to do.
        if (titleLabelPinEditable_->text().empty()) {
            showEditingAlert();
            return;
        }
        // The file is written only when the name differs from the stored one, so just closing a
        // bubble costs no save.
        if (auto* record = selectedCustomRecord(); record && record->asDictionary()->find("Label")
            && record->asDictionary()->find("Label")->stringValue() != titleLabelPinEditable_->text()) {
            record->asDictionary()->set("Label", Value(titleLabelPinEditable_->text()));
            Store::instance()->saveCustomPinsToFile();
        }
        removeBackdrop();
    }
    // Must follow the storing above, since selectedCustomRecord finds the record through this
    // selection.
    lastCustomPinSelected_.reset();
    lastPinSelected_.reset();
    NSUserDefaults::standardUserDefaults().setObject(Value(), "selectedTitleInIndex");
    if (pinInfoBubble_) {
        pinInfoBubble_->noteTextView()->resignFirstResponder();
        pinInfoBubble_->descriptionTextView()->resignFirstResponder();
    }
    if (titleLabelPinEditable_) {
        // Closing is not a second rename.
        renameStored_ = true;
        titleLabelPinEditable_->resignFirstResponder();
        renameStored_ = false;
    }
    NSNotificationCenter::defaultCenter().postNotificationName("nHideBubbleView");
    releaseSound();
    auto main = mainScreen();
    if (main)
        main->cancelShowAnimationPopUp();
    auto self = this->self<Pins>();
    UIView::animateWithDuration(0.3, [self, main] {
        for (auto* view : self->bubbleViews())
            view->setAlpha(0);
        // The info bubble's controller is kept for the next pin, so the animations of this one are
        // cleared out of it.
        if (auto bubble = self->pinInfoBubble_) {
            bubble->bubbleView()->setAlpha(0);
            bubble->clearAnimationsTab();
            if (main && main->animaitonPopUp())
                main->animaitonPopUp()->closeView();
        }
    });
}
