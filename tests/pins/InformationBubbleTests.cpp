// The information bubble of a built-in pin: opened from the title bubble's
// info button, with its tabs, spoken names, media rows and the user's note.
// On the main screen of the reduced demo bundle, virtual clock.

#include "PinsSession.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "pins/CNBubbleController.h"
#include "pins/CNBubbleView.h"
#include "pins/Pins.h"
#include "platform/foundation/PropertyList.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"

#include <gtest/gtest.h>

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
        EXPECT_GE(frame.origin.x, 0);
        EXPECT_LE(frame.origin.x + frame.size.width, 320);
        EXPECT_GE(frame.origin.y, 0);
        EXPECT_TRUE(session.host().writePNG(session.outputFile(std::string("pins-information-bubble-") + (tall ? "568" : "480") + ".png")));
        tapTab(session, *bubble, CNBubbleController::kMediaTab);
        EXPECT_TRUE(session.host().writePNG(session.outputFile(std::string("pins-information-media-") + (tall ? "568" : "480") + ".png")));
    }
}
