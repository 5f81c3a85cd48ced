// A pin filed on a scan view, chosen from the index: the organ turns to the
// cut, the scan picker slides to the scan and the pin's bubble opens there.

#include "PinsSession.h"

#include "app/MainViewController_Pad.h"
#include "content/PartViews.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "panels/ScansControll.h"
#include "pins/Pins.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITextField.h"

#include <gtest/gtest.h>

TEST(PinOnScan, APinFiledOnAScanViewOpensItsBubbleOnThatScan)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    std::string title;
    std::string scan;
    for (const auto& [name, point] : Store::instance()->indexDictionary().entries()) {
        auto view = viewOfPlacedPoint(point);
        if (view && view->getHeader() && view->getHeader()->find(" Scan ") != std::string::npos) {
            title = name;
            scan = *view->getHeader();
            break;
        }
    }
    ASSERT_FALSE(title.empty()) << "the demo bundle files a pin on a scan view";

    auto main = session.controller();
    main->selectedFlagWithLabel(title);
    auto pins = Pins::center();
    ASSERT_TRUE(session.runUntil([&] {
        return pins->pinHint() && pins->pinHint()->alpha() == 1 && pins->titleLabelPinEditable()->text() == title;
    }, 40)) << title << " on " << scan;
    session.host().advance(0.5);
    EXPECT_TRUE(main->isInScans());
    ASSERT_TRUE(main->scansControll());
    EXPECT_EQ(main->scansControll()->getViewSelected(), scan);
    EXPECT_FALSE(main->selectedPin()) << "the choice is complete";
}
