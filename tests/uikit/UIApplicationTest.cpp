/*
 * Drives alerts, view controllers, touches and the application's lifecycle in a headless host and
 * checks which callbacks arrive and in what order. Each test sets up its own host and, where
 * something takes time, moves the clock or the main loop on itself, so that transitions end at
 * known points. Small recording classes log or count the calls that reach them, and the tests
 * compare those records with the expected ones.
 */
#include "platform/foundation/NSNotificationCenter.h"
#include "support/Eventually.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIApplicationDelegate.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"
#include "support/AlertListener.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(UIAlertViewTest, TappedButtonReachesTheDelegateWithItsIndex)
{
    HeadlessHost host;
    auto listener = alloc_init<AlertListener>();
    auto alert = alloc<UIAlertView>();
    // The cancel button takes index 0 and the others follow in order, so "Go on working" is button
    // 2, the index expected in the log below.
    alert->initWithTitle("Attention", "Free memory is low.", listener, "How to close", { "Quit and close", "Go on working" });
    alert->setTag(7);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->numberOfButtons(), 3);
    alert->show();
    // Only this weak pointer is kept, so the test can tell that the shown alert stays alive
    // without an owner here and is freed after it closes.
    std::weak_ptr<UIAlertView> weak = alert;
    alert.reset();
    host.advance(0.3);
    ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u) << "a shown alert stays alive";

    // Find the "Go on working" button on screen and tap it as a finger would.
    auto shown = UIAlertView::visibleAlerts().front();
    UIView* target = nullptr;
    // A std::function rather than a plain lambda, because the search calls itself for each
    // subview.
    std::function<void(UIView*)> find = [&](UIView* v) {
        if (auto* b = dynamic_cast<UIButton*>(v); b && b->currentTitle() == "Go on working")
            target = b;
        for (auto& s : v->subviews())
            find(s.get());
    };
    find(shown.get());
    ASSERT_TRUE(target);
    // Drops the test's own reference, which would otherwise keep the alert alive and fail the
    // expired() check. target stays valid as long as the alert is on screen.
    shown.reset();
    // A null view asks for window coordinates, which is what the tap needs.
    CGRect frame = target->convertRectToView(target->bounds(), nullptr);
    host.tap(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
    host.advance(0.5);
    EXPECT_EQ(listener->log, (std::vector<std::string> { "clicked 2 tag 7", "dismissed 2" }));
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
    EXPECT_TRUE(weak.expired());
}

TEST(UIAlertViewTest, ShowFromAWorkerThreadReturnsOnceShown)
{
    HeadlessHost host;
    auto alert = alloc<UIAlertView>();
    alert->initWithTitle("", "You do not appear to be connected to the internet", nullptr, "OK");
    // Written by the worker and read by the main thread, hence atomic.
    std::atomic<bool> returned { false };
    std::thread worker([&] {
        alert->show();
        returned = true;
    });
    // The main loop runs until the worker reports back. Joining first would block the main thread
    // while show() may still be waiting for it.
    eventuallyOnTheMainLoop([&] { return returned.load(); });
    worker.join();
    EXPECT_TRUE(alert->isVisible());
    alert->dismissWithClickedButtonIndex(0, false);
    host.runLoop();
    EXPECT_FALSE(alert->isVisible());
}

// Logs each appearance callback with the controller's name in front. The name has to be set before
// the controller is shown, because each entry takes it at the time of the call.
class Screen : public UIViewController {
public:
    void viewDidLoad() override { log.push_back(name + " didLoad"); }
    void viewWillAppear(bool) override { log.push_back(name + " willAppear"); }
    void viewDidAppear(bool) override { log.push_back(name + " didAppear"); }
    void viewWillDisappear(bool) override { log.push_back(name + " willDisappear"); }
    void viewDidDisappear(bool) override { log.push_back(name + " didDisappear"); }
    std::string name;
    std::vector<std::string> log;
};

TEST(UIViewControllerTest, ModalPresentationRunsItsCompletionAfterTheTransition)
{
    // Each style gets a fresh host and fresh controllers, so no log or presentation carries over.
    for (auto style : { UIModalTransitionStyleCrossDissolve, UIModalTransitionStyleFlipHorizontal, UIModalTransitionStyleCoverVertical }) {
        HeadlessHost host;
        auto splash = alloc_init<Screen>();
        splash->name = "splash";
        host.window().setRootViewController(splash);
        auto main = alloc_init<Screen>();
        main->name = "main";
        main->setModalTransitionStyle(style);
        bool presented = false;
        splash->presentViewController(main, true, [&] { presented = true; });
        EXPECT_FALSE(presented);
        host.advance(0.2);
        // The completion must run neither inside the call nor 0.2 seconds into the transition, but
        // must have run after 1.2 seconds in all.
        EXPECT_FALSE(presented) << "style " << style;
        host.advance(1);
        EXPECT_TRUE(presented) << "style " << style;
        EXPECT_EQ(splash->presentedViewController(), main);
        EXPECT_EQ(main->presentingViewController(), splash);
        EXPECT_TRUE(main->view()->window());
        EXPECT_FALSE(splash->view()->window()) << "full screen: the screen below leaves the window";
        // Whichever way the transition moved or faded the view, it must end fully opaque and
        // untransformed.
        EXPECT_EQ(main->view()->alpha(), 1);
        EXPECT_EQ(main->view()->transform(), CGAffineTransformIdentity);

        bool dismissed = false;
        main->dismissViewControllerAnimated(true, [&] { dismissed = true; });
        host.advance(1.5);
        EXPECT_TRUE(dismissed);
        EXPECT_FALSE(main->view()->window());
        EXPECT_TRUE(splash->view()->window());
        EXPECT_FALSE(splash->presentedViewController());
        // The exact list also shows that no callback comes twice and that the view is loaded once,
        // before it appears.
        EXPECT_EQ(main->log, (std::vector<std::string> { "main didLoad", "main willAppear", "main didAppear", "main willDisappear", "main didDisappear" }));
    }
}

TEST(UIViewControllerTest, UnhandledTouchesRiseToTheController)
{
    HeadlessHost host;
    struct Catcher : UIViewController {
        int began = 0, ended = 0;
        void touchesBegan(const UITouchSet&, UIEvent*) override { began++; }
        void touchesEnded(const UITouchSet&, UIEvent*) override { ended++; }
    };
    auto controller = alloc_init<Catcher>();
    host.window().setRootViewController(controller);
    // A plain view that does not handle touches. It covers 10 to 110 on both axes, so the tap at
    // (50, 50) hits it first and reaches the controller only by rising.
    auto inner = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(10, 10, 100, 100));
    controller->view()->addSubview(inner);
    host.tap(CGPointMake(50, 50));
    EXPECT_EQ(controller->began, 1);
    EXPECT_EQ(controller->ended, 1);
    EXPECT_TRUE(controller->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
    EXPECT_FALSE(controller->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationLandscapeLeft));
}

TEST(UIViewTouchesTest, ViewWithoutMultipleTouchHearsOnlyTheFirstFinger)
{
    HeadlessHost host;
    struct Counter : UIView {
        size_t began = 0;
        // Adds up touches rather than calls, so two fingers reported in one call still count as
        // two.
        void touchesBegan(const UITouchSet& touches, UIEvent*) override { began += touches.count(); }
    };
    auto single = alloc_init<Counter>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 240));
    auto multi = alloc_init<Counter>(&UIView::initWithFrame, CGRectMake(0, 240, 320, 240));
    multi->setMultipleTouchEnabled(true);
    host.window().addSubview(single);
    host.window().addSubview(multi);
    // The first two fingers land on the upper view and the other two, at y 300, on the lower one.
    // Only the lower view allows several touches, so it counts 2 and the upper one 1.
    host.touchDown(CGPointMake(50, 50), 0);
    host.touchDown(CGPointMake(150, 50), 1);
    host.touchDown(CGPointMake(50, 300), 2);
    host.touchDown(CGPointMake(150, 300), 3);
    EXPECT_EQ(single->began, 1u);
    EXPECT_EQ(multi->began, 2u);
    for (int finger = 0; finger < 4; ++finger)
        host.touchUp(finger);
}

class AppDelegate : public UIApplicationDelegate {
public:
    // The comma operator logs first and then returns true.
    bool didFinishLaunchingWithOptions(UIApplication*) override { return log("launch"), true; }
    void applicationWillResignActive(UIApplication*) override { log("resign"); }
    void applicationDidEnterBackground(UIApplication*) override { log("background"); }
    void applicationWillEnterForeground(UIApplication*) override { log("foreground"); }
    void applicationDidBecomeActive(UIApplication*) override { log("active"); }
    void applicationWillTerminate(UIApplication*) override { log("terminate"); }
    void applicationDidReceiveMemoryWarning(UIApplication*) override { log("memory"); }
    void log(const std::string& entry) { entries.push_back(entry); }
    std::vector<std::string> entries;
};

TEST(UIApplicationTest, LifecycleReachesTheDelegateAndTheObservers)
{
    HeadlessHost host;
    auto delegate = std::make_shared<AppDelegate>();
    auto& app = *UIApplication::sharedApplication();
    app.setDelegate(delegate);
    int warnings = 0;
    // The token is needed to remove the observer again. The block refers to the local counter, so
    // it must be gone before the test returns.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(UIApplicationDidReceiveMemoryWarningNotification, nullptr,
        [&](const NSNotification&) { warnings++; });
    app.finishLaunching();
    app.enterBackground();
    app.becomeActive();
    app.receiveMemoryWarning();
    app.terminate();
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
    // Launching also makes the application active, entering the background first resigns, and
    // becoming active again first enters the foreground, so the first three calls give two entries
    // each.
    EXPECT_EQ(delegate->entries,
        (std::vector<std::string> { "launch", "active", "resign", "background", "foreground", "active", "memory", "terminate" }));
    // The memory warning goes to the observers as well as to the delegate, once each.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(app.statusBarOrientation(), UIInterfaceOrientationPortrait);
    EXPECT_EQ(app.keyWindow(), host.windowRef());
}

} // namespace
