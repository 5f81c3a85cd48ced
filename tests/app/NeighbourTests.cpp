// The edge buttons to neighbouring parts: the geometric choice on its own
// (a table of placements), and on the main screen of the reduced demo bundle
// the buttons of the middle part and of a region, a zoom across, and the
// move from the mirrored thigh back to the pelvis.

#include "MainScreenSession.h"
#include "PartPictures.h"
#include "SamePicture.h"

#include "app/MainViewController_Pad.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/XMLNode.h"
#include "engine/CUIDragButton.h"
#include "engine/CUIImageView.h"
#include "engine/MainTransitionView.h"
#include "engine/NeighbourSlots.h"
#include "engine/TransitionCenter.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The parent is the one thing that marks a part as sibling or stranger in these tests, since all
// the parts share the same key.
std::shared_ptr<XMLNode> partIn(const std::shared_ptr<XMLNode>& container)
{
    auto part = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("part"));
    part->setParent(container);
    return part;
}

// Each call gives a separate container with the same key, so two of them differ only as objects.
// The displacement test relies on that to tell its own container from the other.
std::shared_ptr<XMLNode> partsElement()
{
    return alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("parts"));
}

// One row of the placement table. `expectedSlot` is compared with the slot indexes 0 to 3, so -1
// matches none of them and demands that the candidate appear nowhere.
struct PlacementCase {
    const char* name;
    CGRect candidate;
    int expectedSlot; // -1: none
};

}

TEST(NeighbourSlots, EachCandidateTakesTheSlotOfItsSideOrNone)
{
    // The part on screen: 100 x 100 at (100, 100).
    const CGRect subject { { 100, 100 }, { 100, 100 } };
    // The subject spans 100 to 200 both ways. The fifth candidate starts above it but spans 300 to
    // 360 across, so only the vertical ranges (60 to 120 against 100 to 200) overlap and it goes
    // to the right. The two distance rows leave edge gaps of 1000 and 840 points, or 1080 and 920
    // between centres, so the table does not settle which of these the limit measures.
    const PlacementCase cases[] = {
        { "above, overlapping across", { { 110, 0 }, { 80, 60 } }, NeighbourTop },
        { "below, overlapping across", { { 90, 260 }, { 120, 60 } }, NeighbourBottom },
        { "left, overlapping along", { { 0, 120 }, { 60, 60 } }, NeighbourLeft },
        { "right, overlapping along", { { 260, 90 }, { 60, 120 } }, NeighbourRight },
        { "above but not overlapping across: a side", { { 300, 60 }, { 60, 60 } }, NeighbourRight },
        { "overlapping neither way", { { 300, 300 }, { 40, 40 } }, -1 },
        { "more than 1000 points away", { { 110, 1200 }, { 80, 60 } }, -1 },
        { "just within 1000 points", { { 110, 1040 }, { 80, 60 } }, NeighbourBottom },
    };
    auto container = partsElement();
    for (auto& c : cases) {
        // Fresh slots for each row, since a candidate left from the row before would compete with
        // the new one.
        NeighbourSlots slots {};
        auto candidate = partIn(container);
        placeNeighbourCandidates(slots, subject, container, { { candidate, c.candidate } });
        // Checks all four slots both ways: the candidate must be in the expected one and must not
        // have taken a second.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(slots[i].part == candidate, i == c.expectedSlot) << c.name << ", slot " << i;
    }
}

TEST(NeighbourSlots, APartOfTheSameContainerDisplacesAnotherButNeverTheReverse)
{
    const CGRect subject { { 100, 100 }, { 100, 100 } };
    // Both rectangles lie straight above the subject and compete for the top slot. `far` ends at y
    // 40, leaving a gap of 60, and `near` ends at y 60, leaving 40.
    const CGRect far { { 100, -60 }, { 100, 100 } };
    const CGRect near { { 100, -40 }, { 100, 100 } };
    auto own = partsElement();
    auto other = partsElement();
    auto sibling = partIn(own);
    auto stranger = partIn(other);

    NeighbourSlots slots {};
    // Candidates are listed with the one to be displaced first. Here the later sibling is also the
    // nearer, so this shows that it can replace a stranger, not that it would do so from further
    // away.
    placeNeighbourCandidates(slots, subject, own, { { stranger, far }, { sibling, near } });
    EXPECT_EQ(slots[NeighbourTop].part, sibling);

    slots = {};
    // The stranger is nearer by 20 points and still loses, so sharing the container outranks
    // distance.
    placeNeighbourCandidates(slots, subject, own, { { sibling, far }, { stranger, near } });
    EXPECT_EQ(slots[NeighbourTop].part, sibling) << "a stranger never displaces the part's sibling";

    slots = {};
    auto another = partIn(other);
    placeNeighbourCandidates(slots, subject, own, { { stranger, far }, { another, near } });
    EXPECT_EQ(slots[NeighbourTop].part, another) << "between strangers the nearer wins";
}

namespace {

// Values copied from a button, so they can be compared after the buttons themselves have changed.
// `title` may carry the " - i" mark of a mirrored part, while `visibleTitle` is the wording on
// screen.
struct ShownButton {
    std::string title;
    std::string visibleTitle;
    int buttonType;
};

std::map<long, ShownButton> shownNeighbours()
{
    // Keyed by tag: 1 is the button upward, 2 the one downward, 3 and 4 the sides. Buttons that
    // are hidden or have no superview are left out, so the map's size counts the directions on
    // offer. Two shown buttons with the same tag would count once.
    std::map<long, ShownButton> shown;
    for (auto& button : *TransitionCenter::instance()->neighboringParts()) {
        auto drag = std::dynamic_pointer_cast<CUIDragButton>(button);
        if (drag && !drag->isHidden() && drag->superview())
            shown[drag->tag()] = { drag->title(), drag->visibleTitle(), drag->buttonType() };
    }
    return shown;
}

class NeighbourScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in `SetUp` makes GoogleTest skip the test body, so no test runs with
        // `main` still null.
        ASSERT_TRUE(session.started());
        main = session.controller();
    }

    void goTo(const std::string& header)
    {
        main->mainView()->goToPart(header);
        // The header alone is not enough: the session must also be idle and no part still needed.
        // On a timeout the assertion leaves only this helper, and the calling test goes on with
        // its own checks.
        ASSERT_TRUE(session.runUntil([&] { return currentHeader() == header && session.idle() && !main->needPart(); }, 30)) << "stopped at " << currentHeader();
        session.host().advance(1.5);
    }

    MainScreenSession session { "main", 2 };
    std::shared_ptr<MainViewController_Pad> main;
};

}

TEST_F(NeighbourScreenTest, TheMiddlePartLeadsUpDownAndToTheArmOnBothSides)
{
    goTo("Trunk");
    auto shown = shownNeighbours();
    // Checked before the lookups by tag, because `shown[1]` on a missing tag would quietly insert
    // an empty entry.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].title, "Head & Neck");
    EXPECT_EQ(shown[1].buttonType, 0);
    EXPECT_EQ(shown[2].title, "Pelvis & Legs");
    EXPECT_EQ(shown[2].buttonType, 2);
    // Both sides reach the arm: one of them its mirrored twin.
    std::set<std::string> sideTitles { shown[3].title, shown[4].title };
    EXPECT_EQ(sideTitles, (std::set<std::string> { "Arm & Shoulder", "Arm & Shoulder - i" }));
    for (long tag : { 3L, 4L }) {
        // "Arm & Shoulder - i" must read "Arm & Shoulder (Right)" on screen, and the plain title
        // "Arm & Shoulder (Left)".
        bool twin = shown[tag].title.ends_with(" - i");
        EXPECT_EQ(shown[tag].visibleTitle, std::string("Arm & Shoulder") + (twin ? " (Right)" : " (Left)")) << tag;
    }

    // Every title shows whole along its button, the longest ones shrunk.
    for (auto& shownButton : *TransitionCenter::instance()->neighboringParts()) {
        auto button = std::dynamic_pointer_cast<CUIDragButton>(shownButton);
        ASSERT_TRUE(button);
        // The size the button settled on must be at least 8 points, and the text measured at that
        // size must fit the button's length.
        CGFloat size = button->titleFontSize();
        EXPECT_GE(size, 8) << button->visibleTitle();
        EXPECT_LE(sizeWithFont(button->visibleTitle(), UIFont::systemFontOfSize(size)).width, button->titleLength()) << button->visibleTitle() << " at " << size;
    }

    // The buttons fade in and then pulse between 1 and 0.5.
    auto top = TransitionCenter::instance()->neighboringParts()->front();
    EXPECT_TRUE(TransitionCenter::instance()->animationNParts());
    EXPECT_TRUE(session.host().writePNG(session.outputFile("neighbours-trunk.png")));

    // The pen stops the pulse: every button rests at half opacity.
    TransitionCenter::instance()->enableDragButtons(false);
    session.host().advance(1.5);
    for (auto& button : *TransitionCenter::instance()->neighboringParts())
        EXPECT_EQ(button->alpha(), 0.5);
    // The centre is a shared instance, so the test undoes its change before it ends.
    TransitionCenter::instance()->enableDragButtons(true);
}

TEST_F(NeighbourScreenTest, ARegionLeadsOnlyToTheMiddlePart)
{
    goTo("Arm & Shoulder");
    auto shown = shownNeighbours();
    // With up and down ruled out and one button left, "Trunk" must be on a side. The last check
    // reads the first entry, so it does not matter whether its tag is 3 or 4.
    EXPECT_FALSE(shown.contains(1));
    EXPECT_FALSE(shown.contains(2));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.begin()->second.visibleTitle, "Trunk");
}

TEST_F(NeighbourScreenTest, ATapOnANeighbourZoomsAcrossToItsPicture)
{
    goTo("Trunk");
    std::shared_ptr<CUIDragButton> bottom;
    for (auto& button : *TransitionCenter::instance()->neighboringParts()) {
        if (button->tag() == 2)
            bottom = std::dynamic_pointer_cast<CUIDragButton>(button);
    }
    ASSERT_TRUE(bottom);
    // The point is given in the button's own coordinates and converted to the window's for the
    // tap.
    session.host().tap(session.windowPoint(*bottom, { 90, 15 }));
    session.host().advance(0.3);
    // The header must name the new part within 0.3 s of the tap. The picture and the breadcrumb
    // are checked only once the session is idle.
    EXPECT_EQ(currentHeader(), "Pelvis & Legs");
    EXPECT_TRUE(session.host().writePNG(session.outputFile("neighbours-zoom-across.png")));
    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 20));
    EXPECT_TRUE(session.host().writePNG(session.outputFile("neighbours-after-zoom.png")));
    auto shownSystem = main->layers()->back()->system();
    // Both pointers are dereferenced just below, so a missing one has to stop the test here.
    ASSERT_TRUE(shownSystem && shownSystem->parent());
    EXPECT_EQ(shownSystem->parent()->header().value_or(""), "Pelvis & Legs");
    EXPECT_TRUE(main->layers()->back()->image());
    EXPECT_EQ(main->cNavigationBar()->lastItem()->title(), "Pelvis & Legs");
    session.host().advance(1.5);
    auto shown = shownNeighbours();
    ASSERT_EQ(shown.size(), 1u) << "a region leads only to the middle part";
    EXPECT_EQ(shown.begin()->second.visibleTitle, "Trunk");
}

namespace {

// The move to the "Pelvis" neighbour from the Upper Leg, entered through its
// own hit area or its mirrored twin's and turned to a main view: where the
// new picture starts, the position and mirror mode the move sets, and what
// the picture shows once the move has ended.
struct AcrossToPelvis {
    CGPoint start {};
    int step { -1 };
    bool mirrored { true };
    UIImageRef picture;
};

// Each call runs its own session, so the two journeys compared below do not build on each other.
// Checks here are `EXPECT_` with explicit returns, because GoogleTest's `ASSERT_` macros work only
// in functions that return void.
AcrossToPelvis tapPelvisFromUpperLeg(const std::string& partButton, const char* view)
{
    AcrossToPelvis result;
    MainScreenSession session("main", 2);
    EXPECT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    auto center = TransitionCenter::instance();
    center->updateButtonsForEnterToPart(false);
    auto leg = center->partButton(partButton);
    EXPECT_TRUE(leg && leg->superview()) << partButton;
    if (!leg || !leg->superview())
        return result;
    // A view's centre is expressed in its superview's coordinates, so the conversion starts from
    // the superview and not from the hit area. The point is worked out once, so both taps land on
    // the same spot whatever the first one sets in motion.
    auto point = session.windowPoint(*leg->superview(), leg->center());
    host.tap(point);
    host.advance(0.05);
    host.tap(point);
    EXPECT_TRUE(session.runUntil([&] { return currentHeader() == "Upper Leg" && session.idle() && !main->needPart(); }, 30));
    EXPECT_EQ(main->isInverse(), partButton.ends_with(" - i"));
    main->changeViewOn(view);
    // Waits for the requested view itself to be selected as well as for rest, since an idle
    // session could still be showing the view before it.
    EXPECT_TRUE(session.runUntil([&] { return session.idle() && main->inMainView() && Logic::center()->selectedView() == view; }, 30));
    host.advance(1.5);

    std::shared_ptr<CUIDragButton> pelvis;
    for (auto& button : *center->neighboringParts()) {
        auto drag = std::dynamic_pointer_cast<CUIDragButton>(button);
        // Matches the wording on screen, so the button is found whatever tag it has.
        if (drag && drag->visibleTitle() == "Pelvis" && !drag->isHidden())
            pelvis = drag;
    }
    EXPECT_TRUE(pelvis) << "no Pelvis neighbour at " << view;
    if (!pelvis)
        return result;
    auto size = pelvis->frame().size;
    host.tap(session.windowPoint(*pelvis, { size.width / 2, size.height / 2 }));
    EXPECT_EQ(currentHeader(), "Pelvis");
    // The clock has not moved: the new picture stands where its move begins.
    auto frame = main->layers()->front()->presentationFrame();
    result.start = { frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2 };
    // Read before the clock moves again, so step and mirror mode are those the tap itself set.
    result.step = globalIndex;
    result.mirrored = main->isInverse();
    EXPECT_TRUE(session.runUntil([&] { return session.idle(); }, 20));
    // Part and view are both in the name, so the two runs write separate pictures.
    EXPECT_TRUE(host.writePNG(session.outputFile("pelvis-from-" + partButton + "-" + view + ".png")));
    // The incoming picture was read from the front of the layers at the start of the move. Once
    // the move has ended, the picture shown is taken from the back.
    result.picture = main->layers()->back()->image();
    return result;
}

}

TEST(NeighbourMoves, FromTheMirroredUpperLegThePelvisGrowsOutOfItsPlainPlace)
{
    // The mirrored thigh at Lateral is the plain one at Medial: the move
    // back to the pelvis turns the position there, shows the plain picture
    // and starts from the plain place, moved by the step's correction.
    auto mirrored = tapPelvisFromUpperLeg("Upper Leg - i", "Lateral");
    auto plain = tapPelvisFromUpperLeg("Upper Leg", "Medial");
    auto medial = UIImage::imageWithContentsOfFile(NSBundle::mainBundle().resourcePath() + "/parts/Pelvis/Medial.png");

    EXPECT_EQ(mirrored.step, 27);
    EXPECT_FALSE(mirrored.mirrored);
    EXPECT_TRUE(samePicture(mirrored.picture, medial)) << "the plain Medial picture, not a mirrored Lateral one";

    EXPECT_EQ(plain.step, 27);
    EXPECT_FALSE(plain.mirrored);
    EXPECT_TRUE(samePicture(plain.picture, medial));

    // The step's correction is 13 points to the left and nothing vertically: if the plain run
    // starts at x 400, the mirrored one must start at 387.
    EXPECT_NEAR(mirrored.start.x, plain.start.x - 13, 0.01);
    EXPECT_NEAR(mirrored.start.y, plain.start.y, 0.01);
}
