/*
 * Builds the main screen and starts the picture preparation behind it. The init step makes the
 * helper objects, loadView() stacks the picture views and the overlay, and loader() then resets
 * the state, hangs the controls on those views and tells the Store that loading is done. loader()
 * therefore needs both earlier steps: it uses the helpers and the views without testing for null.
 * afterSplash() runs a timed chain that blocks touches, waits, and hands createImages() to a
 * background thread. The remaining methods fade the controls, answer state questions and drop a
 * pending scalpel action.
 */
#include "app/MainViewController_Pad.h"

#include "app/CNNavigationBar.h"
#include "app/LoadingProcess.h"
#include "engine/MainTransitionView.h"
#include "app/PinchScrollView.h"
#include "engine/TouchPassingView.h"
#include "app/UIRollMenu.h"
#include "engine/CUIImageView.h"
#include "engine/MainInBetweenLoader.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/controls/UICustomSwitch.h"
#include "pins/UIDescriptionView.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/StartupTimeline.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScreen.h"

namespace {

// The picture: 600 x 788 pixels (480 x 630 content units) shown at the
// content scale, 2/3 on the short screen and 0.80625 on the tall one.
constexpr CGRect kMainViewFrame { { 0, 46 }, { 320, 420 } };
// 480 x 0.80625 gives 387 and 630 x 0.80625 gives 508 after rounding. On a 320-point-wide screen
// the frame runs from -33 to 354, so about 33 points are cut off on either side and the picture
// stays centred.
constexpr CGRect kMainViewFrameTall { { -33, 46 }, { 387, 508 } };

// One row of the tool menu. The title is the lookup key for NSLocalizedString when localized is
// true, and is shown as it stands otherwise.
struct MenuItem {
    const char* title;
    const char* picture;
    bool localized;
};

constexpr MenuItem kMenuItems[] = {
    { "Add Layer", "scalpel_plus", true },
    { "Remove Layer", "scalpel_minus", true },
    { "Mix Layers", "mix_layers", true },
    { "Pins", "pins", true },
    { "Quiz", "Quiz", true },
    { "Share", "shareBarButton", true },
    { "Video", "video", true },
    { "Pen", "pen", true },
    // Never localized: the menu commands find the I/O map by this very title.
    { "I/O Map", "iomap", false },
    { "Navigation", "QuickNav", true },
    { "Index", "index", true },
    { "More", "ethernet", true },
};

}

// Gives null when the Store has no controller or holds one of another class, so callers must test
// the result.
std::shared_ptr<MainViewController_Pad> MainViewController_Pad::fromStore()
{
    auto link = Store::instance()->mainViewController();
    return std::dynamic_pointer_cast<MainViewController_Pad>(link);
}

void MainViewController_Pad::initWithNibName(const std::string& nibName)
{
    UIViewController::initWithNibName(nibName);
    m_inQuiz = 0;
    m_inMultiPinQuiz = false;
    m_helpView.reset();
    m_afterStopSpin = false;
    // Made here and not in loader(), which calls clear() on it and reads its view straight away.
    m_loadingProcess = alloc_init<LoadingProcess>(&LoadingProcess::initWithNibName, std::string("LoadingProcess"));
    m_activitiView = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhiteLarge);
    m_cNavigationBar = alloc_init<CNNavigationBar>(&CNNavigationBar::initWithFrame, CGRect { { 2, 4 }, { 40, 36 } });
    // The shared audio session: the default output serves; nothing to set.
}

void MainViewController_Pad::loadView()
{
    // The screen's layout: the full-screen host view over the zoomable picture.
    auto screen = UIScreen::mainScreen()->bounds();
    auto root = alloc_init<UIView>(&UIView::initWithFrame, screen);
    root->setBackgroundColor(UIColor::blackColor());
    // Set before any other method asks for view(): in UIKit, reading the view while none is set
    // calls loadView() again.
    setView(root);

    // The zoomable picture lies under the transition view, in the same place.
    bool tall = screen.size.height >= 568;
    CGRect pictureFrame = tall ? kMainViewFrameTall : kMainViewFrame;
    m_scrollViewForMain = alloc_init<PinchScrollView>(&PinchScrollView::initWithFrame, pictureFrame);
    root->addSubview(m_scrollViewForMain);
    // Positions inside the scroll view count from its own corner, so the origin is zero here and
    // only the size is taken from pictureFrame.
    m_mainViewInScrollView = alloc_init<UIView>(&UIView::initWithFrame, CGRect { { 0, 0 }, pictureFrame.size });
    m_scrollViewForMain->addSubview(m_mainViewInScrollView);

    m_mainView = alloc_init<MainTransitionView>(&MainTransitionView::initWithFrame, pictureFrame);
    root->addSubview(m_mainView);

    // Added last, so at this point it covers the picture across the whole screen. The navigation
    // bar and the tool menu become its children later.
    m_rightDetailView = alloc_init<TouchPassingView>(&TouchPassingView::initWithFrame, screen);
    m_rightDetailView->setUserInteractionEnabled(true);
    root->addSubview(m_rightDetailView);
}

void MainViewController_Pad::viewDidLoad()
{
    m_orientation = 1;
    UIViewController::viewDidLoad();
}

bool MainViewController_Pad::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation)
{
    // Only upright portrait is accepted; upside-down portrait is refused as well.
    return orientation == UIInterfaceOrientationPortrait;
}

void MainViewController_Pad::loader()
{
    // In UIKit the first call of view() runs loadView(), which creates m_mainView,
    // m_scrollViewForMain and m_rightDetailView used below.
    auto root = view();
    // One clock reading serves all three times, so intervals measured from them start out equal.
    double now = CFAbsoluteTimeGetCurrent();
    m_timeUpdateTitle = now;
    m_notificationTime = now;
    m_touchUp = now;

    // Must come before makeHintsSwitch(), which places the switch by the bottom edge of this
    // frame: 46 + 508 = 554 when tall, 46 + 420 = 466 when short.
    if (Store::instance()->iPhoneFiveDisplay())
        m_mainView->setFrame(kMainViewFrameTall);

    m_loadingImageView = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRect { { 0, 0 }, { 600, 788 } });
    m_loadingImageView->setAlpha(0);
    root->addSubview(m_loadingImageView);

    isHeadsetPluggedIn();

    m_betweenIndex = -1;
    m_lastAlertView.reset();
    m_needPart.reset();
    m_descriptionMovieView.reset();
    m_displayMaster.store(true);

    m_inInverse = false;
    m_continueBack = false;
    m_continuePressColored = false;
    m_directionAnimation = false;
    m_continueGoToPartBool = false;
    m_removeAllLigaments = false;
    m_flagCreated = 0;
    m_lastTapActionInterval = 0;
    // Step 0 is a main view, so getImageWithGlobalAndSrc() starts with the view's own picture.
    // Step 3, for comparison, would choose "Anterior/Lateral_30.png" beside it.
    globalIndex = 0;

    m_layers = std::make_shared<LayerList>();
    m_partButtons = std::make_shared<PartButtonList>();
    m_neighboringParts = std::make_shared<ButtonList>();
    m_mainView->setGotoArray(std::make_shared<MainTransitionView::PartList>());
    m_switchers = std::make_shared<std::vector<std::shared_ptr<UISwitch>>>();
    m_sliders = std::make_shared<std::vector<std::shared_ptr<UISlider>>>();
    // The shared pointer is handed over while the list is still empty. Putting a new list into
    // m_sliders later would not reach the Store without another call.
    Store::instance()->setSlidersTransparency(m_sliders);

    m_loadingProcess->clear();
    m_loadingProcess->hideLoadingProcess();
    m_loadingProcess->view()->setAlpha(0);

    root->setMultipleTouchEnabled(true);
    m_mainView->setClipsToBounds(true);

    m_animationView = alloc_init<UIImageView>(&UIImageView::initWithFrame, m_mainView->frame());
    m_animationView->setMultipleTouchEnabled(true);
    m_mainViewInScrollView->addSubview(m_animationView);

    updateLayersAndCustomizeBubbles();

    m_center = m_mainViewInScrollView->center();

    auto& center = NSNotificationCenter::defaultCenter();
    // Notifications are not kept for late observers, so both registrations have to be in place
    // before the work that posts them begins.
    center.addObserver(self<MainViewController_Pad>(), &MainViewController_Pad::createImagesDidEnd, "UNBCreateImagesEnd");
    center.addObserver(self<MainViewController_Pad>(), &MainViewController_Pad::retryAnimationRotetion, "endMiddleAnimationRotation");

    Store::instance()->readDictOfFlags();

    m_scrollViewForMain->setUserInteractionEnabled(true);
    // Without the bounce a pinch stops at the zoom limit instead of overshooting and springing
    // back.
    m_scrollViewForMain->setBouncesZoom(false);
    m_scrollViewForMain->setMaximumZoomScale(2);
    m_scrollViewForMain->setDelegate(self<MainViewController_Pad>());

    changeTitle();

    m_rightDetailView->addSubview(m_cNavigationBar);
    m_cNavigationBar->setMaxSize(318);
    m_cNavigationBar->setDelegate(self<MainViewController_Pad>());
    auto home = alloc_init<CNItem>();
    home->setFirst(true);
    auto current = MainManager::center()->currentPart();
    home->setObject(current);
    // A missing part and a part without a header both give an empty title; the home item is added
    // in either case.
    home->setTitle(current ? current->header().value_or("") : "");
    home->setImage(UIImage::imageNamed("home.png"));
    m_cNavigationBar->addItem(home);

    makeToolMenu();
    makeHintsSwitch();
    makeInfoBar();

    loaderSecondPart();
    Store::instance()->didLoaded();
}

void MainViewController_Pad::makeToolMenu()
{
    // Parallel lists: entry i of both describes the same row, so they must be filled together and
    // in table order.
    std::vector<std::string> titles;
    std::vector<std::string> pictures;
    for (auto& item : kMenuItems) {
        titles.push_back(item.localized ? NSLocalizedString(item.title) : std::string(item.title));
        pictures.push_back(item.picture);
    }
    CGFloat width = view()->bounds().size.width;
    // The first frame begins at the view's right edge, which puts the panel wholly outside it. The
    // second begins at x = 190, leaving 130 points of the panel visible on a 320-point-wide view.
    m_menu = alloc_init<UIRollMenu>(&UIRollMenu::initWithFrame, CGRect { { width, 70 }, { 165, 336 } }, CGRect { { 190, 70 }, { 165, 336 } }, titles, pictures);
    m_menu->setDelegate(self<MainViewController_Pad>());
    m_rightDetailView->addSubview(m_menu);

    // The ear stays on the screen's edge while the panel slides: it moves into
    // the controller's view at the same place.
    auto ear = m_menu->openControll();
    // Converted while the menu is already in the view tree and the ear still belongs to it, since
    // the centre is measured in the ear's parent. With the menu at (320, 70), a centre of (10,
    // 100) becomes (330, 170).
    auto earCenter = m_menu->convertPointToView(ear->center(), view().get());
    ear->removeFromSuperview();
    ear->setCenter(earCenter);
    view()->addSubview(ear);
    m_menu->update();
}

void MainViewController_Pad::makeHintsSwitch()
{
    m_hintSwitcher = UICustomSwitch::switchWithLeftText(NSLocalizedString("ON"), NSLocalizedString("OFF"));
    // Without a switch the screen simply goes on without the hints control.
    if (!m_hintSwitcher)
        return;
    m_hintSwitcher->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleBottomMargin);
    m_hintSwitcher->scaleSwitch(0.6);
    // Read after the scaling, so that the margins below are worked out from the reduced size.
    auto size = m_hintSwitcher->frame().size;
    auto mainFrame = m_mainView->frame();
    // Keeps the switch 5 points from the view's right edge and from the picture's bottom. A 60 x
    // 20 switch on a 320-point-wide tall screen gets its centre at (285, 539).
    m_hintSwitcher->setCenter({ view()->bounds().size.width - size.width / 2 - 5, CGRectGetMaxY(mainFrame) - size.height / 2 - 5 });
    m_hintSwitcher->addTarget(self<MainViewController_Pad>(), &MainViewController_Pad::showHintView, UIControlEventValueChanged);
    view()->addSubview(m_hintSwitcher);
}

void MainViewController_Pad::loaderSecondPart()
{
    m_selectedPinFromIndex.reset();
    m_loaded = true;
    showVerticalToolBar();
    view()->setUserInteractionEnabled(true);
    // The order counts: the loading view is raised second so that it ends above the picture.
    // Swapped, the picture would cover it.
    view()->bringSubviewToFront(m_mainView.get());
    view()->bringSubviewToFront(m_loadingProcess->view().get());
}

void MainViewController_Pad::afterSplash()
{
    // Touches stay blocked until loadImagesAfterSplash() restores them, roughly a second later:
    // 0.7 before it runs and 0.3 inside it.
    view()->setUserInteractionEnabled(false);
    // The block captures a bare this, which is enough only because the call waits for the block to
    // finish.
    NSRunLoop::mainRunLoop().postAndWait([this] { preloadCreateImages(); });
    // The preparation starts after a wait; the pictures it shows first are
    // decoded during that wait.
    MainInBetweenLoader::center()->prefetchMasterTurns();
    performSelector(&MainViewController_Pad::loadImagesAfterSplash, 0.7);
}

void MainViewController_Pad::loadImagesAfterSplash()
{
    // The delayed block holds the controller weakly, so it does nothing if the screen is gone by
    // then. It goes by time alone and does not wait for createImages().
    auto weak = weakSelf<MainViewController_Pad>();
    dispatch_after(0.3, [weak] {
        if (auto self = weak.lock())
            self->view()->setUserInteractionEnabled(true);
    });
    // A strong reference, unlike the one above: the controller has to outlive createImages() on
    // the other thread.
    auto self = this->self<MainViewController_Pad>();
    StartupTimeline::mark("preparation-start");
    NSThread::detachNewThreadWithBlock([self] { self->createImages(); });
}

void MainViewController_Pad::setAlphaForPortraiUI(float alpha)
{
    // While the movie is stopping, a request to fade out is dropped whole. A request with another
    // alpha still goes through, but leaves the exit button alone.
    if (alpha == 0 && m_stopingPlayMovie)
        return;
    if (!m_stopingPlayMovie) {
        if (auto exitButton = m_rightDetailView->viewWithTag(11312))
            exitButton->setAlpha(alpha);
    }
    m_cNavigationBar->setAlpha(alpha);
    if (!m_descriptionMovieView)
        return;
    m_descriptionMovieView->setAlpha(alpha);
    // Faded away, the description must not stand open over the movie when
    // the controls come back.
    const auto& inside = m_descriptionMovieView->subviews();
    if (alpha == 0 && !inside.empty()) {
        // Only the first subview is looked at, and one of another class is left as it is. The
        // closing is not animated because the view is already at alpha 0.
        if (auto drawer = std::dynamic_pointer_cast<UIDescriptionView>(inside.front()))
            drawer->closeAnimated(false);
    }
}

bool MainViewController_Pad::mainViewIsColored()
{
    return m_mainView && m_mainView->isColored();
}

bool MainViewController_Pad::isLoadingMerdgeLayers()
{
    // Counts as merging only off the master layer; the same loading view shown on the master layer
    // gives false.
    return m_loadingProcess && !m_loadingProcess->hidden() && !isMasterLayer();
}

void MainViewController_Pad::cancelScalpe()
{
    // The delayed call is cancelled before the part is cleared, so enterToPartByScalpel() cannot
    // fire later with m_scalpelPart empty.
    NSObject::cancelPreviousPerformRequestsWithTarget(this, &MainViewController_Pad::enterToPartByScalpel);
    m_clickOnScalpel = false;
    m_scalpelPart.reset();
}
