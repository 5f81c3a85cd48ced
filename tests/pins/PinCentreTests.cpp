// The built-in pins of the view on screen and their title bubble, on the main
// screen of the reduced demo bundle, on the virtual clock.

#include "support/BundleCopy.h"
#include "PinsSession.h"
#include "ToolMenuDriver.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/utils/Utils.h"
#include "pins/Pins.h"
#include "pins/UIPin.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The demo content's pins on the Anterior view of "Body": content point and title.
struct ContentPin {
    // These are content units, not screen points; expectedCentre scales them before comparing with
    // a button's centre.
    double x, y;
    const char* title;
};
// The list must name all the pins of the view, because the first test compares its size with the
// number of pins made. Its order is free, since pins are looked up by title.
const std::vector<ContentPin> kAnteriorPins {
    { 110, 150, "Acromion" }, { 220, 150, "Adductor Longus" }, { 330, 150, "Anconeus" }, { 110, 270, "Atlas" },
    { 220, 270, "Axis" }, { 330, 270, "Aorta" }, { 110, 390, "Achilles Tendon" }, { 220, 390, "Deltoid" },
};

// The pin picture is 31 x 41 and the button three quarters of it, laid from
// the corner that centres the whole picture: its centre sits w/8, h/8 up-left.
CGPoint expectedCentre(const ContentPin& pin, bool inverse)
{
    // The corner lies w/2 left of the point and the button's centre 3w/8 right of the corner,
    // which leaves w/8. The picture is also shifted by 8 right and 10 up, so at a scale of 1 the
    // point (110, 150) gives 110 + 8 - 3.875 = 114.125 and 150 - 10 - 5.125 = 134.875.
    const double x = pin.x * screenGeometry.contentScaleX + 8 - 31.0 / 8;
    const double y = pin.y * screenGeometry.contentScaleY - 10 - 41.0 / 8;
    // The mirroring is applied after the shift and leaves y alone. With a view width of 320, x =
    // 114.125 becomes 320 - 114.125 + 4 = 209.875.
    return CGPointMake(inverse ? screenGeometry.viewWidth - x + 4 : x, y);
}

// Finds a pin by the title its button carries. It searches the first list, where displayPins puts
// the pins, and gives null when there is no list or no match, so callers assert the result before
// using it.
std::shared_ptr<UIButton> pinTitled(const std::string& title)
{
    auto& layers = Pins::center()->flagsLayers();
    if (layers.empty())
        return nullptr;
    for (const auto& pin : layers[0])
        if (pin->titleForState(UIControlStateNormal) == title)
            return pin;
    return nullptr;
}

// Needs a bubble to exist already, as the pointer is not checked. The frame is in the coordinates
// of the bubble's superview.
CGRect bubbleFrame() { return Pins::center()->pinHint()->frame(); }

} // namespace

TEST(PinCentre, PinsOfTheViewSitAtTheirPlacesOnBothScreensAndMirrorInInverseViews)
{
    struct Case {
        const char* name;
        bool tall;
        bool inverse;
    };
    // Screen height and mirroring are varied independently, so a placing error that shows up in
    // one combination is named by its trace.
    for (const auto& c : { Case { "short", false, false }, Case { "short inverse", false, true }, Case { "tall", true, false },
             Case { "tall inverse", true, true } }) {
        SCOPED_TRACE(c.name);
        PinsSession session("main", 1, c.tall);
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        // The direction is set before the pins are laid, so their first placing is already the
        // mirrored one.
        main->setInverse(c.inverse);
        main->displayPins();

        auto& layers = Pins::center()->flagsLayers();
        ASSERT_EQ(layers.size(), 1u);
        // The loop below looks for known titles and would not notice a surplus pin; the count
        // does.
        ASSERT_EQ(layers[0].size(), kAnteriorPins.size());
        for (const auto& expected : kAnteriorPins) {
            SCOPED_TRACE(expected.title);
            // The lists hand out plain buttons, and the cast is needed to reach oldCenter.
            auto pin = std::dynamic_pointer_cast<UIPin>(pinTitled(expected.title));
            ASSERT_TRUE(pin);
            auto want = expectedCentre(expected, c.inverse);
            EXPECT_NEAR(pin->center().x, want.x, 1e-3);
            EXPECT_NEAR(pin->center().y, want.y, 1e-3);
            // Three quarters of 31 is 23.25 points, the button's width rather than the picture's.
            EXPECT_NEAR(pin->frame().size.width, 0.75 * 31, 1e-3);
            EXPECT_EQ(pin->oldCenter(), pin->center());
            EXPECT_EQ(pin->tag(), Pins::kPinButtonTag);
            EXPECT_FALSE(pin->isHidden());
            EXPECT_EQ(pin->superview(), main->mainViewInScrollView().get());
            // The carried title takes no room: the picture stays centred on the button.
            pin->layoutIfNeeded();
            auto picture = pin->imageView()->frame();
            EXPECT_NEAR(CGRectGetMidX(picture), pin->bounds().size.width / 2, 0.5);
        }

        main->hidePins();
        // Hiding empties the list but keeps the list itself, so the reference taken above can
        // still be indexed.
        EXPECT_TRUE(layers[0].empty());
        EXPECT_FALSE(main->isDisplayPins());
    }
}

TEST(PinCentre, APartChangeStartsOnePinListPerShownSystem)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    ToolMenuDriver driver(session);
    // Both parts are visited in one session, so the second change starts from a part that was
    // itself reached by a change.
    for (const char* part : { "Head & Neck - L2", "Trunk" }) {
        SCOPED_TRACE(part);
        // Pins have to be on screen before the change, or the check for leftovers would pass with
        // nothing to remove.
        main->displayPins();
        driver.goTo(part);
        auto& layers = Pins::center()->flagsLayers();
        // Counted after the move, because the number of systems belongs to the part now shown.
        const auto systems = MainManager::center()->getSystemsForDisplay().size();
        ASSERT_EQ(layers.size(), systems);
        EXPECT_EQ(layers.size(), main->layers()->size());
        for (const auto& list : layers)
            EXPECT_TRUE(list.empty());
        EXPECT_FALSE(main->mainViewInScrollView()->viewWithTag(Pins::kPinButtonTag)) << "no pin of the old part left behind";
        // The pins of the new view all go to the first list.
        main->displayPins();
        EXPECT_EQ(layers.size(), systems);
        for (size_t i = 1; i < layers.size(); ++i)
            EXPECT_TRUE(layers[i].empty());
        // Puts the pins away so that the next round starts by displaying them afresh.
        main->hidePins();
    }
}

TEST(PinCentre, PinCoordinatesAreReadAsTheContentsOtherNumbers)
{
    // A sign counts, a fraction is cut off, and a number past the range stops
    // at its end: none of them ends the program.
    struct Case {
        const char* title;
        const char* from;
        const char* to;
        double x, y;
    };
    // The id is part of the searched text because x alone is ambiguous: points 1 and 4 both have
    // x="110". The expected values are those of a 32-bit signed integer: 120.9 becomes 120, and
    // the two eleven-digit numbers stop at 2147483647 and -2147483648.
    const Case cases[] {
        { "Acromion", "<point infoid=\"1\" x=\"110\"", "<point infoid=\"1\" x=\"-40\"", -40, 150 },
        { "Adductor Longus", "<point infoid=\"2\" x=\"220\"", "<point infoid=\"2\" x=\"99999999999\"", 2147483647.0, 150 },
        { "Anconeus", "<point infoid=\"3\" x=\"330\"", "<point infoid=\"3\" x=\"120.9\"", 120, 150 },
        { "Atlas", "<point infoid=\"4\" x=\"110\"", "<point infoid=\"4\" x=\"-99999999999\"", -2147483648.0, 270 },
    };
    BundleCopy bundle;
    // The edits pile up in one copy and are all made before the session opens it, so a single
    // start covers the four cases.
    for (const auto& c : cases)
        ASSERT_TRUE(bundle.rewriteContent(c.from, c.to)) << c.title;
    PinsSession session(bundle.path(), 2);
    ASSERT_TRUE(session.started());
    session.controller()->displayPins();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto pin = pinTitled(c.title);
        ASSERT_TRUE(pin);
        auto want = expectedCentre({ c.x, c.y, c.title }, false);
        // The tolerance grows with the coordinate, since an absolute thousandth is too strict for
        // huge values: about 0.04 at -40, 0.12 at 120 and some 2.1 million at the range's end. The
        // floor of 1 keeps it from shrinking to nothing near zero.
        EXPECT_NEAR(pin->center().x, want.x, 1e-3 * std::max(1.0, std::abs(c.x)));
        EXPECT_NEAR(pin->center().y, want.y, 1e-3);
    }
    EXPECT_TRUE(session.host().writePNG(session.outputFile("pins-numbers-read-as-content.png")));
}

TEST(PinCentre, APinSwitchedOffInTheSettingsIsNotMade)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto store = Store::instance();
    auto system = MainManager::center()->currentPart()->getHeader().value_or("");
    // The state is filed under the header of the current part and must be set before displayPins,
    // which decides then which pins to make.
    store->setState(false, "Atlas", system);
    session.controller()->displayPins();
    EXPECT_FALSE(pinTitled("Atlas"));
    // A neighbour left on shows that the pins were made at all, so the missing one is not missing
    // for another reason.
    EXPECT_TRUE(pinTitled("Axis"));
}

TEST(PinCentre, ATapOnAPinOpensItsTitleBubbleWithEnglishAndLatinTitles)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->displayPins();
    auto pin = pinTitled("Adductor Longus");
    ASSERT_TRUE(pin);
    int hidden = 0;
    // The block counts into a local variable by reference, so the token is kept and the observer
    // removed at the end of the test.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName("nHideBubbleView", nullptr,
        [&](const NSNotification&) { ++hidden; });

    // The middle is given in the pin's own coordinates and converted to the window's, where the
    // host delivers taps. The clock is then advanced so that the bubble's fade can finish before
    // its alpha is read.
    session.host().tap(session.windowPoint(*pin, CGPointMake(pin->bounds().size.width / 2, pin->bounds().size.height / 2)));
    session.host().advance(0.4);

    auto pins = Pins::center();
    ASSERT_TRUE(pins->pinHint());
    EXPECT_EQ(pins->lastPinSelected(), pin);
    EXPECT_EQ(pins->pinHint()->alpha(), 1);
    EXPECT_EQ(pins->pinHint()->superview(), main->rightDetailView().get());
    EXPECT_EQ(pins->titleLabelPinEditable()->text(), "Adductor Longus");
    // The title sits in a text field, but for a built-in pin it must not accept typing.
    EXPECT_FALSE(pins->titleLabelPinEditable()->isEnabled());
    EXPECT_EQ(pins->titleLabelLatinPin()->text(), "(Musculus adductor longus)");
    EXPECT_EQ(pins->titleLabelLatinPin()->superview(), pins->pinHint().get());
    // The info button carries the whole description as its title, so the text can be read from
    // there.
    EXPECT_EQ(pins->infoButtonOfHint()->titleForState(UIControlStateNormal), "The Adductor Longus as seen on the demo model.");
    EXPECT_EQ(pins->infoButtonOfHint()->alpha(), 1);
    EXPECT_EQ(pins->infoButtonOfHint()->tag(), 0);
    // The pointer's tip stands above the pin: 9 right of and 26 above its centre.
    auto tip = pins->calculatePinPositionForBuuble(pin->center());
    // (Within a point: an odd width puts the centre on a half point, which is truncated.)
    EXPECT_NEAR(bubbleFrame().origin.x + pins->bubblePointerOffset(), std::trunc(tip.x), 1);
    // The tip is truncated before the 30 is taken off, so a tip at y = 108.9 puts the bubble's top
    // at 108 - 30 = 78.
    EXPECT_EQ(bubbleFrame().origin.y, std::trunc(tip.y) - 30);
    EXPECT_EQ(bubbleFrame().size.height, 52);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().objectForKey("selectedTitleInIndex").stringValue(), "Adductor Longus");

    pins->hideBubbleOfPin();
    session.host().advance(0.4);
    EXPECT_EQ(pins->pinHint()->alpha(), 0);
    EXPECT_EQ(pins->infoButtonOfHint()->alpha(), 0);
    // The count must be exactly one: hiding neither stays silent nor posts twice. The selected pin
    // and the stored title are cleared along with it.
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(pins->lastPinSelected());
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().objectForKey("selectedTitleInIndex").isNull());
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST(PinCentre, TheBubbleStaysOnTheScreenAndDropsTheLatinLineWhenThereIsNone)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto pins = Pins::center();
    auto main = session.controller();
    struct Case {
        const char* name;
        double pinX;
        std::string title, latin;
        double left, right, width; // expected frame; NAN where not checked
    };
    // Sixty wide letters ask for more room than the screen has, which forces the bubble to its
    // greatest width: 2 + 314 = 316.
    const std::string longTitle(60, 'M');
    for (const auto& c : { Case { "left edge", 0, "Acromion", "Acromion", 2, NAN, NAN },
             Case { "right edge", 300, "Acromion", "Acromion", NAN, 318, NAN },
             Case { "too wide", 160, longTitle, "", 2, 316, 314 },
             Case { "one-letter latin", 160, "Axis", "A", NAN, NAN, NAN } }) {
        SCOPED_TRACE(c.name);
        // The bubble is made directly, without a pin, so its anchor can be put at x positions
        // where the demo has none. The cases share one bubble, so a Latin line from an earlier
        // case must be gone when a later one has none.
        pins->createBubbleOfFlag(c.title, c.latin, "   ", CGPointMake(c.pinX, 200), false);
        session.host().advance(0.4);
        // Edges within a point: an odd width puts the centre on a half point,
        // and the truncated centre moves the bubble left by that half.
        auto frame = bubbleFrame();
        EXPECT_GE(frame.origin.x, 1);
        EXPECT_LE(frame.origin.x + frame.size.width, 318);
        // NAN compares equal to nothing, itself included, so an unchecked edge has to be skipped
        // with isnan.
        if (!std::isnan(c.left)) {
            EXPECT_NEAR(frame.origin.x, c.left, 1);
        }
        if (!std::isnan(c.right)) {
            EXPECT_NEAR(frame.origin.x + frame.size.width, c.right, 1);
        }
        if (!std::isnan(c.width)) {
            EXPECT_EQ(frame.size.width, c.width);
        }
        // A Latin title shorter than two characters counts as none: "A" is dropped just like the
        // empty string.
        const bool latinShown = c.latin.size() >= 2;
        EXPECT_EQ(pins->titleLabelLatinPin()->superview() == pins->pinHint().get(), latinShown);
        // The title line: 2 below the line top with a Latin line, 10 without.
        auto field = pins->titleLabelPinEditable()->convertRectToView(pins->titleLabelPinEditable()->bounds(), main->view().get());
        auto tip = pins->calculatePinPositionForBuuble(CGPointMake(c.pinX, 200));
        // With a tip at y = 174 the line top is 144, so the field starts at 146 above a Latin line
        // and at 154 alone.
        EXPECT_NEAR(field.origin.y, std::trunc(tip.y) - 30 + (latinShown ? 2 : 10), 1);
    }
}

TEST(PinCentre, LayingTheBubbleOutAgainAddsNoViews)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto pins = Pins::center();
    pins->createBubbleOfFlag("Acromion", "Acromion", "Described.", CGPointMake(100, 200), false);
    // The first layout sets the count to compare with. The calls after it shift the anchor by a
    // point at a time, from 100 to 104, so the layout has something to move.
    const auto once = pins->pinHint()->subviews().size();
    for (int i = 0; i < 5; ++i)
        pins->createBubbleOfFlag("Acromion", "Acromion", "Described.", CGPointMake(100 + i, 200), false);
    EXPECT_EQ(pins->pinHint()->subviews().size(), once);
}

TEST(PinCentre, ABubbleWithoutDescriptionHasNoInfoButton)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto pins = Pins::center();
    // A described bubble comes first so that the info button exists and is attached; the second
    // call then has something to take away.
    pins->createBubbleOfFlag("Acromion", "Acromion", "Described.", CGPointMake(100, 200), false);
    ASSERT_TRUE(pins->infoButtonOfHint());
    EXPECT_TRUE(pins->infoButtonOfHint()->superview());
    // Blanks alone count as no description. The button object survives and is merely taken out of
    // the bubble.
    pins->createBubbleOfFlag("Axis", "Axis", "  ", CGPointMake(100, 200), false);
    EXPECT_FALSE(pins->infoButtonOfHint()->superview());
}

TEST(PinCentre, ANoteFiledUnderThePinTitleMovesToItsIdAndMarksThePin)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto header = Logic::center()->shownPart()->getHeader().value_or("");
    auto& notes = Store::instance()->pinsNotes();
    // Notes are grouped by the part's header, and this one is keyed by title. Making the button
    // below is what moves it to the id.
    notes.set(header, Value(Dictionary { { "Atlas", Value(std::string("My note")) } }));

    auto marked = Pins::center()->makeButtonWithTitle("Atlas", CGPointMake(110, 270), false);
    // A pin without a note is the yardstick for the picture the marked one must differ from.
    auto plain = Pins::center()->makeButtonWithTitle("Axis", CGPointMake(220, 270), false);

    // The id is optional, so it is asserted before being used as a key.
    auto id = MainManager::center()->inodeByTitle("Atlas")->aID();
    ASSERT_TRUE(id);
    EXPECT_EQ(notes[header][*id].stringValue(), "My note");
    EXPECT_NE(marked->imageForState(UIControlStateNormal), plain->imageForState(UIControlStateNormal));
    EXPECT_TRUE(marked->isHidden());
}

TEST(PinCentre, ThePointerMovesToItsNewPlace)
{
    PinsSession session;
    ASSERT_TRUE(session.started());
    auto pins = Pins::center();
    pins->createBubbleOfFlag("Acromion", "Acromion", "Described.", CGPointMake(100, 200), false);
    pins->animateBubblePointerTo(20);
    // The offset changes at once, while the drawn path follows over the animation; that is why it
    // can be checked before the clock moves.
    EXPECT_EQ(pins->bubblePointerOffset(), 20);
    EXPECT_TRUE(pins->shapeLayer()->animationForKey("animatePath"));
    session.host().advance(0.2);
    // The expected outline is rebuilt from the bubble's own width and the new offset, so it holds
    // whatever width the title gave. The finished animation must also have left the layer.
    auto want = Utils::createBubblePathWithWidth(static_cast<int>(bubbleFrame().size.width), 20);
    EXPECT_TRUE(CGPathEqualToPath(pins->shapeLayer()->path(), want));
    EXPECT_TRUE(pins->shapeLayer()->animationKeys().empty());
}

TEST(PinCentre, ScreensWithPinsAndATitleBubbleAtScaleTwo)
{
    for (bool tall : { false, true }) {
        PinsSession session("main", 2, tall);
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        main->displayPins();
        auto pin = pinTitled("Achilles Tendon");
        ASSERT_TRUE(pin);
        auto wp = session.windowPoint(*pin, CGPointMake(pin->bounds().size.width / 2, pin->bounds().size.height / 2));
        session.host().tap(wp);
        session.host().advance(0.4);
        ASSERT_TRUE(Pins::center()->pinHint());
        // Asserted rather than expected, so no picture is written of a half-faded bubble.
        ASSERT_EQ(Pins::center()->pinHint()->alpha(), 1);
        auto frame = bubbleFrame();
        EXPECT_GE(frame.origin.x, 2);
        EXPECT_LE(frame.origin.x + frame.size.width, 318);
        EXPECT_TRUE(session.host().writePNG(session.outputFile(std::string("pins-title-bubble-") + (tall ? "568" : "480") + ".png")));
    }
}
