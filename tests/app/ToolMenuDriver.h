#pragma once

#include "MainScreenSession.h"

#include <memory>
#include <string>

class CustomAlert;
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
    // The question an applied mix asks (which views to load), once it is up;
    // null when it has not come within 5 s.
    CustomAlert* mergeQuestion();
    // Answers that question with Apply and waits until the merged frames are
    // made and the screen has had a second to show them; false when no
    // question came or the frames did not.
    bool applyMergeQuestion();
    // Enters a part as the user does, by a double tap on its button on the
    // picture; the screen is left 0.3 s into the zoom. False when the picture
    // offers no button for that part.
    bool doubleTapPart(const std::string& header);
    // Goes to the part by name and waits until the screen is idle there.
    void goTo(const std::string& header);
    // Waits until no turn, transition, navigation or crumb change runs.
    bool settled();

private:
    MainScreenSession& m_session;
    std::shared_ptr<MainViewController_Pad> m_main;
    std::shared_ptr<UIRollMenu> m_menu;
};
