// The main screen's side of the image preparation: the loading display, the
// choice of extra views, the preparation thread and what resumes after it.

#include "app/LoadingProcess.h"
#include "engine/MainTransitionView.h"
#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "app/SelectViewBeforeMerge.h"
#include "app/UIRollMenu.h"
#include "engine/CUIImageView.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "engine/MainInBetweenLoader.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "content/XMLNode.h"
#include "quiz/QuizView.h"
#include "kit/controls/CustomAlert.h"
#include "kit/utils/Utils.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/StartupTimeline.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIImageView.h"

#include <thread>

namespace {

// Two starts closer than this are one start: a part change can ask twice.
constexpr double kLaunchThrottle = 0.19;

// One view stands for each extra set, and set n is found at index n - 1: set 2 is judged by "Ant.
// Inferior". The texts are compared with the header attribute in the content, so they must match
// it exactly.
constexpr const char* kExtraSetProbeViews[4] = {
    "Ant. Superior", "Ant. Inferior", "Ant. Cross Section (Left)", "Ant. Trans Section (Bottom)"
};

// Each missing link, be it the owner, its list of views, the view itself or its "on" value, counts
// as switched off.
bool viewIsOn(const std::shared_ptr<XMLNode>& owner, const std::string& header)
{
    if (!owner)
        return false;
    auto views = owner->findChild("views");
    auto view = views ? views->findChild("view", header, "header") : nullptr;
    return view && intValue(view->stringForKey("on").value_or("")) == 1;
}

}

// Loading counts as visible only while the display is not fully transparent and its progress is
// below 1. The display must exist already: preloadCreateImages creates it.
bool MainViewController_Pad::loaderIndicatiorVisible() const
{
    return m_loadingProcess->view()->alpha() != 0 && m_loadingProcess->progress() < 1;
}

void MainViewController_Pad::addprogress()
{
    m_loadingProcess->addprogress();
}

// The display is created on the first call and reused afterwards. Only its origin is set here, the
// size from the nib stays, and progress is cleared before it is shown so that no earlier run shows
// through.
void MainViewController_Pad::preloadCreateImages()
{
    if (!m_loadingProcess)
        m_loadingProcess = alloc_init<LoadingProcess>(&LoadingProcess::initWithNibName, std::string("LoadingProcess"));
    auto display = m_loadingProcess->view();
    auto frame = display->frame();
    frame.origin = { Store::instance()->iPhoneFiveDisplay() ? 18.0 : -15.0, 8 };
    display->setFrame(frame);
    view()->addSubview(display);
    m_loadingProcess->clear();
    m_loadingProcess->displayProcess();
}

void MainViewController_Pad::updateProgressView()
{
    if (MainManager::center()->hasArea())
        return;
    m_loadingProcess->hideLoadingProcess();
    m_loadingProcess->view()->setAlpha(1);
}

void MainViewController_Pad::addLoadingProcessView()
{
    Utils::changeAlphaOfView(m_loadingProcess->view(), 1);
}

// Besides fading the display out this clears m_touchesOFF, which applying or leaving a mix sets,
// so leaving this call out would keep that block in force.
void MainViewController_Pad::removeLoadingProcessView()
{
    Utils::changeAlphaOfView(m_loadingProcess->view(), 0);
    m_touchesOFF.store(false);
}

// Starts a preparation once the layers exist and the picture is not animating. Until then it calls
// itself again every 0.2 seconds.
void MainViewController_Pad::launcherCreateImages()
{
    double now = CFAbsoluteTimeGetCurrent();
    // The retry delay of 0.2 seconds must stay longer than the throttle of 0.19. If the throttle
    // reached it, a retry would be dropped as a duplicate here and the chain of retries would end.
    if (now - m_lastLaunchCreateImage < kLaunchThrottle)
        return;
    m_lastLaunchCreateImage = now;

    touchesOn();
    m_makeRequestOfTap = false;
    if (hasLayerViews() && !m_mainView->inAnimations()) {
        if (m_menu)
            m_menu->update();
        // The stop request goes out 0.2 seconds before the launch, which gives the running
        // renderer time to reach its next check.
        SystemAreaLoader::center()->exitCreater(true);
        performSelector(&MainViewController_Pad::launchCreateImagesForDilay, 0.2);
    } else {
        performSelector(&MainViewController_Pad::launcherCreateImages, 0.2);
    }
}

// With the master layer alone the preparation thread starts at once. With a mixed layer the user
// is first asked which extra sets to load, and applyCustomMerge starts the thread after storing
// the answer.
void MainViewController_Pad::launchCreateImagesForDilay()
{
    checkForSelectedPin();
    auto self = this->self<MainViewController_Pad>();
    if (isMasterLayer()) {
        // The block owns a reference to the controller, so it cannot be destroyed while the thread
        // is working.
        NSThread::detachNewThreadWithBlock([self] { self->createImages(); });
        return;
    }

    auto& defaults = NSUserDefaults::standardUserDefaults();
    auto current = MainManager::center()->currentPart();
    auto mixed = additionalLayer();
    auto mixedSystem = mixed ? mixed->system() : nullptr;
    auto panel = SelectViewBeforeMerge::panelWithOwner(self);
    for (int set = 1; set <= 4; ++set) {
        auto key = "merge_views_" + std::to_string(set);
        if (defaults.objectForKey(key).isNull())
            defaults.setBool(false, key);
        // A set is offered only if both parts of the mix have its probe view on. If "Ant.
        // Inferior" is on in the current part but off in the mixed one, set 2 is unavailable,
        // though its stored choice is still passed to the panel.
        bool available = viewIsOn(current, kExtraSetProbeViews[set - 1]) && viewIsOn(mixedSystem, kExtraSetProbeViews[set - 1]);
        panel->showSet(set, available, defaults.boolForKey(key));
    }
    defaults.synchronize();

    view()->setUserInteractionEnabled(true);
    // The blank lines of the message hold the space in which the panel's view is laid.
    auto alert = alloc_init<CustomAlert>(&CustomAlert::initWithTitle, std::optional<std::string>(NSLocalizedString("Choose views to be loaded")),
        std::optional<std::string>("\n\n\n\n\n\n\n\n"), std::static_pointer_cast<CustomAlertDelegate>(self),
        std::optional<std::string>(NSLocalizedString("Cancel")), std::optional<std::string>(NSLocalizedString("Apply")));
    alert->setTag(kMergeChoiceAlertTag);
    auto content = panel->view();
    auto frame = content->frame();
    frame.origin = { 30, 30 };
    content->setFrame(frame);
    alert->alertview()->addSubview(content);
    alert->showInView(view());
    // Touches stay blocked and the lock stays set until customAlertView is called with the user's
    // answer.
    m_touchesOFF.store(true);
    m_customAlertLock = true;
    m_lastAlertView = alert;
}

void MainViewController_Pad::customAlertView(CustomAlert* alert, int64_t buttonIndex)
{
    touchesOn();
    // The lock is lifted before the shared handler runs, so whatever that handler starts finds the
    // screen unlocked.
    m_customAlertLock = false;
    alertViewDidDismissWithButtonIndex(alert, buttonIndex);
}

// Runs on a thread of its own. It stops the renderer, claims the build, sets up the progress bar
// and then creates the frames; what touches views is handed to the main run loop.
void MainViewController_Pad::createImages()
{
    auto renderer = SystemAreaLoader::center();
    auto self = this->self<MainViewController_Pad>();
    // Whatever renders now stops at its next frame.
    renderer->exitCreater(true);

    // One preparation at a time: while an earlier one (or the worker) has not
    // yet seen the stop request, this start is tried again later instead of
    // building beside it.
    auto build = renderer->claimBuild();
    // Either the claim failed or the worker is still running. The retry goes through the main run
    // loop because launcherCreateImages works with views and timers, and the stop request stays in
    // force meanwhile. A claim that was obtained is released on return.
    if (!build.owns_lock() || renderer->launched()) {
        NSRunLoop::mainRunLoop().post([self] { self->launcherCreateImages(); });
        return;
    }
    // The thread is recorded only after the claim succeeded, so a start that is put off does not
    // overwrite the id of the one at work.
    m_createImages.store(std::this_thread::get_id());
    NSRunLoop::mainRunLoop().post([self] { self->m_mainView->setColoredLoaded(false); });

    auto& defaults = NSUserDefaults::standardUserDefaults();
    // Counting starts at 1 for the set that is loaded in any case. With two extra sets on, sets is
    // 3, which makes 36 * 3 = 108 frames, each adding about 0.00936 to the bar.
    int sets = 1;
    for (int set = 1; set <= 4; ++set)
        sets += defaults.boolForKey("merge_views_" + std::to_string(set)) ? 1 : 0;
    // The small addition makes the frames' sum reach 1 exactly, where the bar stops.
    float delta = 1.0f / (36 * sets) + 0.0001f;
    // The thread waits here, so the new step size is in place before the first frame is counted.
    NSRunLoop::mainRunLoop().postAndWait([self, delta] {
        self->m_loadingProcess->setDelta(delta);
        self->updateProgressView();
    });

    NSThread::setThreadPriority(0.5);
    // The stop request is withdrawn only now that the build is claimed. Left set, it would also
    // stop the frames about to be made. The claim is held until createImages returns.
    renderer->exitCreater(false);
    MainInBetweenLoader::center()->createImagesOfArea();
}

// Ends the loading for a master layer or a system, or goes on to the next stage for a mix. In the
// mixed case the superior frames are created, and on a main view the single transition picture
// takes the place of the layers.
void MainViewController_Pad::afterLoadingOfMainViewsIfItSystem(bool isSystem)
{
    // The left panel, which would take touches again here, is not open at this point.
    view()->setUserInteractionEnabled(true);
    if (!m_loaded)
        loaderSecondPart();

    if (isMasterLayer() || isSystem) {
        // Frames are still due, so the display is left running and a later call has to finish the
        // job.
        if (m_loadingProcess->progress() < 1)
            return;
        finishLoadingDisplay();
        view()->setUserInteractionEnabled(true);
        touchesOn();
        SystemAreaLoader::center()->createMain(false);
        Logic::center()->setChangeZoom(false);
        m_zoomOn = false;
        return;
    }

    MainInBetweenLoader::center()->createImagesSuperior();
    hidePins();
    if (Logic::center()->getIndex() < 4) {
        // The layers only leave the screen; they stay in m_layers and can be added again.
        for (auto& layer : *m_layers)
            layer->removeFromSuperview();
        m_animationView->setImage(getImageWithIndex(globalIndex));
        m_mainViewInScrollView->addSubview(m_animationView);
    }
    view()->setUserInteractionEnabled(true);
    touchesOn();
}

// The end of preparation can be reported from the worker thread, so the follow-up is run on the
// main run loop and the caller waits until it is done.
void MainViewController_Pad::createImagesDidEnd(const NSNotification&)
{
    clearCreateImages();
    auto self = this->self<MainViewController_Pad>();
    NSRunLoop::mainRunLoop().postAndWait([self] { self->afterImageLoading(); });
}

// Resumes whatever was waiting for the frames, one thing at a time: a pin picked in the index,
// then a user pin picked there, then the next step towards a requested part. Each of these returns
// early, so the quiz and the neighbouring parts are handled only when none of them is pending.
void MainViewController_Pad::afterImageLoading()
{
    StartupTimeline::mark("preparation-end");
    // The organ can be turned from the next frame on.
    StartupTimeline::markNextFrame("organ-ready");
    auto manager = MainManager::center();
    if (m_animation) {
        auto ancestor = m_animation;
        // Climbs four levels from the animation to its part. A shorter chain ends in null, and
        // then no notification is sent.
        for (int i = 0; i < 4 && ancestor; ++i)
            ancestor = ancestor->parent();
        if (ancestor && ancestor == manager->currentPart())
            NSNotificationCenter::defaultCenter().postNotificationName("didEndAnimationRotationForMovie", nullptr);
    }
    if (m_mainView->isColored()) {
        // This answers the false that createImages sets at its start. During a quiz the scroll
        // view is not given touches here.
        m_mainView->setColoredLoaded(true);
        if (m_inQuiz == 0)
            m_scrollViewForMain->setUserInteractionEnabled(true);
    }
    // This is the spinner that exitFromMergedState starts. It goes, and the layers come back, only
    // when progress has reached 1.
    if (m_activitiView->isAnimating() && m_loadingProcess->progress() >= 1) {
        m_activitiView->stopAnimating();
        m_activitiView->removeFromSuperview();
        displayMainLayers();
    }
    if (m_selectedPinFromIndex) {
        performSelector(&MainViewController_Pad::selectedFlagWithLabel, *m_selectedPinFromIndex, 0.2);
        return;
    }
    if (m_customPinFromIndex) {
        performSelector(&MainViewController_Pad::customPinSelectedFromIndex, pendingUserPinPlace(), 0.2);
        return;
    }
    // Steps towards the requested part remain, so the movement goes on.
    if (!noNeed()) {
        retryAnimationRotetion();
        view()->setUserInteractionEnabled(true);
        return;
    }
    if (m_continueStartQuiz) {
        // The flag is cleared first, so the next preparation does not start the quiz a second
        // time.
        m_continueStartQuiz = false;
        if (m_quizView)
            m_quizView->startQuiz();
        else
            displayQuiz();
    }
    if (m_inQuiz && m_quizView)
        m_quizView->endAnimationChangePart();
    if (!m_inQuiz && m_pinsAfterReturnFromQuiz)
        displayPinsAfterQuiz();
    updateNeighboringParts();
}

// Drops everything a move to another part left pending: the path, the needs and both pins picked
// in the index. Afterwards afterImageLoading finds no pin to select.
void MainViewController_Pad::cleanMovingToPart()
{
    if (auto path = m_mainView->gotoArray())
        path->clear();
    Logic::center()->removeNeeds();
    m_removeAllLigaments = false;
    m_selectedPinFromIndex.reset();
    m_customPinFromIndex.reset();
}
