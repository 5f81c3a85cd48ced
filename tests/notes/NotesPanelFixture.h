#pragma once

#include "notes/NotesServerFixture.h"
#include "notes/PublicationsView.h"

#include <memory>
#include <string>

class UIView;

// Stands in for the information bubble until it exists: a plain view in the
// window that holds the panel, over a "main screen" that the registration
// freezes and that the typing overlay covers.
class BubbleStandIn : public PublicationsViewOwner {
public:
    explicit BubbleStandIn(UIWindow& window);
    UIView* view() override { return bubble.get(); }
    UIView* overlayHost() override { return mainScreen.get(); }
    UIView* mainView() override { return mainScreen.get(); }
    void placeAboveKeyboard() override { ++lifts; }
    void returnToOldCenter() override { ++returns; }

    std::shared_ptr<UIView> mainScreen;
    std::shared_ptr<UIView> bubble;
    int lifts { 0 };
    int returns { 0 };
};

// The notes panel in a scale-2 window with the demo bundle's pictures, on the
// real notes server: the screens are driven by taps and typing.
class NotesPanelTest : public NotesServerTest {
protected:
    void SetUp() override;

    // 310 wide by default; the program's bubble gives the panel 300.
    std::shared_ptr<PublicationsView> makePanel(CGFloat width = 310);
    // Runs the loop until the panel's refresh is over and its splash gone.
    void waitForRefresh();
    // A finger on the middle of `view`, then the fades it starts run out.
    void tapView(const UIView& view);
    void tapViewAt(const UIView& view, CGPoint local);
    // Taps a field or text view and types into it.
    void typeInto(const UIView& field, const std::string& text);
    // Touches the dimmed main screen above the bubble, which ends typing
    // (the keyboard would otherwise cover the forms' buttons).
    void touchOverlay();
    // Runs the loop until an alert with that message is up; taps its button.
    void answerAlert(const std::string& message, long buttonIndex = 0);
    bool alertShown(const std::string& message);
    // Signs `user` in as the login form would leave the record.
    void signIn(long long userID, const std::string& nickname);
    // A confirmed user of a fresh name.
    struct Account {
        long long id;
        std::string email, nickname, password;
    };
    Account newAccount(const std::string& prefix, bool confirmed = true);
    void writeScreen(const std::string& name);

    std::shared_ptr<BubbleStandIn> owner_;
    std::shared_ptr<PublicationsView> panel_;
};
