/*
 * Acts out a person's handling of their pins with touches and keys, so the tests go through the
 * screen itself. showPinsWithPopover comes first, since a drop needs the handle; dropPinNamed then
 * types into the title field the drop leaves ready. Host time is advanced after each gesture.
 */
#include "UserPinsDriver.h"

#include "MainScreenSession.h"

#include "app/MainViewController_Pad.h"
#include "pins/CustomFlag.h"
#include "pins/CustomPinView.h"
#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <filesystem>

HomeSnapshot::HomeSnapshot(const MainScreenSession& session)
{
    // Without the recursive option, folders below the home, such as Documents, would be left out.
    std::filesystem::copy(session.home().path(), path_.path(), std::filesystem::copy_options::recursive);
}

std::string field(const Dictionary& record, const char* key)
{
    auto* value = record.find(key);
    return value ? value->stringValue() : std::string();
}

std::shared_ptr<CustomFlag> flagOnScreen(MainViewController_Pad& main, int id)
{
    // Views of other kinds are skipped; an id not on screen gives null.
    for (const auto& view : main.customPins())
        if (auto flag = std::dynamic_pointer_cast<CustomFlag>(view); flag && flag->index() == id)
            return flag;
    return nullptr;
}

void showPinsWithPopover(PinsSession& session)
{
    auto main = session.controller();
    main->displayPins();
    main->customPinPopoverFollowsMenu(true);
    session.host().advance(0.4);
}

void dropNewPinAt(PinsSession& session, CGPoint contentPoint)
{
    auto main = session.controller();
    auto handle = main->customPin();
    ASSERT_TRUE(handle);
    auto from = session.windowPoint(*handle, CGPointMake(handle->bounds().size.width / 2, handle->bounds().size.height / 2));
    auto to = session.windowPoint(*main->mainViewInScrollView(), contentPoint);
    // The handle rides 42 points above the finger.
    to.y += 42;
    // For a drop at window point (150, 200) the finger ends at (150, 242), passing halfway first.
    session.host().touchDown(from);
    session.host().touchMove(CGPointMake((from.x + to.x) / 2, (from.y + to.y) / 2));
    session.host().touchMove(to);
    session.host().touchUp();
    session.host().advance(0.5);
}

void dropPinNamed(PinsSession& session, CGPoint contentPoint, const std::string& name)
{
    dropNewPinAt(session, contentPoint);
    session.host().type(name + "\n");
    session.host().advance(0.5);
}
