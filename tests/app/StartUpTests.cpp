// The application started in the headless host on a reduced demo bundle, on
// the virtual clock: splash, content load, hand-over, image preparation.

#include "AtlasTeardown.h"

#include "support/TemporaryAppHome.h"
#include "support/TestPaths.h"

#include "app/AppDelegate_Pad.h"
#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "app/SplashController_Pad.h"
#include "engine/CUIImageView.h"
#include "engine/FramePictures.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "engine/MainInBetweenLoader.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/graphics/CGImage.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISwitch.h"
#include "kit/categories/UIImageViewAdditional.h"
#include "kit/controls/CustomAlert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Each test brings up the application in a host of its own, moves the virtual clock, then checks
// the singletons and views the start left behind. Most tests go through start() and wait for
// preparationClosed(). The two that need an empty bundle build the host and delegate by hand, so
// m_endObserver stays empty for them.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare English texts and look for a pins file ending in _en, so the language
        // is fixed before anything is started.
        setenv("LANGUAGE", "en", 1);
        NSUserDefaults::resetStandardUserDefaults();
        // These singletons live as long as the process. Without the resets a test would begin with
        // the content, part and view the previous one ended on.
        Store::resetInstance();
        MainManager::resetCenter();
        Logic::resetCenter();
    }

    void TearDown() override
    {
        // The observer's closure holds this, so it must go before the fixture does. It is removed
        // ahead of the teardown, so nothing posted there is counted.
        if (m_endObserver)
            NSNotificationCenter::defaultCenter().removeObserver(m_endObserver.get());
        tearDownAtlas(m_host);
    }

    // Launches the application but leaves the clock where it is: the caller decides how far the
    // start gets. The bundle path is set first because the launch reads its content from there.
    void start(const std::string& bundleName, HeadlessHost::Options options = {})
    {
        NSBundle::setMainBundlePath(buildDirectory() + "/bundles/reduced/" + bundleName);
        m_host = std::make_unique<HeadlessHost>(options);
        // Registered before the launch, so no end of a preparation can be missed. The counter is
        // atomic, which keeps it right whichever thread posts.
        m_endObserver = NSNotificationCenter::defaultCenter().addObserverForName("UNBCreateImagesEnd", nullptr,
            [this](const NSNotification&) { ++m_imagesEnded; });
        m_delegate = alloc_init<AppDelegate_Pad>();
        // Must be in place before finishLaunching(), so that a quit at any point of the run is
        // recorded in m_exitCode.
        m_delegate->exitProcess = [this](int code) { m_exitCode = code; };
        auto& application = UIApplication::sharedApplication();
        application->setDelegate(m_delegate);
        application->finishLaunching();
    }

    // Moves the virtual clock in small steps, giving the worker threads real
    // time to post their results between steps, until `done` or `limit`
    // seconds of virtual time.
    bool runUntil(const std::function<bool()>& done, double limit)
    {
        // The condition is asked only after a step, so at least 0.05 s of virtual time passes even
        // if it already holds. A limit of 20 gives about 400 rounds, each waiting up to 0.02 s for
        // the workers.
        for (double elapsed = 0; elapsed < limit; elapsed += 0.05) {
            m_host->advance(0.05);
            if (NSRunLoop::mainRunLoop().runUntil(done, 0.02))
                return true;
        }
        // Asked once more after the last round; with a limit of 0 this is the only check.
        return done();
    }

    // Looked up anew on each call and may be null early in a start, which is why
    // preparationClosed() tests it first.
    std::shared_ptr<MainViewController_Pad> controller() const { return MainViewController_Pad::fromStore(); }

    // True once the start has completely settled: pictures made, display full and faded, splash
    // gone. The counter never goes down, so this cannot tell a second preparation from the first;
    // a test that starts another one must compare with the count taken before it.
    bool preparationClosed() const
    {
        auto main = controller();
        if (!main || !main->loadingProcess())
            return false;
        auto display = main->loadingProcess();
        // The alpha reaches 0 as soon as the fade-out is set going, so tests that write a picture
        // of the screen advance a little further first.
        return m_imagesEnded.load() > 0 && display->progress() >= 1 && display->view()->alpha() == 0
            && !m_delegate->splashController() && !main->isCreatingImages();
    }

    std::string outputFile(const std::string& name) const
    {
        // Creating the folder each time is harmless, as create_directories accepts one that
        // exists.
        auto folder = buildDirectory() + "/test-output/app";
        std::filesystem::create_directories(folder);
        return folder + "/" + name;
    }

    // Both helpers return void because the ASSERT macros need it. A failed ASSERT leaves only the
    // helper, so the tests calling them do nothing afterwards.
    void expectStartedOnAnterior(const std::string& bundleName);
    void expectSpinnerClearOfTheSplashsDrawing(bool tall);

    // Declared first and therefore destroyed last: the temporary home outlives the host and the
    // delegate that may still use its files.
    TemporaryAppHome m_home;
    std::unique_ptr<HeadlessHost> m_host;
    std::shared_ptr<AppDelegate_Pad> m_delegate;
    std::shared_ptr<NSObject> m_endObserver;
    std::atomic<int> m_imagesEnded { 0 };
    // Empty until the application asks to quit, which keeps "never quit" apart from a quit with
    // code 0.
    std::optional<int> m_exitCode;
};

// The splash picture shows only its background where the splash spins its
// activity indicator and for half the spinner's size around it: the title
// neither lies under it nor touches it.
void StartUpTest::expectSpinnerClearOfTheSplashsDrawing(bool tall)
{
    start("main", { .tallScreen = tall, .scale = 2 });
    auto splash = m_delegate->splashController();
    ASSERT_TRUE(splash);
    // Still before the content is read at 0.1 s, so the splash is certain to be on screen.
    m_host->advance(0.05);
    // A plain pointer, valid as long as the splash view keeps the subview; it is not used after
    // the clock moves on.
    UIView* spinner = nullptr;
    for (auto& subview : splash->view()->subviews())
        if (dynamic_cast<UIActivityIndicatorView*>(subview.get()))
            spinner = subview.get();
    ASSERT_TRUE(spinner);
    auto picture = splash->splashImage()->image();
    ASSERT_TRUE(picture);
    CGRect view = splash->splashImage()->frame();
    const CGImage& pixels = *picture->CGImage();
    // Pixels per point, taken from the width and used for both axes, so the picture must not be
    // stretched. A picture 640 pixels wide in a view of 320 points gives 2.
    const CGFloat perPoint = pixels.width() / view.size.width;
    // A negative inset enlarges the rectangle: a spinner of 20 by 20 points grows by 10 on each
    // side to 40 by 40.
    CGRect around = CGRectInset(spinner->frame(), -spinner->frame().size.width / 2, -spinner->frame().size.height / 2);
    size_t drawn = 0;
    // Steps of half a point visit every pixel when there are two pixels to a point; 40 by 40
    // points make 80 by 80 samples.
    for (CGFloat y = CGRectGetMinY(around); y < CGRectGetMaxY(around); y += 0.5) {
        for (CGFloat x = CGRectGetMinX(around); x < CGRectGetMaxX(around); x += 0.5) {
            auto p = pixels.pixelAt(static_cast<size_t>(x * perPoint), static_cast<size_t>(y * perPoint));
            // The brightest channel decides, so coloured drawing counts as well as white: (20, 30,
            // 101) is drawing, (100, 100, 100) still passes as background.
            if (std::max({ p.red, p.green, p.blue }) > 100)
                ++drawn;
        }
    }
    EXPECT_EQ(drawn, 0u) << "the spinner lies over the splash's drawing";
    EXPECT_TRUE(m_host->writePNG(outputFile(std::string("splash-") + (tall ? "568" : "480") + ".png")));
    // The start is run to its end so that the teardown does not meet a preparation half done.
    ASSERT_TRUE(runUntil([this] { return preparationClosed(); }, 20));
}

TEST_F(StartUpTest, TheSplashSpinnerLiesClearOfTheTitleOnTheShortScreen) { expectSpinnerClearOfTheSplashsDrawing(false); }
TEST_F(StartUpTest, TheSplashSpinnerLiesClearOfTheTitleOnTheTallScreen) { expectSpinnerClearOfTheSplashsDrawing(true); }

// Checks the start at three moments, 0.05, 0.15 and 2.65 s, then lets it finish and compares the
// screen with the bundle's picture.
void StartUpTest::expectStartedOnAnterior(const std::string& bundleName)
{
    start(bundleName);
    ASSERT_TRUE(m_delegate->splashController());

    // Before 0.1 s nothing is read; the first start waits 2.5 s more before the
    // splash hands over.
    m_host->advance(0.05);
    EXPECT_FALSE(controller()->isLoaded());
    // Now at 0.15 s, past the read at 0.1 s. The content is there but the splash must still be
    // waiting.
    m_host->advance(0.1);
    ASSERT_TRUE(controller()->isLoaded());
    EXPECT_FALSE(m_delegate->splashController()->loaded());
    // Now at 2.65 s, just past 0.1 + 2.5 = 2.6 s, when the splash is due to report itself loaded.
    m_host->advance(2.5);
    EXPECT_TRUE(m_delegate->splashController()->loaded());

    ASSERT_TRUE(runUntil([this] { return preparationClosed(); }, 20));

    auto main = controller();
    EXPECT_FALSE(m_delegate->splashController());
    EXPECT_EQ(main->loadingProcess()->progress(), 1.0f);
    EXPECT_EQ(main->loadingProcess()->view()->alpha(), 0);
    // preparationClosed() accepts any count above zero; here the preparation must have ended
    // exactly once.
    EXPECT_EQ(m_imagesEnded.load(), 1);
    auto loader = MainInBetweenLoader::center();
    // Nine frames for each quarter of the turn, four quarters making the 36 steps of a full one.
    EXPECT_EQ(loader->ant2lat().size(), 9u);
    EXPECT_EQ(loader->lat2pos().size(), 9u);
    EXPECT_EQ(loader->ant2med().size(), 9u);
    EXPECT_EQ(loader->med2pos().size(), 9u);
    EXPECT_FALSE(main->isTouchesOff());
    EXPECT_TRUE(main->view()->isUserInteractionEnabled());

    // The screen shows the root part's Anterior picture.
    auto root = MainManager::center()->currentPart();
    ASSERT_TRUE(root);
    // The path is read from the content itself, relative to the bundle's resources, so the check
    // holds for both bundles.
    auto src = root->findChild("views")->findChild("view", "Anterior", "header")->getSrc();
    ASSERT_TRUE(src);
    auto anterior = UIImage::imageWithContentsOfFile(NSBundle::mainBundle().resourcePath() + "/" + *src);
    ASSERT_FALSE(main->layers()->empty());
    auto front = main->layers()->front();
    ASSERT_TRUE(front->image());
    // The width and two pixels stand for the whole picture: one near the corner and one in the
    // middle. The middle is half the width on both axes, so the picture must be taller than that.
    EXPECT_EQ(front->image()->CGImage()->width(), anterior->CGImage()->width());
    EXPECT_TRUE(front->superview() == main->mainViewInScrollView().get());
    EXPECT_EQ(front->image()->CGImage()->pixelAt(10, 10), anterior->CGImage()->pixelAt(10, 10));
    auto center = anterior->CGImage()->width() / 2;
    EXPECT_EQ(front->image()->CGImage()->pixelAt(center, center), anterior->CGImage()->pixelAt(center, center));
    EXPECT_EQ(Logic::center()->currentExactView(), "Anterior");
    // Past the display's fade-out.
    m_host->advance(0.5);
    EXPECT_TRUE(m_host->writePNG(outputFile("startup-" + bundleName + ".png")));
}

}

TEST_F(StartUpTest, MainBundleEndsOnTheAnteriorPictureWithTheFramesReady)
{
    expectStartedOnAnterior("main");
}

TEST_F(StartUpTest, AreaBundleEndsOnTheAnteriorPictureWithTheFramesReady)
{
    expectStartedOnAnterior("area");
}

TEST_F(StartUpTest, TheExtraTurnsOfTheRootPartGoToTheCache)
{
    start("main");
    ASSERT_TRUE(runUntil([this] { return preparationClosed(); }, 20));

    // Set only after the first start has closed, so the extra turns are made by the explicit call
    // below and not by the start.
    auto& defaults = NSUserDefaults::standardUserDefaults();
    for (int set = 1; set <= 4; ++set)
        defaults.setBool(true, "merge_views_" + std::to_string(set));
    auto main = controller();
    // The display left by the start already has alpha 0. Without bringing it back, the wait below
    // could take the old state for the end of the new chain.
    main->loadingProcess()->clear();
    main->addLoadingProcessView();
    MainInBetweenLoader::center()->createImagesSuperior();
    // The chain ends by closing the display, after the last set's turns.
    ASSERT_TRUE(runUntil([&] {
        auto renderer = SystemAreaLoader::center();
        // The queue being empty does not say the last task is done, so launched() is asked too.
        // The values streamed after the assertion are read only if the wait fails, and then show
        // where the chain stood.
        return main->loadingProcess()->view()->alpha() == 0 && renderer->tasksArray().empty() && !renderer->launched();
    }, 120)) << "alpha " << main->loadingProcess()->view()->alpha() << " progress " << main->loadingProcess()->progress()
               << " queued " << SystemAreaLoader::center()->tasksArray().size() << " running " << SystemAreaLoader::center()->launched()
               << " exit " << SystemAreaLoader::center()->isExit();

    const char* targets[4][4] = {
        { "Ant. Superior", "Lat. Superior", "Med. Superior", "Pos. Superior" },
        { "Ant. Inferior", "Lat. Inferior", "Med. Inferior", "Pos. Inferior" },
        { "Ant. Cross Section (Left)", "Lat. Cross Section (Left)", "Med. Cross Section (Left)", "Pos. Cross Section (Left)" },
        { "Ant. Trans Section (Bottom)", "Lat. Trans Section (Bottom)", "Med. Trans Section (Bottom)", "Pos. Trans Section (Bottom)" },
    };
    // The order must match the columns of the table above: Medial comes before Posterior here,
    // unlike in the turn itself. Swapping the two would ask for a turn from Medial to "Pos.
    // Superior".
    const char* mainViews[4] = { "Anterior", "Lateral", "Medial", "Posterior" };
    auto renderer = SystemAreaLoader::center();
    for (auto& set : targets) {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(renderer->checkFromView(mainViews[i], set[i])) << mainViews[i] << " to " << set[i];
    }
    // One file stands for the rest and shows that the frames are on disk, beyond what the renderer
    // reports.
    EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(FramePictures::cachesDirectory() + "/_temp_img_Body_Body_Anterior_Ant. Superior_5.png"));

    // Asked again, every turn is found in the cache at once and the chain
    // still closes the display.
    main->loadingProcess()->clear();
    main->addLoadingProcessView();
    MainInBetweenLoader::center()->createImagesSuperior();
    // The clock has not moved since the call, so an empty queue and full progress mean that
    // nothing had to be rendered again.
    EXPECT_TRUE(renderer->tasksArray().empty());
    EXPECT_EQ(main->loadingProcess()->progress(), 1.0f);
}

TEST_F(StartUpTest, AMissingContentFileShowsAnAlertThatQuits)
{
    // An existing folder without content: the bundle path is valid and only the content file is
    // missing. start() cannot be used, as it looks among the built bundles.
    auto folder = m_home.file("empty-bundle");
    std::filesystem::create_directories(folder);
    NSBundle::setMainBundlePath(folder);
    m_host = std::make_unique<HeadlessHost>();
    m_delegate = alloc_init<AppDelegate_Pad>();
    m_delegate->exitProcess = [this](int code) { m_exitCode = code; };
    UIApplication::sharedApplication()->setDelegate(m_delegate);
    UIApplication::sharedApplication()->finishLaunching();
    // Past 0.1 s, when the content is read and the failure comes to light.
    m_host->advance(0.2);

    EXPECT_FALSE(m_delegate->contentFailure().empty());
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    alerts.back()->tapButtonAtIndex(0);
    m_host->advance(0.5);
    // Code 1 marks the failed start; quitting from the low-memory alert gives 0. An exit never
    // asked for leaves the optional empty and fails here as well.
    EXPECT_EQ(m_exitCode, 1);
}

TEST_F(StartUpTest, TaggedScrollViewsKeepTheirIndicatorFromLaunch)
{
    // Even a launch that stops at the content alert has installed it.
    auto folder = m_home.file("empty-bundle");
    std::filesystem::create_directories(folder);
    NSBundle::setMainBundlePath(folder);
    m_host = std::make_unique<HeadlessHost>();
    m_delegate = alloc_init<AppDelegate_Pad>();
    m_delegate->exitProcess = [this](int code) { m_exitCode = code; };
    UIApplication::sharedApplication()->setDelegate(m_delegate);
    UIApplication::sharedApplication()->finishLaunching();
    m_host->advance(0.2);

    // The views are set up like a real vertical indicator: 3 points wide at the right edge, in a
    // scroll view whose content is 300 high in a frame of 100. Tag, mask and parent are in place
    // before the alpha is changed, since that call is the one under test.
    auto scrollView = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(0, 0, 100, 100));
    scrollView->setTag(kAlwaysVisibleVerticalIndicatorTag);
    scrollView->setContentSize(CGSizeMake(100, 300));
    auto indicator = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectMake(95, 10, 3, 40));
    indicator->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    scrollView->addSubview(indicator);
    // An ordinary view would now be at 0; the indicator of a tagged scroll view stays at 1.
    indicator->setAlpha(0);
    EXPECT_EQ(indicator->alpha(), 1);
}

TEST_F(StartUpTest, QuitFromTheLowMemoryAlertSavesTheUsersPinsFirst)
{
    start("main");
    ASSERT_TRUE(runUntil([this] { return preparationClosed(); }, 20));
    // The pin exists only in memory at this point, so finding its label in the file later proves
    // that the quit wrote it. The nesting is part, view, pin, then the pin's values.
    Store::instance()->customPins().set("Body", Dictionary { { "Anterior", Dictionary { { "1", Dictionary { { "Label", "Mine" } } } } } });

    m_delegate->showStartMemoryAlert();
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    // Button 1 quits; button 0 of the same alert is the one that explains how to close
    // applications.
    alerts.back()->tapButtonAtIndex(1);
    m_host->advance(0.5);

    EXPECT_EQ(m_exitCode, 0);
    auto saved = m_home.file("Documents/custompins_en.plist");
    ASSERT_TRUE(std::filesystem::exists(saved));
    std::ifstream file(saved);
    // Reads the file unformatted up to its end, the empty braces being the end-of-stream iterator.
    std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("Mine"), std::string::npos);
}

TEST_F(StartUpTest, HowToCloseOpensOnlyAWebAddress)
{
    start("main");
    ASSERT_TRUE(runUntil([this] { return preparationClosed(); }, 20));
    std::vector<std::string> opened;
    UIApplication::sharedApplication()->setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = { { "https://example.invalid/close", true }, { "file:///etc/passwd", false }, { "", false } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        Dictionary data;
        // Without an address the key is left out altogether instead of being stored empty.
        if (*c.url)
            data.set("url", c.url);
        Store::instance()->setMemoryWarningData(data);
        // A refused round leaves its own alert on screen. Clearing them makes sure that back()
        // below is the alert just shown.
        UIAlertView::discardVisibleAlerts();
        m_delegate->showStartMemoryAlert();
        UIAlertView::visibleAlerts().back()->tapButtonAtIndex(0);
        m_host->advance(0.5);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (!c.opens) {
            auto alerts = UIAlertView::visibleAlerts();
            ASSERT_FALSE(alerts.empty());
            // The text is compared because the start alert alone would also make the list
            // non-empty.
            EXPECT_EQ(alerts.back()->message(), "You do not appear to be connected to the internet");
        }
    }
}

TEST_F(StartUpTest, ALayerViewShowsTheFrameOfTheStepOnMainViewsAndTheViewsOwnPictureElsewhere)
{
    start("main");
    ASSERT_TRUE(runUntil([this] { return preparationClosed(); }, 20));
    auto root = MainManager::center()->currentPart();
    auto system = MainManager::center()->getSystemForPart(root);
    // A layer of the test's own, outside the controller's list, so the loop below can change its
    // picture freely.
    auto layer = alloc_init<CUIImageView>(&CUIImageView::initWithFrame, CGRect { { 0, 0 }, { 320, 420 } });
    EXPECT_TRUE(layer->children().empty());
    EXPECT_FALSE(layer->parent());
    layer->setSystem(system);

    auto resource = [](const std::string& relative) {
        return UIImage::imageWithContentsOfFile(NSBundle::mainBundle().resourcePath() + "/" + relative);
    };
    // Compares every byte, after the sizes so that memcmp stays within both buffers. A missing
    // picture counts as different; otherwise a wrong path and an empty layer would pass as equal.
    auto same = [](const UIImageRef& a, const UIImageRef& b) {
        if (!a || !b)
            return false;
        auto& x = a->CGImage();
        auto& y = b->CGImage();
        return x->width() == y->width() && x->height() == y->height()
            && std::memcmp(x->data(), y->data(), x->bytesPerRow() * x->height()) == 0;
    };
    struct Case {
        const char* view;
        int16_t step;
        const char* picture;
    };
    // On a main view the number in the file name is ten times the steps past that view: Lateral
    // starts at 9, so step 12 is 3 past it and shows Posterior_30; Medial starts at 27, so step 30
    // shows Anterior_30. The last two cases keep a step other than 0 to show that it is ignored
    // there.
    const Case cases[] = {
        { "Anterior", 0, "parts/Body/Anterior.png" },
        { "Anterior", 3, "parts/Body/Anterior/Lateral_30.png" },
        { "Lateral", 12, "parts/Body/Lateral/Posterior_30.png" },
        { "Medial", 30, "parts/Body/Medial/Anterior_30.png" },
        { "Ant. Superior", 3, "parts/Body/Ant. Superior.png" },
        { "Med. Cross Section (Left)", 30, "parts/Body/Med. Cross Section (Left).png" },
    };
    auto logic = Logic::center();
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " at step " + std::to_string(c.step));
        // Selected and exact view are set together with the step, so the layer never sees a state
        // from the previous case.
        logic->setSelectedView(c.view);
        logic->setCurrentExactView(c.view);
        globalIndex = c.step;
        layer->setMainCurrentImage();
        EXPECT_TRUE(same(layer->image(), resource(c.picture)));
    }
    // A view the system does not have leaves the layer without a picture.
    logic->setCurrentExactView("Lat. Sagittal Section (Missing)");
    // The layer still holds the last case's picture here, so an empty image means it was really
    // cleared.
    layer->setMainCurrentImage();
    EXPECT_FALSE(layer->image());
    // The step is a global variable and would otherwise carry over into the next test.
    globalIndex = 0;
}

TEST_F(StartUpTest, AFirstDisplayStoresTheLayerDefaultsAndLaterDisplaysKeepTheUsersValues)
{
    start("main");
    ASSERT_TRUE(runUntil([this] { return preparationClosed(); }, 20));
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // The defaults were reset in SetUp, so these three values can only come from the first display
    // of the layer.
    EXPECT_EQ(defaults.floatForKey("Body"), 1.0f);
    EXPECT_TRUE(defaults.boolForKey("Body bool"));
    EXPECT_TRUE(defaults.boolForKey("Body_flags"));

    // Both values differ from the defaults, so a display that stored them again would show up as 1
    // and true.
    defaults.setFloat(0.5f, "Body");
    defaults.setBool(false, "Body bool");
    controller()->updateLayersAndCustomizeBubbles();
    EXPECT_EQ(defaults.floatForKey("Body"), 0.5f);
    ASSERT_EQ(controller()->layers()->size(), 1u);
    // The stored switch reaches the layer built by the new display, not just the defaults.
    EXPECT_FALSE(controller()->layers()->front()->isOn());
    EXPECT_EQ(controller()->layers()->front()->nameSystem(), "Body");
}

TEST_F(StartUpTest, AMixedLayerAsksForTheExtraViewsAndPreparesTheComposedTurns)
{
    start("main");
    ASSERT_TRUE(runUntil([this] { return preparationClosed(); }, 20));
    auto main = controller();
    auto manager = MainManager::center();
    std::shared_ptr<XMLNode> layerPart;
    // Held in a std::function because the lambda has to call itself. It walks the whole tree, but
    // the test for an empty layerPart keeps the first match, a parent being looked at before its
    // children.
    std::function<void(const std::shared_ptr<XMLNode>&)> find = [&](const std::shared_ptr<XMLNode>& node) {
        if (!layerPart && node->isPart() && node->header() == "Head & Neck - L2")
            layerPart = node;
        for (auto& child : node->children())
            find(child);
    };
    find(manager->currentPart());
    ASSERT_TRUE(layerPart);
    auto mixed = alloc_init<CUIImageView>(&CUIImageView::initWithFrame, CGRect { { 0, 0 }, { 320, 420 } });
    mixed->setSystem(manager->getSystemForPart(layerPart));
    main->setAdditionalLayer(mixed);
    // With the master layer off, the additional layer is the one left to supply the views.
    main->setDisplayMaster(false);
    NSUserDefaults::standardUserDefaults().setFloat(0.5f, "Head & Neck - L2");
    // Switched on beforehand on purpose: the alert must show the set as off, and applying it must
    // clear the stored flag, as checked further down.
    NSUserDefaults::standardUserDefaults().setBool(true, "merge_views_1");

    main->launchCreateImagesForDilay();
    // The cast gives null both when the tag is absent and when it belongs to another kind of view,
    // so one assertion covers both.
    auto* alert = dynamic_cast<CustomAlert*>(main->view()->viewWithTag(MainViewController_Pad::kMergeChoiceAlertTag));
    ASSERT_TRUE(alert);
    EXPECT_TRUE(main->isTouchesOff());
    // The mixed layer has no superior, inferior or section views: no set is offered.
    for (int set = 1; set <= 4; ++set) {
        auto* toggle = dynamic_cast<UISwitch*>(alert->viewWithTag(set));
        // The cost labels carry the set's number plus 20, so set 1 has its switch at tag 1 and its
        // label at 21.
        auto* cost = dynamic_cast<UILabel*>(alert->viewWithTag(20 + set));
        ASSERT_TRUE(toggle && cost);
        EXPECT_FALSE(toggle->isEnabled());
        EXPECT_FALSE(toggle->isOn());
        EXPECT_EQ(cost->text(), "- not available");
    }

    // The start has already counted one end. The count is taken before the button is pressed, so
    // the wait needs a new one.
    int before = m_imagesEnded.load();
    auto* apply = dynamic_cast<UIButton*>(alert->viewWithTag(CustomAlert::kOtherButtonTag));
    ASSERT_TRUE(apply);
    alert->onBtnPressed(apply);
    ASSERT_TRUE(runUntil([&] {
        return m_imagesEnded.load() > before && !main->isCreatingImages() && main->loadingProcess()->view()->alpha() == 0;
    }, 30));
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().boolForKey("merge_views_1"));
    EXPECT_EQ(MainInBetweenLoader::center()->ant2lat().size(), 9u);
    EXPECT_EQ(MainInBetweenLoader::center()->med2pos().size(), 9u);
    EXPECT_EQ(main->loadingProcess()->progress(), 1.0f);
    // The composed picture of the current step stands in for the layer views.
    EXPECT_TRUE(main->animationView()->image());
    EXPECT_TRUE(main->animationView()->superview() == main->mainViewInScrollView().get());
    m_host->advance(0.5);
    // Looked up by tag again rather than through the earlier pointer, since the alert may be gone
    // by now.
    EXPECT_FALSE(main->view()->viewWithTag(MainViewController_Pad::kMergeChoiceAlertTag));
    EXPECT_TRUE(m_host->writePNG(outputFile("startup-mixed.png")));
}
