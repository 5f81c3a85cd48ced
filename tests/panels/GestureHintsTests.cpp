// The gesture-hints overlay on the reduced demo bundle: the pictures shown
// for a main view with a hint list, a main view whose hints are worked out
// from the part's views, a section view and a part entered from the body.

#include "PanelTestSupport.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "engine/MainTransitionView.h"
#include "kit/controls/UICustomSwitch.h"
#include "panels/CNHintsView.h"
#include "panels/CNViewButton.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIImageView.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The names of the pictures at alpha 1.
std::set<std::string> shownHints(const CNHintsView& hints)
{
    const std::pair<const char*, const std::shared_ptr<UIImageView>&> pictures[] {
        { "inf", hints.inf() }, { "sup", hints.sup() }, { "swipe", hints.swipe() }, { "vcut", hints.vcut() },
        { "hcut", hints.hcut() }, { "hcut_up", hints.hcut_up() }, { "hcut_bottom", hints.hcut_bottom() },
        { "zoomin", hints.zoomin() }, { "zoomout", hints.zoomout() }, { "swipe_down", hints.swipe_down() },
        { "swipe_up", hints.swipe_up() }, { "swipe_left", hints.swipe_left() },
    };
    std::set<std::string> shown;
    for (auto& [name, picture] : pictures) {
        EXPECT_TRUE(picture && picture->image()) << name << " has its picture";
        if (picture && picture->alpha() == 1)
            shown.insert(name);
    }
    return shown;
}

void turnTo(MainScreenSession& session, long tag, const std::string& header)
{
    auto button = alloc_init<CNViewButton>(&CNViewButton::initWithFrame, CGRect { { 0, 0 }, { 72, 110 } });
    button->setTag(tag);
    button->setViewHeader(header);
    session.controller()->changeView(*button);
    ASSERT_TRUE(session.runUntil([&] { return Logic::center()->currentExactView() == header && session.idle(); }, 20)) << header;
    session.host().advance(1);
}

}

TEST(GestureHints, TheOverlayShowsTheGesturesTheViewOnScreenAllows)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->hintSwitcher()->setOn(true);
    session.host().advance(0.5);
    auto hints = main->hintView();
    ASSERT_TRUE(hints);
    EXPECT_FALSE(hints->isUserInteractionEnabled());

    using Shown = std::set<std::string>;
    // The content's own list for Anterior: every gesture it names, zoom always.
    EXPECT_EQ(shownHints(*hints), (Shown { "swipe", "sup", "inf", "vcut", "hcut", "zoomin", "zoomout" }));
    session.host().writePNG(panelOutputFile("hints-anterior.png"));

    // Lateral's list has no ";": the hints come from the lateral views that
    // are on (the sagittal section gives the cross-section gesture).
    turnTo(session, 1, "Lateral");
    hints->updateView();
    EXPECT_EQ(shownHints(*hints), (Shown { "swipe", "sup", "inf", "vcut", "hcut", "zoomin", "zoomout" }));

    // Medial's inferior view is off: no inferior gesture.
    turnTo(session, 2, "Medial");
    hints->updateView();
    EXPECT_EQ(shownHints(*hints), (Shown { "swipe", "sup", "vcut", "hcut", "zoomin", "zoomout" }));

    // A section: turning is replaced by the ways out of it.
    turnTo(session, 0, "Anterior");
    turnTo(session, 6, "Ant. Cross Section (Left)");
    hints->updateView();
    EXPECT_EQ(shownHints(*hints), (Shown { "swipe_left", "swipe_up", "zoomin", "zoomout" }));
    session.host().writePNG(panelOutputFile("hints-cross-section.png"));
}

TEST(GestureHints, APartEnteredFromTheBodyRefreshesTheOverlayBeforeItShows)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->hintSwitcher()->setOn(true);
    session.host().advance(0.5);
    main->mainView()->goToPart("Trunk");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Trunk" && session.idle() && !main->needPart(); }, 30));
    session.host().advance(1);
    auto hints = main->hintView();
    ASSERT_TRUE(hints);
    EXPECT_EQ(hints->superview(), main->mainView().get());
    auto shown = shownHints(*hints);
    EXPECT_TRUE(shown.count("swipe") && shown.count("zoomin") && shown.count("zoomout"));
    EXPECT_FALSE(shown.count("swipe_left")) << "a main view of the part";
    session.host().writePNG(panelOutputFile("hints-trunk.png"));
}
