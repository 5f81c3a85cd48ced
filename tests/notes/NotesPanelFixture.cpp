/*
 * Puts the notes panel into a headless window and drives it as a finger and a keyboard would. A
 * test first calls makePanel, shows a pin and waits for the refresh, then taps views, types and
 * answers alerts. The input helpers go through the host's window and then move its virtual clock
 * on, so that a fade has ended before the test looks at the result.
 */
#include "notes/NotesPanelFixture.h"

#include "notes/SystemUser.h"
#include "platform/foundation/NSBundle.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIWindow.h"
#include "support/TestPaths.h"

#include <cstdlib>

// The bubble lies inside the main screen, not beside it, so whatever is laid over the main screen
// shares a parent with the bubble. It spans 100 to 340 of the 480 points in height.
BubbleStandIn::BubbleStandIn(UIWindow& window)
{
    mainScreen = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
    mainScreen->setBackgroundColor(UIColor::colorWithRed(0.35, 0.3, 0.3, 1));
    window.addSubview(mainScreen);
    bubble = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(5, 100, 310, 240));
    bubble->setBackgroundColor(UIColor::colorWithRed(0.15, 0.12, 0.12, 1));
    mainScreen->addSubview(bubble);
}

void NotesPanelTest::SetUp()
{
    NotesServerTest::SetUp();
    setenv("LANGUAGE", "en", 1);
    // The build folder as the build names it: these tests run in their own
    // folder, where the bundles are not.
    NSBundle::setMainBundlePath(std::string(VELMORA_NOTES_BUILD_DIR) + "/bundles/reduced/main");
    NSBundle::mainBundle().resetLocalizationCache();
    // The base class has already made a host. It must go first: assigning alone would build the
    // new one while the old still exists.
    host_.reset();
    host_ = std::make_unique<HeadlessHost>(HeadlessHost::Options { .tallScreen = false, .scale = 2 });
}

std::shared_ptr<PublicationsView> NotesPanelTest::makePanel(CGFloat width)
{
    owner_ = std::make_shared<BubbleStandIn>(host_->window());
    panel_ = alloc_init<PublicationsView>(&PublicationsView::initWithFrame, CGRectMake(0, 25, width, 210));
    panel_->setOwner(owner_);
    owner_->bubble->addSubview(panel_);
    // Waits until the client may use the network, so that a show() right after this can send its
    // requests.
    client();
    return panel_;
}

void NotesPanelTest::waitForRefresh()
{
    // The splash starts fading when the MINE request is done; the virtual
    // clock then runs the fade to its end.
    runUntil([&] { return panel_->vwTableSplash()->alpha() == 0; });
    host_->advance(0.5);
    EXPECT_TRUE(panel_->vwTableSplash()->isHidden());
}

void NotesPanelTest::tapViewAt(const UIView& view, CGPoint local)
{
    // A null target view means window coordinates, which is what the host's tap takes.
    CGPoint point = view.convertPointToView(local, nullptr);
    host_->tap(point);
    host_->advance(0.6);
}

void NotesPanelTest::tapView(const UIView& view)
{
    CGSize size = view.bounds().size;
    tapViewAt(view, CGPointMake(size.width / 2, size.height / 2));
}

void NotesPanelTest::typeInto(const UIView& field, const std::string& text)
{
    // The tap gives the field the focus; the typing that follows goes to whatever holds it.
    tapViewAt(field, CGPointMake(10, field.bounds().size.height / 2));
    host_->type(text);
}

void NotesPanelTest::touchOverlay()
{
    // The point is centred in the 320 wide window and above the bubble, which starts at 100.
    host_->tap(CGPointMake(160, 40));
    host_->advance(0.6);
}

bool NotesPanelTest::alertShown(const std::string& message)
{
    for (auto& alert : UIAlertView::visibleAlerts())
        if (alert->message() == message)
            return true;
    return false;
}

void NotesPanelTest::answerAlert(const std::string& message, long buttonIndex)
{
    // If the alert never comes, the wait records the failure and returns here; the loop then finds
    // no match and nothing is tapped.
    runUntil([&] { return alertShown(message); });
    for (auto& alert : UIAlertView::visibleAlerts()) {
        if (alert->message() == message) {
            alert->tapButtonAtIndex(buttonIndex);
            host_->advance(0.5);
            return;
        }
    }
}

// Writes only the local record and asks the server nothing. The record says confirmed even for an
// unconfirmed account, so a refusal then has to come from the server.
void NotesPanelTest::signIn(long long userID, const std::string& nickname)
{
    auto& user = SystemUser::instance();
    user.setUserID(std::to_string(userID));
    // The test names are long; the page control would slide over Refresh.
    user.setDisplayName(nickname.substr(0, 8));
    user.setActivate("0");
    user.storeToUserDefaults();
}

NotesPanelTest::Account NotesPanelTest::newAccount(const std::string& prefix, bool confirmed)
{
    Account account;
    account.nickname = unique(prefix);
    account.email = account.nickname + "@example.org";
    account.password = "pw " + account.nickname;
    // A failed registration leaves -1 as the id.
    account.id = registerUser(account.email, account.nickname, account.password, confirmed);
    return account;
}

void NotesPanelTest::writeScreen(const std::string& name)
{
    host_->runLoop();
    EXPECT_TRUE(host_->writePNG(buildDirectory() + "/" + name));
}
