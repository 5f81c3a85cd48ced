// Turning the organ between its views: stepping the rotation frames of the
// quarter turns, the in-between frames into and out of the derived views, the
// legs of a way that needs several turns, the end of each turn and the small
// messages that go with turning.

#include "app/CNNavigationBar.h"
#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "app/UIRollMenu.h"
#include "engine/CUIImageView.h"
#include "engine/FramePictures.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "engine/MainTransitionView.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "engine/TransitionCenter.h"
#include "content/XMLNode.h"
#include "kit/controls/UICustomSwitch.h"
#include "kit/utils/Utils.h"
#include "panels/CNQuickNavigation.h"
#include "panels/MasterLeftView.h"
#include "panels/ScansControll.h"
#include "pins/CustomFlag.h"
#include "pins/Pins.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Main views of the fixed list (Anterior, Lateral, Medial, Posterior) and
// their rotation steps.
int stepOfMainView(int index)
{
    // A full turn has 36 steps, numbered 0 to 35, and a quarter turn has 9. The list order is not
    // the turning order: Medial is third in the list but lies at 27, after Posterior at 18. Other
    // indexes give -1.
    static constexpr int steps[4] = { 0, 9, 27, 18 };
    return index >= 0 && index <= 3 ? steps[index] : -1;
}

int stepOfMainView(const std::string& name)
{
    return stepOfMainView(Logic::center()->indexOfView(name));
}

const char* nearestMainView(int step)
{
    // Each main view owns its step and four on either side: 9 covers 5 to 13, 18 covers 14 to 22
    // and 27 covers 23 to 31. What is left, 32 to 35 and 0 to 4, belongs to step 0.
    if (step >= 5 && step <= 13)
        return "Lateral";
    if (step >= 14 && step <= 22)
        return "Posterior";
    if (step >= 23 && step <= 31)
        return "Medial";
    return "Anterior";
}

bool neighbouringMainViews(int a, int b)
{
    // True for views a quarter turn apart, in either order. Opposite views, 0 with 3 and 1 with 2,
    // and a view paired with itself give false.
    auto pair = [&](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
    // Anterior 0, Lateral 1, Medial 2, Posterior 3.
    return pair(0, 1) || pair(0, 2) || pair(1, 3) || pair(2, 3);
}

bool elapsedMoreThan(double since, float limit)
{
    return static_cast<float>(CFAbsoluteTimeGetCurrent() - since) > limit;
}

std::shared_ptr<XMLNode> viewOfPart(const std::shared_ptr<XMLNode>& part, const std::string& name)
{
    // Null for a missing part, for a part without "views" and for an unknown header alike, so
    // callers test just the result.
    auto views = part ? part->findChild("views") : nullptr;
    return views ? views->findChild("view", name, "header") : nullptr;
}

// The part whose pictures are shown: the coloured layer when it is on.
std::shared_ptr<XMLNode> shownPartOf(const MainViewController_Pad& main)
{
    auto manager = MainManager::center();
    return main.mainView() && main.mainView()->isColored() ? manager->coloredPart() : manager->currentPart();
}

}

UIView* MainViewController_Pad::viewForZoomingInScrollView(UIScrollView*)
{
    // A null answer keeps the scroll view from zooming; that is how zoom is blocked in a quiz,
    // during a turn or movie, and while a pin is selected with m_zoomOn set.
    if (m_inQuiz || !noNeed() || m_prePlayMovie || m_continuePlayMovie || m_directionAnimation || busy() || (selectedPin() && m_zoomOn))
        return nullptr;
    return m_mainViewInScrollView.get();
}

bool MainViewController_Pad::busy() const
{
    // m_betweenIndex is -1 unless an in-between turn is running, so it serves both as frame
    // counter and as busy mark.
    return m_stopingPlayMovie || m_betweenIndex != -1 || m_play;
}

// Tells whether the nearest main view is reached by counting up. Step 3 gives false and goes down
// to 0, step 7 gives true and goes up to 9, step 12 gives false and goes back to 9, and step 33
// gives true and wraps past 35 to 0.
bool MainViewController_Pad::getBoolForDirectionSpin() const
{
    int s = globalIndex;
    if (s < 5)
        return false;
    if (s >= 32)
        return true;
    int nearest = s <= 13 ? 9 : (s > 22 ? 27 : 18);
    return s < nearest;
}

// Tells whether counting up is the way to the named view. From 27 to 0 the difference is 27, more
// than 17, so it counts up nine steps through 35; from 0 to 27 it is not below 19, so it counts
// down. Half turns such as 0 to 18 and 18 to 0 count up.
bool MainViewController_Pad::getBoolToAnimation(const std::string& name) const
{
    int t = stepOfMainView(name);
    int s = globalIndex;
    if (t < s)
        return s - t > 17;
    return t - s < 19;
}

void MainViewController_Pad::updateNameViewForPositions()
{
    // Between two main views the name is that of the lower step, so 10 to 17 all give Lateral. On
    // the main steps 0, 9, 18 and 27 the selected view is taken.
    int s = globalIndex;
    if (s >= 1 && s <= 8)
        m_nameViewForPositions = "Anterior";
    else if (s >= 10 && s <= 17)
        m_nameViewForPositions = "Lateral";
    else if (s >= 19 && s <= 26)
        m_nameViewForPositions = "Posterior";
    else if (s >= 28 && s <= 35)
        m_nameViewForPositions = "Medial";
    else
        m_nameViewForPositions = Logic::center()->selectedView();
}

// Prepares the turning picture only when this screen is the window's root and the picture is still
// empty; otherwise the layers are left as they are.
void MainViewController_Pad::prepairAnimationView()
{
    auto* window = view()->window();
    bool isRoot = window && window->rootViewController().get() == this;
    if (!isRoot || m_animationView->image())
        return;
    for (auto& layer : *m_layers) {
        layer->layer()->setContents(nullptr);
        layer->setHidden(true);
        // Loops over a copy, because removing a subview changes the list being walked.
        for (auto subview : std::vector(layer->subviews()))
            subview->removeFromSuperview();
    }
    m_mainViewInScrollView->insertSubview(m_animationView, 0);
}

// Returns true when the request was dealt with here: noted for later, already fulfilled, or met by
// a spin back onto the main view. False means that it was passed on to Logic.
bool MainViewController_Pad::changeViewOn(const std::string& requested)
{
    auto logic = Logic::center();
    std::string name = requested;
    // With a pin selected, a scan is reached in two stages. A name like "X Scan R12" is cut to
    // "X", the turn goes to the cut with that header or title, and
    // sendNotificationOfEndAnimationRotation then slides the picker to the scan kept in
    // m_viewToGoAfterIndex.
    if (name.find("Scan") != std::string::npos && selectedPin()) {
        auto base = name.substr(0, name.find(" Scan"));
        std::string found;
        if (auto views = MainManager::center()->currentPart()->findChild("views")) {
            for (auto& view : views->children()) {
                if (view->header() == base || view->title() == base) {
                    found = view->header().value_or("");
                    break;
                }
            }
        }
        m_viewToGoAfterIndex = name;
        name = found;
        m_needPinInScan = true;
    }
    int i = logic->getIndexForView(name);
    // Indexes from 4 up are derived views, off the circle of main views. While the loading
    // indicator shows, such a request is only noted in Logic, where retryAnimationRotetion can
    // pick it up.
    if (loaderIndicatiorVisible() && i >= 4) {
        logic->setNeedIndexView(i);
        return true;
    }
    // The view is already selected. A derived view, or a main view at rest on its step, needs just
    // the notification; a main view left between steps still has to turn onto its step.
    if (i == logic->getIndex() && logic->selectedView() == name) {
        if (logic->getIndex() > 3 || inMainView())
            sendNotificationOfEndAnimationRotation();
        else
            animationToMainView(name);
        return true;
    }
    if (i == -1)
        logic->goToViewByName(name);
    else
        logic->goToView(i);
    return false;
}

void MainViewController_Pad::retryMakeRotateAnimation()
{
    // The call writes m_fromView and m_toView, so it gets copies and not references to those same
    // members.
    makeRotateAnimationFrom(std::string(m_fromView), std::string(m_toView));
}

void MainViewController_Pad::animationToMainView(const std::string& name)
{
    prepairAnimationView();
    int s = stepOfMainView(name);
    // Already on the step: waiting pins and listeners are served here, because nextImage would
    // move the organ one step on.
    if (s == globalIndex) {
        if (m_displayPinsAfterRotate)
            displayPins();
        sendNotificationOfEndAnimationRotation();
        return;
    }
    m_plusRotate = getBoolToAnimation(name) != m_inInverse;
    nextImage();
}

void MainViewController_Pad::animationToMainViews()
{
    if (Logic::center()->getIndex() > 3)
        return;
    if (inMainView()) {
        if (m_displayPinsAfterRotate)
            displayPins();
        return;
    }
    TransitionCenter::instance()->cleanEnterButtons();
    m_plusRotate = getBoolForDirectionSpin() != m_inInverse;
    // m_play is set for the first step alone and cleared right after it. The steps that nextImage
    // schedules then run on and come to rest at the first main view they meet.
    m_play = true;
    nextImage();
    stopPlayAnimation();
}

// Starts a turn or puts it off. The tests come first: frames present, view present, loading done,
// nothing else running, main thread. After that the turn is either a quarter spin between main
// views or a run of in-between frames to or from a derived view. A turn that needs several legs
// comes back here through retryMakeRotateAnimation.
void MainViewController_Pad::makeRotateAnimationFrom(const std::string& from, const std::string& to)
{
    auto logic = Logic::center();
    auto manager = MainManager::center();
    auto renderer = SystemAreaLoader::center();

    if (!isMasterLayer()) {
        std::optional<std::string> a;
        std::optional<std::string> b;
        std::string first = from;
        std::string second = to;
        // With a derived view on screen and another view wanted, the frames to check are those
        // between the wanted view and its own main view, not those of the pair passed in.
        if (logic->getIndex() >= 4 && logic->needIndexView() != -1) {
            int o = logic->needIndexViewLast() != -1 ? logic->needIndexViewLast() : logic->needIndexView();
            int mainOfO = Logic::getMainView(o);
            const auto& views = logic->staticViews();
            first = mainOfO >= 0 ? views[mainOfO] : std::string();
            second = o >= 0 && o < static_cast<int>(views.size()) ? views[o] : std::string();
        }
        int firstIndex = logic->indexOfView(first);
        // Sorts the pair so that a is the main view and b the other one, since the frames are
        // looked up from the main view. A name missing from the list counts as main.
        bool firstIsMain = logic->isMajor(first) || firstIndex == -1;
        a = firstIsMain ? first : second;
        b = firstIsMain ? second : first;
        bool ok = onlyCheckOnExistingImagesfromView(*a, *b) || (logic->isMajor(*a) && logic->isMajor(*b));
        // Turns between two main views pass without a frame check. A refused turn explains itself
        // through disableRotation, which also clears the wanted view.
        if (!a->empty() && !ok) {
            m_touchesOFF.store(false);
            disableRotation(*b);
            return;
        }
    }
    auto current = manager->currentPart();
    if (!manager->hasArea() && Store::isLayer(current)) {
        auto plain = Store::getPartNotLayer(current);
        // The layer lacks this view but the part beneath it has it. The index is kept as the last
        // wanted view, and for a derived view the added layers are removed first instead of
        // turning now.
        if (!viewOfPart(current, to) && viewOfPart(plain, to)) {
            int index = logic->indexOfView(to);
            logic->setNeedIndexViewLast(index);
            if (index >= 4) {
                m_removeAllLigaments = true;
                removeFastAllLigaments();
                return;
            }
        }
    }
    // Cross sections depend on loading progress 3 and trans sections on progress 4. Until then the
    // request ends here, with touches switched on again.
    if ((logic->isCrossSection(to) && !m_loadingProcess->isLoadedProgress(3)) || (logic->isTransSection(to) && !m_loadingProcess->isLoadedProgress(4))) {
        touchesOn();
        return;
    }
    if (m_layers->empty())
        return;
    // Something else is turning or rendering. A view noted in Logic is asked for again after 0.17
    // s; without one the request is dropped.
    if (busy() || renderer->launched() || renderer->isMainImages()) {
        int pending = logic->needIndexView() != -1 ? logic->needIndexView() : logic->needIndexViewLast();
        if (pending != -1 && pending < static_cast<int>(logic->staticViews().size())) {
            auto name = logic->staticViews()[pending];
            performSelector(&MainViewController_Pad::changeViewOnByName, name, 0.17);
        }
        return;
    }
    // Stored before the change of thread, because the retry on the main thread reads the pair from
    // these members.
    m_fromView = from;
    m_toView = to;
    if (!NSThread::isMainThread()) {
        performSelectorOnMainThread(&MainViewController_Pad::retryMakeRotateAnimation, false);
        return;
    }
    // The organ stands between main views. For a main target it spins straight there. For a
    // derived one it first spins to the starting view: m_makeRetry makes nextImage come back here
    // once it rests, and m_noSendNotifi keeps that stop from being announced as the end.
    if (!inMainView()) {
        if (logic->isMajor(to)) {
            animationToMainView(to);
        } else {
            m_makeRetry = true;
            m_noSendNotifi = true;
            animationToMainView(from);
        }
        return;
    }
    hidePins();
    // The shown part may be the coloured layer, which can lack a view that the plain part has. The
    // wanted views are cleared so that no retry asks for it again.
    if (!viewOfPart(shownPartOf(*this), to)) {
        logic->removeNeeds();
        performSelector(&MainViewController_Pad::touchesOn, 0.25);
        return;
    }
    int m = logic->indexOfView(from);
    int n = logic->indexOfView(to);
    // Sets the direction of the in-between frames: true runs from the main view out to the derived
    // one, false runs back. It also tells which name of the pair is the derived view.
    m_fromMain = m >= 0 && m <= 3;
    stopPlayAnimation();
    if (m >= 0 && m <= 3 && n >= 0 && n <= 3 && neighbouringMainViews(m, n))
        makeRotation(1);
    if (m_play) {
        // Nine steps at 0.035 s take about 0.3 s, so a stop after 0.12 s falls inside the quarter
        // turn. The spin then settles on the next main view, which is the target.
        performSelector(&MainViewController_Pad::stopPlayAnimation, 0.12);
    } else {
        const std::string& additional = m_fromMain ? to : from;
        // True on the second pass, when checkOnExistImagesfromView has already accepted this
        // derived view. Frames run from 1 upwards on the way out and from 8 downwards on the way
        // back; the starting picture itself is skipped.
        if (m_viewExistOfAdditionalView == additional) {
            m_betweenIndex = m_fromMain ? 1 : 8;
            m_touchesOFF.store(true);
            m_mainViewInScrollView->addSubview(m_animationView);
            imageAnimationToAdditionalViews();
        } else {
            m_touchesOFF.store(true);
            // First pass: a true answer means that a nested call of this method has already taken
            // over the turn, so nothing more may be done here.
            if (checkOnExistImagesfromView(from, to))
                return;
            logic->setNeedIndexView(-1);
            m_touchesOFF.store(false);
            return;
        }
    }
    for (auto& layer : *m_layers) {
        layer->removeFromSuperview();
        layer->layer()->setContents(nullptr);
        layer->setImage(nullptr);
        layer->setHidden(true);
        for (auto subview : std::vector(layer->subviews()))
            subview->removeFromSuperview();
    }
    // Has to come before the new selection, so that the view being left is still the one on
    // record.
    logic->setPreviousView(logic->currentExactView());
    logic->setSelectedView(to);
}

// Form of changeViewOn without a result, used for the delayed calls.
void MainViewController_Pad::changeViewOnByName(const std::string& name)
{
    changeViewOn(name);
}

bool MainViewController_Pad::onlyCheckOnExistingImagesfromView(const std::string& mainView, const std::string& additionalView) const
{
    // Only a whole turn: a render still under way (or stopped) has written
    // the frames next to the main view first, and a turn into the view would
    // stall on the missing ones.
    return SystemAreaLoader::center()->checkFromView(mainView, additionalView);
}

bool MainViewController_Pad::checkOnExistImagesfromView(const std::string& from, const std::string& to)
{
    // The derived view of the pair is what a retried turn looks for; recording
    // the target instead would make a turn back out of a derived view ask
    // again and again. One retry per request, whatever happens.
    const std::string& additional = m_fromMain ? to : from;
    // A derived view that is already recorded has had its one retry, so the request ends here. For
    // layers other than the master layer, rendered frames must also exist.
    if (m_viewExistOfAdditionalView == additional || (!isMasterLayer() && !SystemAreaLoader::center()->checkFromView(from, to))) {
        touchesOn();
        Logic::center()->removeNeeds();
        return false;
    }
    // Recorded before the retry: the nested call compares this name and starts the frames instead
    // of coming back here.
    m_viewExistOfAdditionalView = additional;
    retryMakeRotateAnimation();
    return true;
}

// Gives the picture at distance c from the main view, for either direction of the turn; 9 is the
// derived view itself. The caller shows the main view for 0, and null means that no picture was
// found.
UIImageRef MainViewController_Pad::inBetweenFrame(int c) const
{
    const std::string& mainName = m_fromMain ? m_fromView : m_toView;
    const std::string& additional = m_fromMain ? m_toView : m_fromView;
    if (!isMasterLayer()) {
        // Rendered frames are numbered from the derived view, so the count is turned round: c = 1
        // reads frame 9 and c = 9 reads frame 1.
        return UIImage::imageWithContentsOfFile(SystemAreaLoader::cachedFramePath(mainName, additional, 10 - c));
    }
    // The bundle's frames, counted from the main view: a forward folder holds
    // them in that order, a reverse folder from the derived view back.
    auto part = shownPartOf(*this);
    // The bundle's folder supplies the steps 1 to 8; the last step is the derived view's own
    // picture.
    if (c >= 9) {
        auto view = viewOfPart(part, additional);
        auto src = view ? view->getSrc() : std::nullopt;
        return src ? UIImage::imageWithContentsOfFile(FramePictures::resourcesDirectory() + "/" + *src) : nullptr;
    }
    // Frame 1 is looked up only to learn which way the folder runs. In a reverse folder c = 1 then
    // reads frame 8 and c = 8 reads frame 1.
    auto probe = FramePictures::framePath(part, mainName, additional, 1, false);
    if (!probe)
        return nullptr;
    auto frame = FramePictures::framePath(part, mainName, additional, probe->forward ? c : 9 - c, false);
    return frame ? UIImage::imageWithContentsOfFile(frame->path) : nullptr;
}

void MainViewController_Pad::imageAnimationToAdditionalViews()
{
    // The turn waits until the scan line is back on the cut and the scan
    // pictures are gone.
    if (auto hold = holdForScanPictures(); hold != ScanHold::Proceed) {
        // The counter isn't moved before this return, so the turn later resumes with the same
        // frame.
        performSelector(&MainViewController_Pad::imageAnimationToAdditionalViews, hold == ScanHold::RetryNow ? 0.0 : 0.1);
        return;
    }
    auto logic = Logic::center();
    m_animationView->setAlpha(1);
    m_animationView->setHidden(false);
    int c = m_betweenIndex;
    if (c != 0) {
        // A missing frame leaves the previous picture up while the counter goes on, so a gap can't
        // stall the turn.
        if (auto picture = inBetweenFrame(c))
            m_animationView->setImage(m_inInverse ? Utils::inverseImageByY(picture) : picture);
    } else {
        // Zero is reached only on the way back, where the main view's own rotation frame closes
        // the turn.
        m_animationView->setImage(getImageWithIndex(globalIndex));
    }
    auto finish = [&] {
        // Setting the counter back to -1 makes busy() false for this turn, so later requests are
        // accepted again.
        m_betweenIndex = -1;
        logic->setSelectedView(m_toView);
        logic->setCurrentExactView(m_toView);
        if (auto quick = quickNavigation(); quick && logic->isMajor(m_toView))
            quick->selectViewWithName(m_toView);
        showVerticalToolBar();
        if (!m_fromMain)
            touchesOn();
        performSelector(&MainViewController_Pad::displayMainLayers, 0.01);
        NSNotificationCenter::defaultCenter().postNotificationName("endMiddleAnimationRotation");
    };
    auto scheduleNext = [&] {
        // Drops a call still waiting, so that just one chain of frames runs and the turn keeps its
        // pace.
        NSObject::cancelPreviousPerformRequestsWithTarget(this, &MainViewController_Pad::imageAnimationToAdditionalViews);
        performSelector(&MainViewController_Pad::imageAnimationToAdditionalViews, 0.08);
    };
    if (m_fromMain) {
        // Outward, frames 1 to 9 are shown, and finish runs in the same call that shows frame 9.
        m_betweenIndex = static_cast<int16_t>(c + 1);
        if (m_betweenIndex < 10)
            scheduleNext();
        else
            finish();
    } else {
        // On the way back, frames 8 down to 0 are shown, and -1 ends the turn.
        m_betweenIndex = static_cast<int16_t>(c - 1);
        if (m_betweenIndex >= 0)
            scheduleNext();
        else
            finish();
    }
}

// Runs after an in-between turn has ended: it settles the picture and then resumes the move that
// was waiting for the turn.
void MainViewController_Pad::displayMainLayers()
{
    touchesOn();
    // Another view is still wanted, so this stop isn't the last one: only touches and title are
    // brought up to date.
    if (!noNeed()) {
        changeTitle();
        return;
    }
    if (m_menu)
        m_menu->update();
    int index = Logic::center()->getIndex();
    // On a main view the turning picture stays as the still picture, now showing the frame of the
    // current step.
    if (index >= 0 && index <= 3) {
        if (m_animationView->image() && m_animationView->superview()) {
            for (auto& layer : *m_layers)
                layer->removeFromSuperview();
        }
        m_animationView->setImage(getImageWithIndex(globalIndex));
    }
    m_displayLayersOfMain = false;
    m_animationFadeOfLayers = false;
    touchesOn();
    changeTitle();
    // One waiting move is resumed per turn, in this order of precedence; the flags of the others
    // stay set. Only when nothing waits is the end of the turn announced.
    if (m_continueBack) {
        m_continueBack = false;
        performSelectorOnMainThread(&MainViewController_Pad::continueBackToPreviousPart, false);
    } else if (m_continuePressColored) {
        m_continuePressColored = false;
        pressColoredOnVTBar();
    } else if (m_continueGoToPartBool) {
        m_continueGoToPartBool = false;
        performSelectorOnMainThread(&MainViewController_Pad::continueGoToPart, false);
    } else if (m_continueScalpelPlus) {
        continueAddLayer();
    } else if (!(m_noSendNotifi && !m_inQuiz)) {
        // The 0.3 s wait is longer than the 0.27 s that must lie between two notifications, so one
        // sent just before this point doesn't swallow this one.
        performSelector(&MainViewController_Pad::sendNotificationOfEndAnimationRotation, 0.3);
    }
}

void MainViewController_Pad::continueBackToPreviousPart()
{
    m_mainView->backToPreviousPart();
}

void MainViewController_Pad::continueGoToPart()
{
    m_mainView->retryGoToPart();
}

void MainViewController_Pad::continueAddLayer()
{
    // The first layer found among the part buttons is entered, with the same mark that a scalpel
    // step sets. The waiting flag is cleared before entering, so the step isn't repeated at the
    // end of another turn.
    for (auto& [key, button] : *m_partButtons) {
        if (Store::isLayer(key)) {
            m_clickOnScalpel = true;
            m_continueScalpelPlus = false;
            m_mainView->enterToPart(button);
            return;
        }
    }
    m_continueScalpelPlus = false;
    if (!MainManager::center()->hasArea())
        return;
    auto parts = MainManager::center()->currentPart()->findChild("parts");
    auto last = parts ? parts->lastChild() : nullptr;
    // Without such a button the last child of the part's "parts" is taken. If that is a coloured
    // node, the last part inside it is used instead.
    if (last && Store::isColored(last)) {
        auto inner = last->findChild("parts");
        last = inner ? inner->lastChild() : nullptr;
    }
    if (last)
        m_mainView->goToPart(last->header().value_or(""));
}

void MainViewController_Pad::sendNotificationOfEndAnimationRotation()
{
    // Nothing is sent while another view is still wanted, nor within 0.27 s of the last
    // notification. This keeps several paths that end the same turn from announcing it twice.
    if (!noNeed() || !elapsedMoreThan(m_notificationTime, 0.27f))
        return;
    auto& center = NSNotificationCenter::defaultCenter();
    center.postNotificationName("didEndAnimationRotation", nullptr, Dictionary { { "view", Logic::center()->selectedView() } });
    center.postNotificationName("didEndAnimationRotationForMovie");
    // The flag notification is held back in this case; settle in scansControll posts it, or shows
    // the pins, once the picker has reached the scan.
    if (m_needPinInScan) {
        // The turn only reached the cut; the pin lies on one of its scans.
        if (m_scansControll) {
            m_scansControll->setSlideToView(m_viewToGoAfterIndex);
            m_scansControll->performSelector(&ScansControll::slideToSpecView, 0.2);
        }
    } else {
        center.postNotificationName("didEndAnimationRotationFlag");
        if (!m_inQuiz)
            setMenuHidden(false);
    }
    if (!m_continuePlayMovie && !m_playMovie && m_loaded)
        showVerticalToolBar();
    m_notificationTime = CFAbsoluteTimeGetCurrent();
}

// Asks again for a view that had to wait. Requests already met are cleared first; then the wanted
// index goes before the last wanted index, and a wanted name is used only when there is no valid
// index.
void MainViewController_Pad::retryAnimationRotetion()
{
    additionalToMakeRotateAnimation();
    auto logic = Logic::center();
    const auto& views = logic->staticViews();
    int pending = logic->needIndexView() != -1 ? logic->needIndexView() : logic->needIndexViewLast();
    if (pending >= 0 && pending < static_cast<int>(views.size()))
        performSelector(&MainViewController_Pad::changeViewOnByName, views[pending], 0.16);
    else if (logic->needNameViewLast())
        performSelector(&MainViewController_Pad::changeViewOnByName, *logic->needNameViewLast(), 0.16);
}

void MainViewController_Pad::additionalToMakeRotateAnimation()
{
    auto logic = Logic::center();
    if (m_menu)
        m_menu->update();
    // Each wanted view that equals the one on screen is forgotten. Otherwise
    // retryAnimationRotetion would ask for a view that is already shown.
    if (logic->needIndexView() == logic->getIndex())
        logic->setNeedIndexView(-1);
    if (logic->needIndexViewLast() == logic->getIndex())
        logic->setNeedIndexViewLast(-1);
    if (logic->needNameViewLast() && *logic->needNameViewLast() == logic->currentExactView())
        logic->setNeedNameViewLast(std::nullopt);
    if (!MainManager::center()->hasArea())
        TransitionCenter::instance()->updateButtonsForEnterToPart(true);
}

void MainViewController_Pad::makeRotation(int n)
{
    // Ignored during a spin and within 0.035 s of the last scheduled step, so a second chain of
    // steps isn't started beside the first.
    if (m_play || static_cast<float>(CFAbsoluteTimeGetCurrent() - m_nextImageTimeinterval) < 0.035f)
        return;
    for (auto& layer : *m_layers) {
        layer->setHidden(true);
        layer->setImage(nullptr);
        layer->removeFromSuperview();
        for (auto subview : std::vector(layer->subviews()))
            subview->removeFromSuperview();
    }
    // 1 and -1 both mean the way to m_toView that getBoolToAnimation picks; their sign plays no
    // part. For other values the sign sets the direction: -3 sets m_plusRotate.
    if (n == 1 || n == -1)
        m_plusRotate = getBoolToAnimation(m_toView) != m_inInverse;
    else
        m_plusRotate = n < 0;
    hideMenu();
    setMenuHidden(true);
    m_fromMain = false;
    // Set before the first step: with m_play off, nextImage would treat the starting main view as
    // the end of the spin.
    m_play = true;
    startSpiningInLeftSide();
    nextImage();
}

// Moves the organ one step and schedules the next one, so a spin is a chain of these calls. It
// ends at a main view once m_play is off, or at the step reached when one of the stop flags is
// set.
void MainViewController_Pad::nextImage()
{
    if (m_veryExtraStop) {
        veryExtraStoping();
        return;
    }
    // The resting point: not playing, no finger moving the organ, and a main view on screen. This
    // is tested before stepping, so the main view's frame has already been shown by the previous
    // call.
    if (!m_play && !m_touchmove && inMainView()) {
        NSNotificationCenter::defaultCenter().postNotificationName("endMiddleAnimationRotation");
        // A free spin has settled: the navigation tab's spinner gives way to the view it reached.
        if (auto quick = quickNavigation(); quick && quick->activity() && quick->activity()->isAnimating())
            quick->selectViewWithName(Logic::center()->selectedView());
        m_extraStop = false;
        if (!m_directionAnimation)
            showVerticalToolBar();
        if (m_continuePlayMovie) {
            m_continuePlayMovie = false;
            // A movie was waiting for this view.
            playMovie();
            return;
        }
        // The mark holds back one announcement only, that of the stop between two legs, and is
        // then cleared.
        if (!m_noSendNotifi)
            sendNotificationOfEndAnimationRotation();
        m_noSendNotifi = false;
        changeTitle();
        if (m_displayPinsAfterRotate)
            displayPins();
        // The first leg has reached its main view; the second leg, into the derived view, starts
        // after a short wait.
        if (m_makeRetry) {
            m_makeRetry = false;
            performSelector(&MainViewController_Pad::retryMakeRotateAnimation, 0.17);
        }
        return;
    }
    // The step counts up when the two flags differ. Callers store direction != m_inInverse, so the
    // inversion cancels out: a true direction counts up in both states. The count wraps from 35 to
    // 0 and from 0 to 35.
    if (m_plusRotate != m_inInverse)
        globalIndex = static_cast<int16_t>(globalIndex >= 35 ? 0 : globalIndex + 1);
    else
        globalIndex = static_cast<int16_t>(globalIndex <= 0 ? 35 : globalIndex - 1);
    if (m_animationView) {
        m_animationView->setImage(getImageWithIndex(globalIndex));
        m_animationView->setHidden(false);
        // Entering the section scans sets this alpha to 0, so it is raised again for the turn.
        if (m_animationView->alpha() == 0)
            m_animationView->setAlpha(1);
        if (!m_animationView->superview())
            m_mainViewInScrollView->insertSubview(m_animationView, 0);
    }
    if (m_veryExtraStop) {
        veryExtraStoping();
        return;
    }
    changeViewAndTitleAtGlobalIndexAndTitle(true);
    // While a finger turns the organ, no further step is scheduled from here.
    if (m_touchmove)
        return;
    if (m_extraStop) {
        m_extraStop = false;
        afterRotate();
        changeTitle();
        showVerticalToolBar();
        return;
    }
    // A call less than 0.025 s after the last scheduled step still moves the organ but schedules
    // nothing, so stray calls don't multiply the chain.
    if (static_cast<float>(CFAbsoluteTimeGetCurrent() - m_nextImageTimeinterval) >= 0.025f) {
        performSelector(&MainViewController_Pad::nextImage, 0.035);
        m_nextImageTimeinterval = CFAbsoluteTimeGetCurrent();
    }
}

void MainViewController_Pad::stopPlayAnimation()
{
    // Doesn't stop the organ at once: steps already scheduled go on until the next main view.
    m_play = false;
    if (!m_inQuiz)
        setMenuHidden(false);
}

void MainViewController_Pad::stopSpinningOrgan()
{
    // The stop flag drops whichever frame comes next: raised with nothing
    // spinning, it would cost the next drag its first step or end the next
    // turn on its first frame.
    if (!m_play)
        return;
    stopPlayAnimation();
    m_veryExtraStop = true;
}

// Ends the spin on the step it has reached, even between main views. The flag is cleared last, so
// the next turn starts normally.
void MainViewController_Pad::veryExtraStoping()
{
    stopPlayAnimation();
    afterRotate();
    changeTitle();
    showVerticalToolBar();
    m_veryExtraStop = false;
}

void MainViewController_Pad::changeViewAndTitleAtGlobalIndexAndTitle(bool updateTitle)
{
    auto logic = Logic::center();
    int index = logic->getIndex();
    // Derived views have no place on the circle of steps, so their names must not be replaced by
    // the nearest main view.
    if (index < 0 || index > 3)
        return;
    // At most one update every 0.1 s. One that comes sooner is put off to the
    // end of that time, not dropped: its step may be the one the organ comes to
    // rest on (a drag whose last moves come fast, a spin stopped by a touch),
    // and the view state and the title must then name the view on screen.
    for (bool flag : { true, false })
        NSObject::cancelPreviousPerformRequestsWithTarget(this, &MainViewController_Pad::changeViewAndTitleAtGlobalIndexAndTitle, flag);
    float since = static_cast<float>(CFAbsoluteTimeGetCurrent() - m_timeUpdateTitle);
    if (since < 0.1f) {
        // An update 0.04 s after the last one is thus put off by 0.06 s. It reads globalIndex when
        // it runs, so it names the step reached by then.
        performSelector(&MainViewController_Pad::changeViewAndTitleAtGlobalIndexAndTitle, updateTitle, 0.1 - since);
        return;
    }
    m_timeUpdateTitle = CFAbsoluteTimeGetCurrent();
    auto old = logic->staticViews()[index];
    std::string nearest = nearestMainView(globalIndex);
    logic->setSelectedView(nearest);
    logic->setCurrentExactView(nearest);
    logic->setPreviousView(old);
    // During playing the title is left alone, but the view state above is kept up to date.
    if (!m_play && updateTitle)
        changeTitle();
}

void MainViewController_Pad::disableRotation(const std::string& name)
{
    showVerticalToolBar();
    // A message appears only if the part has the view and it is an inferior or superior one. For
    // other views the turn is refused silently.
    if (viewOfPart(MainManager::center()->currentPart(), name)) {
        int index = Logic::center()->indexOfView(name);
        if (Logic::isInferior(index))
            showMessageOfDisabledCuts(3);
        else if (Logic::isSuperior(index))
            showMessageOfDisabledCuts(4);
    }
    // Without this a later retry would ask for the refused view again.
    Logic::center()->removeNeeds();
    view()->setUserInteractionEnabled(true);
    m_mainView->setUserInteractionEnabled(true);
    m_touchesOFF.store(false);
    performSelector(&MainViewController_Pad::touchesOn, 0.25);
}

void MainViewController_Pad::showMessageOfDisabledCuts(int kind)
{
    m_touchesOFF.store(false);
    // One message at a time: a request made while one is up is dropped, not queued.
    if (m_messageView)
        return;
    static const char* const plain[] = { "You chose not to merge cut views", "You chose not to merge cut views",
        "You chose not to merge Inferior views", "You chose not to merge Superior views" };
    static const char* const loading[] = { "Loading cut views in progress...", "Loading cut views in progress...",
        "Loading Inferior views in progress...", "Loading Superior views in progress..." };
    static const char* const keys[] = { "merge_views_3", "merge_views_4", "merge_views_2", "merge_views_1" };
    std::string text;
    if (kind == 5) {
        text = NSLocalizedString("Please wait - loading");
    } else {
        // Kinds 1 to 4 pick entries 0 to 3 of the three tables, and anything else falls back to
        // the first entry. disableRotation uses 3 for inferior and 4 for superior views.
        int k = kind >= 1 && kind <= 4 ? kind - 1 : 0;
        // The loading text needs both a merge under way and the user's setting for this kind;
        // otherwise the text says that merging was not chosen.
        bool loadingMix = isLoadingMerdgeLayers() && NSUserDefaults::standardUserDefaults().boolForKey(keys[k]);
        text = loadingMix ? loading[k] : plain[k];
    }
    auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect { { 10, 0 }, { kind < 3 ? 217.0 : 253.0, 52 } });
    label->setTextAlignment(NSTextAlignmentCenter);
    auto font = UIFont::systemFontOfSize(14);
    label->setFont(font);
    label->setTextColor(UIColor::whiteColor());
    label->setNumberOfLines(1);
    label->setBackgroundColor(UIColor::clearColor());
    label->setText(text);
    auto size = Utils::getSizeWithString(text, font);
    // The bubble is sized from the text: 200 by 17 points gives a bubble of 230 by 51, and the
    // label inside then becomes 204 by 35.
    auto bubble = Utils::createBubbleWithoutPointerWithWidth(static_cast<int>(size.width + 30), static_cast<int>(size.height + 34));
    m_messageView = alloc_init<UIImageView>(static_cast<void (UIImageView::*)(UIImageRef)>(&UIImageView::initWithImage), bubble);
    m_messageView->addSubview(label);
    label->setFrame({ label->frame().origin, { size.width + 4, size.height + 18 } });
    Utils::normilizeView(*label);
    m_messageView->setAlpha(0);
    m_mainView->addSubview(m_messageView);
    auto frame = m_mainView->frame();
    m_messageView->setCenter({ frame.size.width / 2, frame.size.height / 2 });
    Utils::normilizeView(*m_messageView);
    auto message = m_messageView;
    auto weak = weakSelf<MainViewController_Pad>();
    // The message rises 20 points while it fades in for 0.3 s, stays for 1 s and fades out in 0.3
    // s. The blocks hold the message itself but the screen only weakly, so a message doesn't keep
    // the screen alive.
    UIView::animateWithDuration(0.3, [message] {
        auto center = message->center();
        message->setCenter({ center.x, center.y - 20 });
        message->setAlpha(1);
    }, [message, weak](bool) {
        UIView::animateWithDuration(0.3, 1.0, UIViewAnimationOptionAllowUserInteraction, [message] { message->setAlpha(0); }, [message, weak](bool) {
            message->removeFromSuperview();
            // Releases the member only if it still holds this message, which also allows the next
            // one to be shown.
            if (auto self = weak.lock(); self && self->m_messageView == message)
                self->m_messageView.reset();
        });
    });
}

void MainViewController_Pad::showPleaseWaitHint()
{
    if (m_inQuiz || m_messageView)
        return;
    showMessageOfDisabledCuts(5);
}

// Returns true when the tap was used up by closing something, so the caller can leave it at that.
// Both ways of closing also clear the marks for a tap still to be handled.
bool MainViewController_Pad::hideAll()
{
    bool closed = false;
    if (m_helpView) {
        performSelector(&MainViewController_Pad::enableInteraction, 0.4);
        m_previousPoint = m_touchBegan;
        closed = true;
    }
    // Pins: an open information bubble closes first, and the tap does nothing else.
    if (auto pins = Pins::center(); pins->isInfoBubbleShown()) {
        if (auto flag = pins->lastCustomPinSelected())
            flag->setAnimate(false);
        pins->hideBubbleOfPin();
        m_afterStopSpin = false;
        m_makeRequestOfTap = false;
        return true;
    }
    if (closed) {
        m_afterStopSpin = false;
        m_makeRequestOfTap = false;
    }
    return closed;
}

// Hides the hint switch and blocks touches through m_touchesOFF; showAndDisableInterface takes
// both back.
void MainViewController_Pad::hideAndDisableInterface()
{
    if (m_hintSwitcher)
        m_hintSwitcher->setAlpha(0);
    m_touchesOFF.store(true);
}

// Switches touches on again. It also enables the navigation bar and the side panel, which
// hideAndDisableInterface doesn't disable itself.
void MainViewController_Pad::showAndDisableInterface()
{
    m_cNavigationBar->setUserInteractionEnabled(true);
    if (auto side = masterLeftSide())
        side->setUserInteractionEnabled(true);
    if (m_hintSwitcher)
        m_hintSwitcher->setAlpha(1);
    m_touchesOFF.store(false);
}

void MainViewController_Pad::hideAdditionalSwipe()
{
    // Forgets the touch in progress, so later moves aren't measured from its starting point.
    m_touchDown = 0;
    m_touchBegan = { 0, 0 };
}
