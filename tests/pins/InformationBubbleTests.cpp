// The information bubble of a built-in pin: opened from the title bubble's
// info button, with its tabs, spoken names, media rows and the user's note.
// On the main screen of the reduced demo bundle, virtual clock.

#include "ClimbingName.h"
#include "PinsSession.h"
#include "support/TemporaryFolder.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "pins/CNBubbleController.h"
#include "pins/CNBubbleView.h"
#include "pins/Pins.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

std::shared_ptr<UIButton> pinTitled(const std::string& title)
{
    auto& layers = Pins::center()->flagsLayers();
    for (const auto& pin : layers.empty() ? Pins::PinButtons {} : layers[0])
        if (pin->titleForState(UIControlStateNormal) == title)
            return pin;
    return nullptr;
}

// Taps the pin, then its info button; the bubble that opened.
std::shared_ptr<CNBubbleController> openInformation(PinsSession& session, const std::string& title)
{
    auto main = session.controller();
    main->displayPins();
    auto pin = pinTitled(title);
    if (!pin)
        return nullptr;
    session.host().tap(session.windowPoint(*pin, CGPointMake(pin->bounds().size.width / 2, pin->bounds().size.height / 2)));
    session.host().advance(0.5);
    auto info = Pins::center()->infoButtonOfHint();
    if (!info)
        return nullptr;
    session.host().tap(session.windowPoint(*info, CGPointMake(info->bounds().size.width / 2, info->bounds().size.height / 2)));
    session.host().advance(0.5);
    return Pins::center()->pinInfoBubble();
}

// The tab's own action: a tap could land on the notes service's alert, which
// comes up whenever it finds no server, at a moment the test does not choose.
void tapTab(PinsSession& session, CNBubbleController& bubble, long tag)
{
    auto tab = bubble.tabButton(tag);
    ASSERT_TRUE(tab);
    tab->sendActionsForControlEvents(UIControlEventTouchUpInside);
    session.host().advance(0.5);
}

void tapView(PinsSession& session, const UIView& view)
{
    session.host().tap(session.windowPoint(view, CGPointMake(view.bounds().size.width / 2, view.bounds().size.height / 2)));
    session.host().advance(0.6);
}

// A window point where a finger lands on the organ picture itself: clear of
// the pins, of everything laid over the picture and of the section zones on
// its left.
std::optional<CGPoint> bareSpotOfPicture(PinsSession& session)
{
    auto main = session.controller();
    auto inWindow = [&](const UIView& view) { return view.convertRectToView(view.bounds(), nullptr); };
    std::vector<CGRect> taken;
    for (const auto& view : main->rightDetailView()->subviews())
        if (!view->isHidden() && view->alpha() > 0.01)
            taken.push_back(CGRectInset(inWindow(*view), -10, -10));
    for (const auto& pin : Pins::center()->flagsLayers().at(0))
        taken.push_back(CGRectInset(inWindow(*pin), -15, -15));
    CGRect picture = CGRectInset(inWindow(*main->scrollViewForMain()), 20, 20);
    for (double y = picture.origin.y; y < CGRectGetMaxY(picture); y += 10)
        for (double x = picture.origin.x + 110; x < CGRectGetMaxX(picture); x += 10) {
            CGPoint p = CGPointMake(x, y);
            if (std::none_of(taken.begin(), taken.end(), [&](CGRect r) { return CGRectContainsPoint(r, p); }))
                return p;
        }
    return std::nullopt;
}

} // namespace

TEST(InformationBubble, EachTabShowsItsOwnPage)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto bubble = openInformation(session, "Aorta");
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->bubbleView()->alpha(), 1);
    EXPECT_EQ(bubble->descriptionTextView()->text(), "The Aorta as seen on the demo model.");
    EXPECT_FALSE(bubble->descriptionTextView()->isHidden());
    // Aorta has two media items: four tabs.
    EXPECT_EQ(bubble->bubbleView()->tabsCount(), 4);
    EXPECT_EQ(bubble->animationsContainer()->subviews().size(), 2u);

    struct Case {
        long tab;
        UIView* page;
    };
    for (const auto& c : { Case { CNBubbleController::kNoteTab, bubble->noteTextView().get() },
             Case { CNBubbleController::kMediaTab, bubble->animationsContainer().get() },
             Case { CNBubbleController::kPublicNotesTab, bubble->pubView().get() },
             Case { CNBubbleController::kInformationTab, bubble->descriptionTextView().get() } }) {
        SCOPED_TRACE(c.tab);
        tapTab(session, *bubble, c.tab);
        EXPECT_EQ(bubble->activeTab(), c.tab);
        EXPECT_FALSE(c.page->isHidden());
        for (UIView* other : { static_cast<UIView*>(bubble->noteTextView().get()), static_cast<UIView*>(bubble->animationsContainer().get()),
                 static_cast<UIView*>(bubble->pubView().get()), static_cast<UIView*>(bubble->descriptionTextView().get()) })
            if (other != c.page) {
                EXPECT_TRUE(other->isHidden());
            }
    }
}

TEST(InformationBubble, APinWithoutMediaHasThreeTabsAndKeepsPublicNotesTag)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto bubble = openInformation(session, "Acromion");
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->bubbleView()->tabsCount(), 3);
    EXPECT_FALSE(bubble->tabButton(CNBubbleController::kMediaTab));
    auto notes = bubble->tabButton(CNBubbleController::kPublicNotesTab);
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->frame().origin.x, 70 * 2 + 1);
    // Acromion speaks both names.
    EXPECT_TRUE(bubble->bubbleView()->viewWithTag(Pins::kEnglishSoundTag));
    EXPECT_TRUE(bubble->bubbleView()->viewWithTag(Pins::kLatinSoundTag));
    EXPECT_EQ(bubble->bubbleView()->viewWithTag(Pins::kEnglishSoundTag)->frame().origin.x, 18);
}

TEST(InformationBubble, ANoteIsSavedUnderTitleAndIdAndErasingItRemovesBoth)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto bubble = openInformation(session, "Atlas");
    ASSERT_TRUE(bubble);
    tapTab(session, *bubble, CNBubbleController::kNoteTab);
    bubble->noteTextView()->setText("First vertebra");
    EXPECT_TRUE(bubble->checkForSave());
    bubble->onSaveClick();
    session.host().advance(0.5);
    auto& notes = *Store::instance()->pinsNotes().find("Body")->asDictionary();
    EXPECT_EQ(notes.find("Atlas")->stringValue(), "First vertebra");
    EXPECT_EQ(notes.find("4")->stringValue(), "First vertebra");
    auto onDisk = PropertyList::read(session.home().file("Documents/notes_en.plist"));
    ASSERT_TRUE(onDisk);
    EXPECT_NE(PropertyList::serialize(*onDisk, PropertyList::Format::XML).value_or("").find("First vertebra"), std::string::npos);

    // A note kept only under the id (as the pin maker files it) is erased too.
    notes.remove("Atlas");
    bubble = openInformation(session, "Atlas");
    tapTab(session, *bubble, CNBubbleController::kNoteTab);
    EXPECT_EQ(bubble->noteTextView()->text(), "First vertebra");
    bubble->noteTextView()->setText("");
    EXPECT_TRUE(bubble->checkForSave());
    bubble->onSaveClick();
    session.host().advance(0.5);
    EXPECT_FALSE(notes.contains("4"));
    EXPECT_FALSE(notes.contains("Atlas"));
}

TEST(InformationBubble, ScreensWithTheInformationBubbleAtScaleTwo)
{
    for (bool tall : { false, true }) {
        SCOPED_TRACE(tall ? "568" : "480");
        PinsSession session("main", 2, tall);
        ASSERT_TRUE(session.started());
        auto bubble = openInformation(session, "Achilles Tendon");
        ASSERT_TRUE(bubble);
        auto frame = bubble->bubbleView()->frame();
        // Off the screen's edges by the title bubble's margin.
        EXPECT_GE(frame.origin.x, 2);
        EXPECT_LE(frame.origin.x + frame.size.width, 318);
        EXPECT_GE(frame.origin.y, 0);
        EXPECT_TRUE(session.host().writePNG(session.outputFile(std::string("pins-information-bubble-") + (tall ? "568" : "480") + ".png")));
        tapTab(session, *bubble, CNBubbleController::kMediaTab);
        EXPECT_TRUE(session.host().writePNG(session.outputFile(std::string("pins-information-media-") + (tall ? "568" : "480") + ".png")));
    }
}

// Closing: a tap on the picture closes both bubbles (and does nothing else);
// the info button opens and closes the information bubble alone, but never
// drops an unsaved note.
TEST(InformationBubble, ATapOnThePictureOrOnTheInfoButtonClosesIt)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto pins = Pins::center();
    auto main = session.controller();
    EXPECT_FALSE(main->hideAll()) << "nothing open, nothing closed";

    auto bubble = openInformation(session, "Aorta");
    ASSERT_TRUE(bubble);
    // A pin near the right edge: the bubble keeps off it.
    EXPECT_LE(CGRectGetMaxX(bubble->bubbleView()->frame()), 318);
    auto info = pins->infoButtonOfHint();
    tapView(session, *info);
    EXPECT_EQ(bubble->bubbleView()->alpha(), 0) << "the info button closes what it opened";
    EXPECT_EQ(pins->pinHint()->alpha(), 1) << "the title bubble stays";
    EXPECT_FALSE(main->hideAll()) << "a faded bubble is not closed again";
    tapView(session, *info);
    EXPECT_EQ(bubble->bubbleView()->alpha(), 1) << "and opens it again";

    tapTab(session, *bubble, CNBubbleController::kNoteTab);
    bubble->noteTextView()->setText("Unsaved words");
    tapView(session, *info);
    EXPECT_EQ(bubble->bubbleView()->alpha(), 1);
    ASSERT_TRUE(bubble->alert());
    EXPECT_EQ(bubble->alert()->message(), "Do you really want to disregard changes?");
    bubble->alert()->tapButtonAtIndex(1);
    session.host().advance(0.5);
    bubble->noteTextView()->setText("");

    auto spot = bareSpotOfPicture(session);
    ASSERT_TRUE(spot);
    auto viewBefore = Logic::center()->currentExactView();
    session.host().tap(*spot);
    // At the touch itself, not with the single tap's late close (0.45 s on).
    session.host().advance(0.1);
    EXPECT_EQ(bubble->bubbleView()->alpha(), 0);
    session.host().advance(0.5);
    EXPECT_EQ(pins->pinHint()->alpha(), 0);
    EXPECT_FALSE(pins->lastPinSelected());
    EXPECT_EQ(Logic::center()->currentExactView(), viewBefore) << "the closing tap turns nothing";
}

// "***" in a media item's text stands for a line break.
TEST(InformationBubble, MediaRowsBreakTheirTextWhereTheContentMarksIt)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto bubble = openInformation(session, "Aorta");
    ASSERT_TRUE(bubble);
    std::vector<std::string> texts;
    for (const auto& row : bubble->animationsContainer()->subviews())
        for (const auto& view : row->subviews())
            if (auto label = std::dynamic_pointer_cast<UILabel>(view))
                texts.push_back(label->text());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "One picture\nwith a drawer"), texts.end());
    for (const auto& text : texts)
        EXPECT_EQ(text.find("***"), std::string::npos) << text;
}

// A media row shows the preview picture its item names, at the row's left;
// a name that climbs out of the bundle shows nothing, like a missing one.
TEST(InformationBubble, MediaRowsShowTheirPreviewPicturesFromTheBundleOnly)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto item = Store::instance()->pinAnimationsDictionary().objectForKey("101");
    ASSERT_TRUE(item);
    auto previewOf = [&](CNBubbleController& bubble) -> UIImageView* {
        for (const auto& row : bubble.animationsContainer()->subviews())
            if (auto* button = dynamic_cast<UIButton*>(row.get()); button && button->titleForState(CNBubbleController::kHiddenIdState) == "101")
                for (const auto& view : row->subviews())
                    if (auto* picture = dynamic_cast<UIImageView*>(view.get()); picture && picture->frame().origin.x == 8)
                        return picture;
        return nullptr;
    };
    auto bubble = openInformation(session, "Aorta");
    ASSERT_TRUE(bubble);
    tapTab(session, *bubble, CNBubbleController::kMediaTab);
    auto* preview = previewOf(*bubble);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->image());
    EXPECT_EQ(preview->image()->size().width, 80);
    EXPECT_EQ(preview->frame().size.width, 55 - 16) << "a square picture is 55 wide less the margins";
    EXPECT_TRUE(session.host().writePNG(session.outputFile("pins-information-media-previews-480.png")));

    TemporaryFolder outside("preview");
    const std::string bundled = NSBundle::mainBundle().resourcePath() + "/media/m101_preview.png";
    std::filesystem::copy_file(bundled, outside.file("escaped.png"));
    const std::string escaping = nameClimbingOutOfTheBundleTo(outside.file("escaped.png"));
    ASSERT_TRUE(std::filesystem::exists(NSBundle::mainBundle().resourcePath() + "/" + escaping));
    item->dattributes().set("preview_filename", escaping);
    Pins::center()->hideBubbleOfPin();
    session.host().advance(0.5);
    bubble = openInformation(session, "Aorta");
    ASSERT_TRUE(bubble);
    tapTab(session, *bubble, CNBubbleController::kMediaTab);
    EXPECT_FALSE(previewOf(*bubble));
}

// A media item chosen in the index for a pin: the title bubble holds a
// spinner, the information bubble opens on the Media tab, the item's row is
// highlighted with its own spinner while the other rows dim, then the pop-up
// opens and the row is let go.
TEST(InformationBubble, AWaitingPopUpLeadsThroughItsHighlightedRow)
{
    PinsSession session("main", 2);
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto item = Store::instance()->pinAnimationsDictionary().objectForKey("102");
    ASSERT_TRUE(item);
    main->selectMovieFromIndex(item);
    ASSERT_EQ(main->needShowAnimationPopUpID(), std::optional<std::string>("102"));

    auto pins = Pins::center();
    EXPECT_TRUE(session.runUntil([&] { return pins->pinHint() && pins->pinHint()->viewWithTag(Pins::kPinHintSpinnerTag); }, 10))
        << "the title bubble shows that something is on its way";
    std::shared_ptr<UIButton> row;
    ASSERT_TRUE(session.runUntil([&] {
        auto bubble = pins->pinInfoBubble();
        row = bubble ? bubble->animationSelected() : nullptr;
        return row && bubble->bubbleView()->alpha() == 1;
    }, 10));
    auto bubble = pins->pinInfoBubble();
    EXPECT_EQ(bubble->activeTab(), CNBubbleController::kMediaTab);
    EXPECT_EQ(row->titleForState(CNBubbleController::kHiddenIdState), "102");
    session.host().advance(0.7);
    UIView* spinner = nullptr;
    for (const auto& view : row->subviews())
        if (view->tag() == CNBubbleController::kRowSpinnerTag)
            spinner = view.get();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->alpha(), 1);
    for (const auto& other : bubble->animationsContainer()->subviews())
        if (other != row) {
            EXPECT_EQ(other->alpha(), 0.5);
        }
    EXPECT_TRUE(session.host().writePNG(session.outputFile("pins-information-waiting-row-480.png")));
    EXPECT_FALSE(main->animaitonPopUp()) << "the pop-up waits for the row";

    ASSERT_TRUE(session.runUntil([&] { return main->animaitonPopUp() != nullptr; }, 5));
    EXPECT_FALSE(bubble->animationSelected());
    for (const auto& view : row->subviews())
        EXPECT_NE(view->tag(), CNBubbleController::kRowSpinnerTag);
    session.host().advance(1);
    EXPECT_FALSE(main->needShowAnimationPopUpID());
}

// The note is written the way a person writes it: a finger on the note field,
// the keys, Save. The field stays on screen above the keyboard while it takes
// the typing, and the note is there after a restart.
TEST(InformationBubble, ATappedNoteTakesTheTypingAboveTheKeyboardAndOutlivesARestart)
{
    std::unique_ptr<TemporaryFolder> afterRestart;
    {
        PinsSession session("main");
        ASSERT_TRUE(session.started());
        auto bubble = openInformation(session, "Atlas");
        ASSERT_TRUE(bubble);
        tapTab(session, *bubble, CNBubbleController::kNoteTab);
        auto note = bubble->noteTextView();
        ASSERT_FALSE(bubble->helpAddNoteLabel()->isHidden());
        tapView(session, *bubble->helpAddNoteLabel());

        EXPECT_EQ(bubble->bubbleView()->alpha(), 1) << "the bubble stays open";
        EXPECT_TRUE(note->isFirstResponder());
        EXPECT_TRUE(UIKeyboard::isVisible());
        EXPECT_EQ(Pins::center()->pinHint()->alpha(), 1) << "the tap opened no other pin";
        CGRect field = note->convertRectToView(note->bounds(), nullptr);
        EXPECT_LE(CGRectGetMaxY(field), session.host().screenSize().height - UIKeyboard::kHeight) << "the field shows above the keyboard";
        EXPECT_GE(field.origin.y, 0);

        session.host().type("First vertebra");
        EXPECT_EQ(note->text(), "First vertebra");
        EXPECT_TRUE(session.host().writePNG(session.outputFile("pins-information-note-typing-480.png")));
        tapView(session, *bubble->saveNoteButton());
        EXPECT_FALSE(note->isFirstResponder());
        EXPECT_EQ(bubble->bubbleView()->alpha(), 0);
        afterRestart = std::make_unique<TemporaryFolder>("pins-home");
        std::filesystem::copy(session.home().path(), afterRestart->path(), std::filesystem::copy_options::recursive);
    }
    PinsSession restarted("main", afterRestart->path());
    ASSERT_TRUE(restarted.started());
    auto bubble = openInformation(restarted, "Atlas");
    ASSERT_TRUE(bubble);
    tapTab(restarted, *bubble, CNBubbleController::kNoteTab);
    EXPECT_EQ(bubble->noteTextView()->text(), "First vertebra");
}
