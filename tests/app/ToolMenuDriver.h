#pragma once

#include "MainScreenSession.h"

#include <memory>
#include <string>

class MainViewController_Pad;
class UIRollMenu;
class UIView;

// A user's hands on the tool menu of a started main screen: taps in window
// points on the ear and on the items, and a walk to a part.
class ToolMenuDriver {
public:
    explicit ToolMenuDriver(MainScreenSession& session);

    // A tap at the view's middle, then 0.6 s for the slide or the popover.
    void tapView(UIView& view);
    // Opens the panel by its ear unless it is open.
    void openMenu();
    // Taps the item with the localized title ("I/O Map" as it stands).
    void tapItem(const char* title);
    // Taps the movie with that title in the "Video" list, laid over the
    // screen as its popover lays it; false when the list has no such movie.
    bool chooseMovie(const std::string& title);
    // Goes to the part by name and waits until the screen is idle there.
    void goTo(const std::string& header);
    // Waits until no turn, transition, navigation or crumb change runs.
    bool settled();

private:
    MainScreenSession& m_session;
    std::shared_ptr<MainViewController_Pad> m_main;
    std::shared_ptr<UIRollMenu> m_menu;
};
