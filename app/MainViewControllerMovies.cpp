// Movies in the organ picture and the media pop-up: choosing, preparing,
// starting, stopping, ending and handing control back.
#include "app/MainViewController_Pad.h"

#include "app/CNInfoBar.h"
#include "app/CNNavigationBar.h"
#include "app/PinchScrollView.h"
#include "app/UIRollMenu.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "engine/MainInBetweenLoader.h"
#include "engine/MainTransitionView.h"
#include "engine/SystemAreaLoader.h"
#include "engine/TransitionCenter.h"
#include "kit/controls/UICustomSwitch.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "panels/MasterLeftView.h"
#include "pins/AVPlayerPlaybackView.h"
#include "pins/AnimationPopUp.h"
#include "pins/CNMovieControlPanel.h"
#include "pins/Pins.h"
#include "pins/PinsViewTags.h"
#include "pins/UIDescriptionView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerViewController.h"
#include "platform/media/MediaFile.h"
#include "platform/services/AVAudioSession.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UIToolbar.h"
#include "quiz/QuizView.h"

#include <mutex>

namespace {

// Takes one movie from its choice in the index to the return of the organ's picture. The choice is
// kept in m_animation while the organ turns to the movie's part and view; the notification named
// here then leads to playMovie, which sets the player beneath the picture, adds the panel and
// drawer, and fades the picture away. Stopping fades it back, and ending removes the player and
// hands control to whatever waits: another movie, a pin or a quiz. A set m_moviePlayer is what
// counts as a movie being present, and m_continuePlayMovieNode holds the next choice while the old
// movie leaves.
constexpr const char* kMovieTurnEnded = "didEndAnimationRotationForMovie";

// A movie stands in a child element of its view: the view is two levels up,
// the part (view -> "views" -> part) four.
std::shared_ptr<XMLNode> ancestor(const std::shared_ptr<XMLNode>& node, int levels)
{
    // A null node, or a chain shorter than the levels asked for, gives null, so callers test the
    // result before using it.
    auto result = node;
    for (int i = 0; i < levels && result; ++i)
        result = result->parent();
    return result;
}

// The movie's description as the drawer shows it: runs of seven spaces (the
// content's indentation) go, and a newline keeps no leading space.
std::string movieDescription(std::string text)
{
    // The search resumes where the last run was cut, so longer runs go seven at a time: fourteen
    // spaces vanish, while nine leave two.
    for (size_t at = text.find("       "); at != std::string::npos; at = text.find("       ", at))
        text.erase(at, 7);
    // The position stays on the same newline until no space follows it. With the loop above, a
    // newline and nine spaces first become a newline and two, then the newline alone.
    for (size_t at = text.find("\n "); at != std::string::npos; at = text.find("\n ", at))
        text.erase(at + 1, 1);
    return text;
}

}

// The movie panel's "Exit video" button, which it puts where the hints switch is.
UIView* movieExitButton(const MainViewController_Pad& main)
{
    // The button is found by its tag, first beside the hints switch and then anywhere in the right
    // detail view. The result is null while no movie panel has placed one, so callers must test
    // it.
    if (main.hintSwitcher() && main.hintSwitcher()->superview())
        if (UIView* button = main.hintSwitcher()->superview()->viewWithTag(kMovieExitButtonTag))
            return button;
    return main.rightDetailView() ? main.rightDetailView()->viewWithTag(kMovieExitButtonTag) : nullptr;
}

namespace {

// The movie's panel and exit button faded out, inside the caller's animation.
void fadeMovieControls(MainViewController_Pad& main)
{
    // Both views are looked up anew by tag, since either may be absent when the animation block
    // runs.
    if (UIView* panel = main.mainView()->viewWithTag(kMovieControlPanelTag))
        panel->setAlpha(0);
    if (UIView* exitButton = movieExitButton(main))
        exitButton->setAlpha(0);
}

// The organ's picture and its layers back in full over the movie, whether the
// user stops it or it ends, inside the caller's animation.
void fadeBackToPicture(MainViewController_Pad& main)
{
    // The movie view is not touched here: it lies beneath the picture, so bringing the picture
    // back to full is enough to cover it.
    main.animationView()->setAlpha(1);
    if (main.layers())
        for (auto& layer : *main.layers())
            layer->setAlpha(1);
    if (UIView* panel = main.mainView()->viewWithTag(kMovieControlPanelTag))
        panel->setAlpha(0);
}

}

// Choosing ------------------------------------------------------------------------

void MainViewController_Pad::selectMovieFromIndex(const std::shared_ptr<XMLNode>& item)
{
    // While the organ is in its direction animation a choice is dropped, not queued.
    // animationBeforePlayMovieAndStartPlay clears that flag once the movie starts.
    if (!item || m_directionAnimation)
        return;
    if (m_popoverView)
        m_popoverView->dismissAnimated(true);
    stopSpinningOrgan();
    // A visible loading indicator also drops the choice, though by now the popover is closed and
    // the spinning stopped.
    if (loaderIndicatiorVisible())
        return;
    // A pin's media item: the reader links it to the pin's element, whose
    // title names the pin (the attribute holds that element, not a text).
    // The way to the pin settles the scans as any choice of that pin does.
    if (auto pin = item->dattributes().node("pin_title")) {
        stopPlayMovie();
        std::string id = item->stringForKey("id").value_or("");
        // The pop-up for this very item is already open, so choosing it again must not rebuild it.
        if (m_animaitonPopUp && m_animaitonPopUp->selfMediaID() == id)
            return;
        // The id marks a pop-up on its way. It is cleared when the pop-up has faded in, or by
        // cancelShowAnimationPopUp, which also needs it to find the delayed call.
        m_needShowAnimationPopUpID = id;
        selectedFlagWithLabel(pin->title().value_or(""));
        return;
    }

    // The movie plays in the organ's picture, which a scan picture would cover.
    if (auto hold = holdForScanPictures(); hold != ScanHold::Proceed) {
        // The whole choice is made again later, from the first check on, at once or after a tenth
        // of a second depending on what the scans answered.
        performSelector(&MainViewController_Pad::selectMovieFromIndex, item, hold == ScanHold::RetryNow ? 0.0 : 0.1);
        return;
    }

    // The latest choice wins: whatever was queued before is forgotten first. If a movie is still
    // present, stopPlayMovie answers true and the new item waits for afterRemovingPlayer to choose
    // it again. Choosing the movie that is already playing queues nothing, so it simply stops.
    m_continuePlayMovieNode.reset();
    if (stopPlayMovie()) {
        if (item != m_animation)
            m_continuePlayMovieNode = item;
        return;
    }
    m_animation = item;
    // The bar stays off during the turn, so that no other navigation starts meanwhile; playMovie
    // turns it on again once the right view is reached.
    if (m_cNavigationBar)
        m_cNavigationBar->setUserInteractionEnabled(false);
    // Removing before adding keeps a single registration however many movies are chosen before one
    // starts; two would call playMovie twice for one turn.
    NSNotificationCenter::defaultCenter().removeObserver(this, kMovieTurnEnded);
    NSNotificationCenter::defaultCenter().addObserver(self<MainViewController_Pad>(), &MainViewController_Pad::playMovieFromObject, kMovieTurnEnded);

    auto part = ancestor(item, 4);
    auto view = ancestor(item, 2);
    // Within the current part a change of view is enough, and m_continuePlayMovie records that a
    // movie is to follow it. A movie of another part needs the whole way to that part first.
    if (part && part == MainManager::center()->currentPart()) {
        m_continuePlayMovie = true;
        changeViewOn(view ? view->getHeader().value_or("") : "");
    } else if (part) {
        m_mainView->goToPart(part->getHeader().value_or(""));
    }
}

void MainViewController_Pad::playMovieFromObject()
{
    playMovie();
}

// Starting ------------------------------------------------------------------------

void MainViewController_Pad::playMovie()
{
    // While the renderer still has main images or queued tasks, the movie cannot start: the
    // picture is put in front, touches are held off and a leftover player is dropped. m_animation
    // and the observer stay as they are, so a later notification can try again.
    auto renderer = SystemAreaLoader::center();
    if (renderer->isMainImages() || !renderer->tasksArray().empty()) {
        m_touchesOFF.store(true);
        m_animationView->setAlpha(1);
        m_mainViewInScrollView->bringSubviewToFront(m_animationView.get());
        if (m_moviePlayer) {
            // The view leaves the screen before the player is stopped and released, because it is
            // reached through the player.
            m_moviePlayer->view()->removeFromSuperview();
            m_moviePlayer->stop();
            m_moviePlayer.reset();
        }
        return;
    }
    // A player still present has to leave first; this call starts its way out and goes no further.
    if (stopPlayMovie())
        return;
    // The picture must be opaque and in front before the movie view is inserted, or the movie
    // would show before it is ready.
    m_animationView->setAlpha(1);
    m_mainViewInScrollView->bringSubviewToFront(m_animationView.get());
    if (!m_animation)
        return;
    if (m_isDisplayPins)
        hidePins();
    auto part = ancestor(m_animation, 4);
    auto view = ancestor(m_animation, 2);
    // Without both a part and a view above it in the tree, the movie has no place to be shown.
    if (!part || !view)
        return;

    // m_prePlayMovie covers the preparation and falls when playback starts; m_playMovie stays up
    // until removeMoviePlayer has finished.
    m_prePlayMovie = m_playMovie = true;
    m_touchesOFF.store(true);
    m_mainViewInScrollView->setUserInteractionEnabled(false);
    std::string viewHeader = view->getHeader().value_or("");
    // The organ may have reached the part but still show another side. Then the view is changed
    // and this method left early, with the observer still in place so that the end of that turn
    // can call it again.
    if (Logic::center()->currentExactView() != viewHeader || !inMainView()) {
        m_continuePlayMovie = true;
        changeViewOn(viewHeader);
        return;
    }
    // From here on the movie is certain of its view, so a later turn of the organ must not start
    // it a second time.
    NSNotificationCenter::defaultCenter().removeObserver(this, kMovieTurnEnded);
    displayMainLayers();

    // The movie takes the stacking place of its own part's layer, which pushes that layer and
    // those above it up. With the part at index 2 the movie goes in at 2; when no layer matches,
    // it goes to the bottom at 0.
    long insertion = 0;
    if (m_layers)
        for (const auto& layer : *m_layers)
            if (layer->system() == part) {
                insertion = layer->indexInSuperview();
                break;
            }

    if (m_cNavigationBar)
        m_cNavigationBar->setUserInteractionEnabled(true);
    m_clickOnScalpel = false;
    TransitionCenter::instance()->hideDragButtons();
    hideAndDisableInterface();
    TransitionCenter::instance()->cleanNeighboringParts();

    // Resolved inside the bundle: a "src" naming a path outside it plays nothing.
    std::string path = confinedMediaPath(NSBundle::mainBundle().resourcePath(), m_animation->getSrc().value_or(""));
    if (path.empty() || !NSFileManager::defaultManager().fileExistsAtPath(path)) {
        // No player exists yet at this point, so putting back the flags, the touches and the
        // interface is enough, and forgetting m_animation ends the choice.
        m_prePlayMovie = m_playMovie = false;
        m_touchesOFF.store(false);
        m_animation.reset();
        m_mainViewInScrollView->setUserInteractionEnabled(true);
        showVerticalToolBar();
        // What was put away for the movie above comes back, as when a movie
        // ends: the hints switch and the neighbour buttons would stay hidden.
        showAndDisableInterface();
        TransitionCenter::instance()->updateNeighboringParts();
        // Left silent, the choice would only turn the organ and stop: say
        // why nothing plays, as a file that cannot be played does.
        auto alert = alloc<UIAlertView>();
        alert->initWithTitle(NSLocalizedString("Item cannot be played"), NSLocalizedString("The movie's file is missing."), nullptr, "OK");
        alert->show();
        return;
    }

    auto& defaults = NSUserDefaults::standardUserDefaults();
    // The switch stands for the hints being up (the hints view itself is
    // the gesture hints' work).
    if (m_hintView || (m_hintSwitcher && m_hintSwitcher->isOn())) {
        // The switch's state is stored before it is turned off, since afterRemovingPlayer reads
        // "hintsOn" to decide whether to turn it on again. Storing it afterwards would always save
        // false.
        defaults.setBool(m_hintSwitcher && m_hintSwitcher->isOn(), "hintsOn");
        if (m_hintSwitcher)
            m_hintSwitcher->setOn(false, true);
    } else {
        defaults.setBool(false, "hintsOn");
    }
    defaults.synchronize();
    // The awaited turn has happened, so nothing is left to continue.
    m_continuePlayMovie = false;
    // The last quarter's frames are dropped while the movie plays; the
    // sequence is guarded by the loader's lock, so this needs no thread.
    MainInBetweenLoader::center()->cleanLastQuarter();

    m_moviePlayer = alloc_init<AVPlayerPlaybackViewController>();
    const auto& movieView = m_moviePlayer->view();
    // The player view is laid out at a fixed 480 by 630 and then scaled to the picture, three
    // points short in height. A picture of 320 by 423 gives 320/480 and 420/630, about 0.67 both
    // ways; other proportions stretch the two axes differently.
    movieView->setFrame(CGRectMake(0, 0, 480, 630));
    CGSize area = m_animationView->bounds().size;
    movieView->setTransform(CGAffineTransformMakeScale(area.width / 480, (area.height - 3) / 630));
    // Faint at first: the second animation below brings the view to full, still behind the
    // picture.
    movieView->setAlpha(0.2);
    movieView->setCenter(CGPointMake(m_center.x, m_center.y + 1));
    m_moviePlayer->setURL(NSURL::fileURLWithPath(path));
    m_mainViewInScrollView->insertSubview(movieView, insertion);
    m_moviePlayer->setDelegate(self<MainViewController_Pad>());

    // The panel needs m_moviePlayer to be set already, as it takes over that player's slider. The
    // index passed is not used.
    auto panel = createControlPanelAndInsertWithIndex(0);

    std::string description = m_animation->text();
    if (!description.empty()) {
        // The drawer's host covers the main view less the control panel's height and clips its
        // content, so a drawer pushed down never runs over the panel.
        CGRect host = m_mainView->frame();
        if (Store::instance()->iPhoneFiveDisplay())
            host.origin.x = 0;
        host.size.height -= panel->frame().size.height;
        m_descriptionMovieView = alloc_init<UIView>(&UIView::initWithFrame, host);
        m_descriptionMovieView->setClipsToBounds(true);
        m_rightDetailView->addSubview(m_descriptionMovieView);
        auto drawer = alloc<UIDescriptionView>();
        drawer->initWithObject(movieDescription(description));
        drawer->setBorderColor(UIColor::clearColor());
        drawer->setBackgroundColor(panel->backgroundColor());
        CGRect frame = drawer->frame();
        // The drawer starts with just its grip and one more point showing. In a host 380 points
        // high, a grip of 30 would put it at 349.
        frame.origin.y = m_descriptionMovieView->bounds().size.height - UIDescriptionView::gripHeight() - 1;
        drawer->setFrame(frame);
        m_descriptionMovieView->addSubview(drawer);
    }

    if (m_infoBar && m_infoBar->superview()) {
        // The panel lives in the main view and the info bar may live elsewhere, so the panel's top
        // is converted before the two are compared. An open drawer's grip raises the line further;
        // removeMoviePlayer lets the bar settle again.
        CGFloat top = m_mainView->convertRectToView(panel->frame(), m_infoBar->superview()).origin.y;
        if (m_descriptionMovieView)
            top -= UIDescriptionView::gripHeight() + 1;
        m_infoBar->standClearAbove(top);
    }

    m_menu->setItemNamed(NSLocalizedString("Video"), true);
    // The blocks hold the screen weakly, here and in the animations below, so that a running
    // animation does not keep it alive. They check the player and drawer again, because either may
    // be gone by the time they run.
    std::weak_ptr<MainViewController_Pad> weak = self<MainViewController_Pad>();
    UIView::animateWithDuration(0.3, [weak] {
        auto self = weak.lock();
        if (self && self->m_descriptionMovieView) {
            self->m_descriptionMovieView->setAlpha(0.7);
            self->m_menu->setAlpha(0);
        }
    }, [weak](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        self->showVerticalToolBar();
        UIView::animateWithDuration(0.4, [weak] {
            auto self = weak.lock();
            if (self && self->m_moviePlayer)
                self->m_moviePlayer->view()->setAlpha(1);
        }, [weak](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            // The open control comes forward first and the menu after it, so that the menu ends on
            // top where both share a superview.
            if (self->m_menu->openControll() && self->m_menu->openControll()->superview())
                self->m_menu->openControll()->superview()->bringSubviewToFront(self->m_menu->openControll().get());
            if (self->m_menu->superview())
                self->m_menu->superview()->bringSubviewToFront(self->m_menu.get());
            // The last link of the chain: the picture is not faded away until the movie view
            // stands at full alpha.
            self->animationBeforePlayMovieAndStartPlay();
        });
    });
}

// Builds the panel for the current m_moviePlayer, which must not be null, and moves the player's
// slider into it. The other methods find the panel again by its tag, not through a member.
std::shared_ptr<CNMovieControlPanel> MainViewController_Pad::createControlPanelAndInsertWithIndex(int16_t)
{
    // The negative origin cancels the main view's own offset: with the main view at x 10 the panel
    // starts at -10, the left edge of its parent. It fills the bottom 40 points.
    auto panel = alloc_init<CNMovieControlPanel>(&UIView::initWithFrame,
        CGRectMake(-m_mainView->frame().origin.x, m_mainView->bounds().size.height - 40, 321, 40));
    panel->setTag(kMovieControlPanelTag);
    m_mainView->addSubview(panel);
    // The cast picks the overload that takes a sender, so a tap counts as the user's own wish and
    // also drops any queued movie.
    panel->stopButton()->addTarget(self<MainViewController_Pad>(),
        static_cast<void (MainViewController_Pad::*)(NSObject*)>(&MainViewController_Pad::stopPlayMovie), UIControlEventTouchUpInside);
    panel->setAlpha(0);
    panel->show();
    panel->setPlayer(m_moviePlayer);
    // The slider leaves the player's own toolbar first: the toolbar would
    // otherwise go on laying it out as one of its items.
    m_moviePlayer->mToolbar()->removeFromSuperview();
    m_moviePlayer->mToolbar()->setItems({});
    panel->setProgressSlider(m_moviePlayer->mScrubber());
    return panel;
}

// Fades the picture and its layers away to uncover the movie beneath, and starts playback when
// that is done. An animation cut short, or a player removed meanwhile, leaves the movie unstarted.
void MainViewController_Pad::animationBeforePlayMovieAndStartPlay()
{
    std::weak_ptr<MainViewController_Pad> weak = self<MainViewController_Pad>();
    UIView::animateWithDuration(0.5, 0, UIViewAnimationOptionCurveLinear, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_animationView->setAlpha(0);
        if (self->m_layers)
            for (auto& layer : *self->m_layers)
                layer->setAlpha(0);
    }, [weak](bool finished) {
        auto self = weak.lock();
        if (!self || !finished || !self->m_moviePlayer)
            return;
        self->m_moviePlayer->play();
        self->m_scrollViewForMain->setScrollEnabled(true);
        if (auto* panel = dynamic_cast<CNMovieControlPanel*>(self->m_mainView->viewWithTag(kMovieControlPanelTag))) {
            panel->show();
            panel->setStartTime(0);
            panel->setControlPanelAlpha(panel);
        }
        // The exit button takes touches a little after playback has begun, not at the same moment.
        dispatch_after(0.3, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            if (UIView* exitButton = movieExitButton(*self))
                exitButton->setUserInteractionEnabled(true);
        });
        // Touches on the organ stay off while the movie plays, but the screen as a whole answers
        // again and new choices in the index are accepted.
        self->m_touchesOFF.store(true);
        self->m_directionAnimation = false;
        self->m_prePlayMovie = false;
        self->view()->setUserInteractionEnabled(true);
    });
}

// Stopping ------------------------------------------------------------------------

void MainViewController_Pad::stopPlayMovie(NSObject* sender)
{
    // A movie that failed to prepare never starts: leaving it must still work.
    if (m_moviePlayer && m_moviePlayer->inPrepair() && !m_moviePlayer->failedToPrepare())
        return;
    // Set before the call so that the other overload sees a stop under way; that one clears it
    // again if there is no player.
    m_stopingPlayMovie = true;
    // A stop with a sender cancels the queued movie and the pending continuation too. A null
    // sender leaves both in place.
    if (sender) {
        m_continuePlayMovieNode.reset();
        m_continuePlayMovie = false;
    }
    stopPlayMovie();
}

// Answers whether a movie is present and the caller must wait: true while a player exists, even if
// it is already on its way out, and false when the caller may go on at once. The player is paused,
// faded over and stopped, but not released here.
bool MainViewController_Pad::stopPlayMovie()
{
    bool animating = m_animationView->hasRunningAnimations();
    // A stop is already running its fade. Starting another would animate the same views twice, so
    // the answer is given from the player alone.
    if (m_stopingPlayMovie && animating) {
        if (m_moviePlayer)
            return true;
        m_stopingPlayMovie = false;
        return false;
    }
    if (!m_moviePlayer) {
        m_stopingPlayMovie = false;
        return false;
    }
    m_stopingPlayMovie = true;
    // The picture is in the middle of an animation, so the wish is recorded in the flag and no
    // fade is begun over it.
    if (animating)
        return true;
    // The screen takes no touches while a playing movie fades out; the completion below gives them
    // back.
    if (m_moviePlayer->isPlaying())
        view()->setUserInteractionEnabled(false);
    m_moviePlayer->pause();
    std::weak_ptr<MainViewController_Pad> weak = self<MainViewController_Pad>();
    UIView::animateWithDuration(0.6f, 0, UIViewAnimationOptionCurveLinear, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        fadeBackToPicture(*self);
        fadeMovieControls(*self);
    }, [weak](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        // The player stops after the fade, so the movie's last frame stays in place until the
        // picture covers it.
        if (self->m_moviePlayer)
            self->m_moviePlayer->stop();
        self->view()->setUserInteractionEnabled(true);
    });
    return true;
}

// Ending --------------------------------------------------------------------------

void MainViewController_Pad::endPlaybackMovie(NSObject*)
{
    m_menu->setItemNamed(NSLocalizedString("Video"), false);
    std::weak_ptr<MainViewController_Pad> weak = self<MainViewController_Pad>();
    auto loader = MainInBetweenLoader::center();
    // The frames dropped by cleanLastQuarter are loaded again off the calling thread, beside the
    // fade below and not before it. The callback then carries on with whatever was waiting.
    NSThread::detachNewThreadWithBlock([loader, weak] {
        loader->loadJustLastRotateAndMakeCallback([weak] {
            if (auto self = weak.lock())
                self->afterRemovingPlayer();
        });
    });
    if (m_descriptionMovieView) {
        UIView::animateWithDuration(0.4, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->m_descriptionMovieView)
                self->m_descriptionMovieView->setAlpha(0);
            fadeMovieControls(*self);
        }, [weak](bool) {
            auto self = weak.lock();
            if (self && self->m_descriptionMovieView) {
                // The drawer's host is removed and forgotten together, so that the next movie does
                // not measure the info bar against an old drawer.
                self->m_descriptionMovieView->removeFromSuperview();
                self->m_descriptionMovieView.reset();
            }
        });
    }
    removeMoviePlayer();
}

// Fades the picture back over the movie and then takes down the panel, the player and the flags.
// Until the completion has run, m_moviePlayer is still set and stopPlayMovie still answers true.
void MainViewController_Pad::removeMoviePlayer()
{
    setMenuHidden(false);
    std::weak_ptr<MainViewController_Pad> weak = self<MainViewController_Pad>();
    UIView::animateWithDuration(0.6f, 0, UIViewAnimationOptionCurveLinear, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_menu->setAlpha(1);
        fadeBackToPicture(*self);
        self->setAlphaForPortraiUI(1);
    }, [weak](bool) {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_animationView->setAlpha(1);
        if (self->m_moviePlayer)
            self->m_moviePlayer->view()->setAlpha(0);
        self->m_scrollViewForMain->setScrollEnabled(true);
        if (auto* panel = dynamic_cast<CNMovieControlPanel*>(self->m_mainView->viewWithTag(kMovieControlPanelTag))) {
            panel->setStartTime(0);
            panel->setControlPanelAlpha(panel);
            // Delayed calls the panel has made on itself are cancelled before it goes, so that
            // none arrives after the movie has ended.
            NSObject::cancelPreviousPerformRequestsWithTarget(panel);
            panel->removeFromSuperview();
        }
        if (self->m_moviePlayer) {
            self->m_moviePlayer->view()->removeFromSuperview();
            self->m_moviePlayer->pause();
        }
        // Player and choice are cleared together; from here stopPlayMovie answers false and
        // playMovie finds nothing to start.
        self->m_moviePlayer.reset();
        self->m_animation.reset();
        if (self->m_infoBar)
            self->m_infoBar->settle();
        self->m_stopingPlayMovie = self->m_playMovie = false;
        // The ended movie's row lets go, unless the next one is already chosen.
        if (auto index = self->indexView(); index && !self->m_continuePlayMovieNode)
            index->deselectIndex();
        self->m_menu->update();
    });
}

// Gives the screen to what waited for the movie to end. A queued movie is chosen again, otherwise
// the interface returns; after that at most one of a pin, a user's pin or a quiz is served, in
// that order.
void MainViewController_Pad::afterRemovingPlayer()
{
    if (!m_inQuiz && NSUserDefaults::standardUserDefaults().boolForKey("hintsOn") && !m_continuePlayMovieNode && m_hintSwitcher)
        m_hintSwitcher->setOn(true, true);
    TransitionCenter::instance()->updateNeighboringParts();
    if (m_continuePlayMovieNode) {
        // The item is copied into the block because selectMovieFromIndex resets the member it came
        // from.
        auto next = m_continuePlayMovieNode;
        std::weak_ptr<MainViewController_Pad> weak = self<MainViewController_Pad>();
        dispatch_after(0.1, [weak, next] {
            if (auto self = weak.lock())
                self->selectMovieFromIndex(next);
        });
    } else {
        showAndDisableInterface();
    }
    if (m_selectedPinFromIndex) {
        performSelector(&MainViewController_Pad::selectedFlagWithLabel, *m_selectedPinFromIndex, 0.2);
    } else if (m_customPinFromIndex) {
        performSelector(&MainViewController_Pad::customPinSelectedFromIndex, pendingUserPinPlace(), 0.2);
    } else if (m_continueStartQuiz) {
        // Cleared before the quiz starts, so that the end of a later movie does not start it
        // again.
        m_continueStartQuiz = false;
        // With the set-up page up the held-back start is its own Start.
        if (m_quizView)
            m_quizView->startQuiz();
        else
            displayQuiz();
        m_menu->update();
    }
}

// The panel is the source for the paused state; with no main view or no panel the answer is false.
bool MainViewController_Pad::isPauseMovie() const
{
    if (!m_mainView)
        return false;
    auto* panel = dynamic_cast<CNMovieControlPanel*>(m_mainView->viewWithTag(kMovieControlPanelTag));
    return panel && panel->isPause();
}

bool MainViewController_Pad::checkOnMovies() const
{
    return !Store::instance()->moviesArray().empty();
}

// The media pop-up ---------------------------------------------------------------

void MainViewController_Pad::populateAndShowAnimationPopUp(const std::string& mediaID)
{
    // Pins: a title bubble still holding its spinner opens the information bubble first.
    if (Pins::center()->openInformationForWaitingPopUp())
        return;
    auto popUp = alloc_init<AnimationPopUp>();
    // The card is transparent while it is added, filled from its node and sized, so its empty
    // state is not seen.
    popUp->setAlpha(0);
    view()->addSubview(popUp);
    m_animaitonPopUp = popUp;
    popUp->setAnimationNode(Store::instance()->pinAnimationsDictionary().objectForKey(mediaID));
    popUp->updateDataFromNode();
    popUp->updateFrame();
    std::weak_ptr<MainViewController_Pad> weak = self<MainViewController_Pad>();
    std::weak_ptr<AnimationPopUp> weakPopUp = popUp;
    UIView::animateWithDuration(0.25, 0.1, 0, [weakPopUp] {
        if (auto card = weakPopUp.lock())
            card->setAlpha(1);
    }, [weak, weakPopUp](bool) {
        auto card = weakPopUp.lock();
        if (card && card->moviePlayerController())
            card->moviePlayerController()->view()->setAlpha(1);
        if (auto self = weak.lock()) {
            // The request is now fulfilled: with the id gone, cancelShowAnimationPopUp has nothing
            // left to cancel, and the left panel takes touches again.
            self->m_needShowAnimationPopUpID.reset();
            if (auto side = self->masterLeftSide())
                side->setUserInteractionEnabled(true);
        }
    });
    // The card's fade runs from 0.1 to 0.35 seconds; the splash holds until 0.5 and is gone at
    // 0.95, by which time the player's view is already at full.
    UIView::animateWithDuration(0.45, 0.5, 0, [weakPopUp] {
        auto card = weakPopUp.lock();
        if (card && card->animationMovieSplash())
            card->animationMovieSplash()->setAlpha(0);
    }, nullptr);
}

void MainViewController_Pad::cancelShowAnimationPopUp()
{
    // Nothing is withdrawn unless a request is pending and no pin is selected.
    if (!m_needShowAnimationPopUpID || selectedPin())
        return;
    // Pins: the title bubble's spinner goes with the request it announced.
    Pins::center()->retireHintSpinner();
    // The delayed call is matched by its method and its argument, so the id must still be at hand
    // here and is reset afterwards.
    NSObject::cancelPreviousPerformRequestsWithTarget(this, &MainViewController_Pad::populateAndShowAnimationPopUp, *m_needShowAnimationPopUpID);
    m_needShowAnimationPopUpID.reset();
    // The left panel was held while the pop-up was on its way.
    if (auto side = masterLeftSide())
        side->setUserInteractionEnabled(true);
}

// Audio route ----------------------------------------------------------------------

void MainViewController_Pad::isHeadsetPluggedIn()
{
    auto& session = AVAudioSession::sharedInstance();
    (void)session->currentRoute();
    // One listener for the process: the session outlives every main screen,
    // so the listener finds the screen of the moment instead of holding one.
    static std::once_flag installed;
    std::call_once(installed, [&session] {
        session->addRouteChangeListener([](void*) {
            if (auto main = MainViewController_Pad::fromStore())
                main->callbackHeadphone();
        }, nullptr);
    });
}

void MainViewController_Pad::callbackHeadphone()
{
    // A route change may pause the player on its own; the movie goes on,
    // even one the user had paused.
    if (!isPlayMovie())
        return;
    // The player is held weakly and not through the screen: if the movie is removed within the
    // tenth of a second, nothing is played.
    std::weak_ptr<AVPlayerPlaybackViewController> player = m_moviePlayer;
    dispatch_after(0.1, [player] {
        if (auto movie = player.lock())
            movie->play();
    });
}
