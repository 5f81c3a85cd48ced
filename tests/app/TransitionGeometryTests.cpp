// The transition geometry and the turn's rules on the main screen of the
// reduced demo bundle: mirrored positions, part buttons, the rules keyed to
// part names, the guards of the transitions and of the navigation.

#include "MainScreenSession.h"

#include "app/MainViewController_Pad.h"
#include "engine/CUIButton.h"
#include "engine/CUIImageView.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "engine/MainTransitionView.h"
#include "engine/MainTransitionViewDelegate.h"
#include "engine/TransitionCenter.h"
#include "content/XMLNode.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string currentHeader()
{
    auto part = MainManager::center()->currentPart();
    return part ? part->header().value_or("") : std::string();
}

CGPoint middle(CGRect r) { return { r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2 }; }

class Vetoing : public NSObject, public MainTransitionViewDelegate {
public:
    bool mainTransitionViewShouldGoToPart(MainTransitionView&, const std::string&) override
    {
        ++asked;
        return asked > refusals;
    }
    void mainTransitionViewWillEnterToPart(MainTransitionView&, const std::shared_ptr<XMLNode>&) override { }
    void mainTransitionViewWillBackToPart(MainTransitionView&, const std::shared_ptr<XMLNode>&) override { }
    void mainTransitionViewDidEnterToPart(MainTransitionView&, const std::shared_ptr<XMLNode>&) override { }
    int asked { 0 };
    int refusals { 0 };
};

}

TEST(TransitionGeometry, MirroredPositionsAndTheirRestore)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto center = TransitionCenter::instance();
    auto logic = Logic::center();

    struct Case {
        int from;
        int mirrored;
    };
    const Case lookUp[] = { { 9, 27 }, { 27, 9 }, { 0, 18 }, { 35, 19 }, { 5, 13 }, { 18, 0 }, { 19, 35 }, { 26, 28 } };
    for (auto& c : lookUp) {
        globalIndex = static_cast<int16_t>(c.from);
        logic->setSelectedView("Anterior");
        logic->updateCurrentView(globalIndex);
        auto view = logic->selectedView();
        center->inversePosition();
        EXPECT_EQ(globalIndex, c.mirrored) << c.from;
        center->backToPreviousPosition();
        EXPECT_EQ(globalIndex, c.from);
        EXPECT_EQ(logic->selectedView(), view);
    }
    const Case images[] = { { 0, 0 }, { 9, 27 }, { 18, 18 }, { 27, 9 }, { 4, 32 } };
    for (auto& c : images) {
        globalIndex = static_cast<int16_t>(c.from);
        logic->setSelectedView("Anterior");
        center->inversePositionForImages();
        EXPECT_EQ(globalIndex, c.mirrored) << c.from;
    }

    // A selected view outside the fixed list is restored by name, never by
    // its index -1.
    globalIndex = 0;
    logic->setSelectedView("Lat. Sagittal Section");
    center->inversePosition();
    center->backToPreviousPosition();
    EXPECT_EQ(logic->selectedView(), "Lat. Sagittal Section");
    globalIndex = 0;
    logic->setSelectedView("Anterior");
}

TEST(TransitionGeometry, PartButtonsOfTheRootPicture)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto center = TransitionCenter::instance();
    center->updateButtonsForEnterToPart(false);

    // Document order, sub-parts of the level-1 parts; Head & Neck, whose only
    // child is a layer, gets a button of its own, placed as its own hit area
    // says although the root part has no zoom record.
    std::vector<std::string> titles;
    for (auto& [title, button] : *center->partButtons())
        titles.push_back(title);
    std::vector<std::string> expected { "Head & Neck", "Spine", "Chest", "Trunk - L2 Nerves", "Shoulder Joint", "Pelvis", "Upper Leg", "Upper Leg - i" };
    EXPECT_EQ(titles, expected);
    auto head = center->partButton("Head & Neck");
    EXPECT_GT(head->frame().size.width, 10);
    EXPECT_GT(head->frame().size.height, 10);
    EXPECT_FALSE(head->isUserInteractionEnabled());

    // The mirrored twin sits on the horizontal mirror of the part's centre.
    auto leg = middle(center->partButton("Upper Leg")->frame());
    auto twin = middle(center->partButton("Upper Leg - i")->frame());
    EXPECT_NEAR(twin.x, 320 - leg.x, 0.01);
    EXPECT_NEAR(twin.y, leg.y, 0.01);

    // Rebuilding while a free spin plays leaves them alone.
    auto main = session.controller();
    main->makeRotation(40);
    ASSERT_TRUE(main->isPlay());
    auto before = *center->partButtons();
    center->updateButtonsForEnterToPart(true);
    EXPECT_EQ(center->partButtons()->size(), before.size());
    EXPECT_EQ(center->partButtons()->front().second, before.front().second);
    main->setVeryExtraStop(true);
    session.host().advance(0.1);
}

TEST(TransitionGeometry, APartMadeAgainKeepsOneButtonUnderItsHeader)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto center = TransitionCenter::instance();
    center->updateButtonsForEnterToPart(false);
    auto first = center->partButton("Spine");
    ASSERT_TRUE(first);
    auto size = center->partButtons()->size();

    auto spine = MainManager::center()->getPartWithName("Spine", nullptr);
    ASSERT_TRUE(spine);
    auto again = center->createButtonForPart(spine);
    ASSERT_TRUE(again);

    // The newer button stands under the header, in the earlier one's place;
    // the earlier one has left the picture and catches no taps.
    EXPECT_EQ(center->partButtons()->size(), size);
    EXPECT_EQ(center->partButton("Spine"), again);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_NE(again->superview(), nullptr);
}

TEST(TransitionGeometry, InPelvisTheSpineButtonHasItsFixedFrame)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->mainView()->goToPart("Pelvis");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Pelvis" && session.idle(); }, 10));
    auto spine = TransitionCenter::instance()->partButton("Spine");
    ASSERT_TRUE(spine);
    EXPECT_EQ(spine->frame(), (CGRect { { 219, 0 }, { 330, 575 } }));
}

TEST(TransitionGeometry, APartWithoutAZoomRecordFadesInPlace)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    // Chest loses the zoom-out record of its Anterior view.
    auto chest = MainManager::center()->getPartWithName("Chest", nullptr);
    ASSERT_TRUE(chest);
    auto anterior = chest->findChild("views")->findChild("view", "Anterior", "header");
    auto& children = anterior->children();
    std::erase_if(children, [](const std::shared_ptr<XMLNode>& child) { return child->key() == "zoomout"; });

    main->mainView()->enterToPart(chest);
    session.host().advance(0.3);
    auto top = main->layers()->back();
    auto frame = top->presentationFrame();
    EXPECT_TRUE(std::isfinite(frame.size.width) && std::isfinite(frame.origin.x));
    EXPECT_EQ(frame.size.width, top->bounds().size.width);
    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 10));
    EXPECT_EQ(currentHeader(), "Chest");
    EXPECT_TRUE(CGAffineTransformIsIdentity(top->transform()));
}

// A scalpel step out of a layer leaves the old picture where it is, also
// when the layer belongs to a level-2 part and the zoom-out may go back two
// levels: the parent's zoom rectangle must not scale it either.
TEST(TransitionGeometry, AScalpelStepOutOfALevelTwoLayerLeavesItInPlace)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->mainView()->goToPart("Patella");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Patella" && session.idle() && !main->needPart(); }, 30));
    session.host().advance(1);
    // The picture shows the muscle layer of the thigh (level 2); the step
    // goes back to the knee, which is neither the layer's part nor its parent.
    auto layer = MainManager::center()->getPartWithName("Upper Leg - L2", nullptr);
    ASSERT_TRUE(layer);
    auto old = main->layers()->back();
    old->setSystem(MainManager::center()->getSystemForPart(layer));
    auto center = old->center();

    main->setClickOnScalpel(true);
    main->mainView()->backToPreviousPart();
    ASSERT_TRUE(main->mainView()->oldLayers());
    ASSERT_EQ(main->mainView()->oldLayers()->back(), old);
    EXPECT_EQ(currentHeader(), "Knee");
    EXPECT_TRUE(CGAffineTransformIsIdentity(old->transform())) << "scaled by " << old->transform().a;
    EXPECT_EQ(old->center(), center);
    EXPECT_TRUE(CGAffineTransformIsIdentity(main->layers()->back()->transform()));
    EXPECT_TRUE(session.runUntil([&] { return session.idle(); }, 10));
}

TEST(TransitionGeometry, AVetoedNavigationIsAskedAgainAndGivenUpAtLast)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto vetoing = alloc_init<Vetoing>();
    vetoing->refusals = 3;
    main->mainView()->setTransitionDelegate(vetoing);
    main->mainView()->goToPart("Chest");
    session.host().advance(0.25);
    EXPECT_EQ(vetoing->asked, 3);
    EXPECT_EQ(currentHeader(), "Body");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Chest" && session.idle(); }, 10));
    EXPECT_EQ(vetoing->asked, 4);

    // A delegate that never agrees is not polled for ever.
    vetoing->refusals = 1000000;
    vetoing->asked = 0;
    main->mainView()->goToPart("Body");
    session.host().advance(30);
    EXPECT_GT(vetoing->asked, 50);
    int asked = vetoing->asked;
    session.host().advance(5);
    EXPECT_EQ(vetoing->asked, asked);
    EXPECT_FALSE(main->needPart());
    EXPECT_EQ(currentHeader(), "Chest");
}

TEST(TransitionGeometry, TurnDirectionsAndTheMessageBubble)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    struct Direction {
        int step;
        bool up;
    };
    for (auto [step, up] : { Direction { 4, false }, Direction { 5, true }, Direction { 31, false }, Direction { 32, true }, Direction { 16, true }, Direction { 20, false }, Direction { 13, false } }) {
        globalIndex = static_cast<int16_t>(step);
        EXPECT_EQ(main->getBoolForDirectionSpin(), up) << step;
    }
    globalIndex = 0;
    EXPECT_FALSE(main->getBoolToAnimation("Medial"));
    EXPECT_TRUE(main->getBoolToAnimation("Lateral"));
    EXPECT_TRUE(main->getBoolToAnimation("Anterior"));

    // One bubble at a time: a message asked for while one shows is not added.
    main->showMessageOfDisabledCuts(4);
    auto bubbles = [&] {
        std::vector<std::shared_ptr<UIImageView>> found;
        for (auto& view : main->mainView()->subviews())
            if (auto bubble = std::dynamic_pointer_cast<UIImageView>(view))
                found.push_back(bubble);
        return found;
    };
    main->showMessageOfDisabledCuts(3);
    ASSERT_EQ(bubbles().size(), 1u);
    auto bubble = bubbles().front();
    ASSERT_FALSE(bubble->subviews().empty());
    auto label = std::dynamic_pointer_cast<UILabel>(bubble->subviews().front());
    ASSERT_TRUE(label);
    EXPECT_NE(label->text().find("Superior"), std::string::npos) << label->text();
    // It fades in, stays a second, fades out and is gone.
    EXPECT_EQ(bubble->presentationAlpha(), 0);
    session.host().advance(0.5);
    EXPECT_EQ(bubble->presentationAlpha(), 1);
    EXPECT_TRUE(session.host().writePNG(session.outputFile("message-superior.png")));
    session.host().advance(0.95);
    EXPECT_GT(bubble->presentationAlpha(), 0);
    EXPECT_LT(bubble->presentationAlpha(), 1);
    session.host().advance(0.55);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_FALSE(bubble->superview());
}

TEST(TransitionGeometry, AVetoedNavigationThatIsGivenUpLeavesNoPendingPath)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto vetoing = alloc_init<Vetoing>();
    vetoing->refusals = 1000000;
    main->mainView()->setTransitionDelegate(vetoing);
    // A navigation under way asks again for its next part (as at the end of
    // a part change) and is refused every time.
    main->mainView()->gotoArray()->push_back(MainManager::center()->getPartWithName("Chest", nullptr));
    main->mainView()->goToPart("Chest");
    session.host().advance(15);
    EXPECT_TRUE(main->mainView()->gotoArray()->empty());
    EXPECT_FALSE(main->needPart());
    EXPECT_FALSE(main->mainView()->busy());
    EXPECT_TRUE(session.idle());
}
