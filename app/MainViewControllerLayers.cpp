// Layer mixing on the main screen: applying a mix (opacities kept in the user
// defaults under each layer's header, frames rendered again with the mixed
// layer), cancelling it, fading the mixed layer in, keeping the choice of
// extra views, and leaving the mixed state.

#include "app/MainViewController_Pad.h"

#include "app/LoadingProcess.h"
#include "app/UIRollMenu.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "engine/MainInBetweenLoader.h"
#include "engine/MainTransitionView.h"
#include "engine/SystemAreaLoader.h"
#include "kit/utils/Utils.h"
#include "panels/CNQuickNavigation.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UISwitch.h"

#include <algorithm>

namespace {

// Gives the key under which a layer's opacity is kept in the user defaults. Writer and reader both
// use it, so they must keep deriving the key in the same way.
std::string systemHeaderOf(const std::shared_ptr<CUIImageView>& layer)
{
    auto system = layer ? layer->system() : nullptr;
    return system ? system->header().value_or("") : std::string();
}

// The levels a mix would merge: the rows switched on, and the shown part's
// own picture when the panel gives it no row (content that leaves the base
// part out of the list). That picture lies under the overlay all the same;
// the panel lets one other level be on at a time, so without it counted no
// mix could ever be applied.
long levelsInMix(const std::vector<std::shared_ptr<UISwitch>>& switchers, const std::shared_ptr<CUIImageView>& shown)
{
    auto on = std::count_if(switchers.begin(), switchers.end(), [](auto& toggle) { return toggle && toggle->isOn(); });
    auto own = shown ? shown->switcher() : nullptr;
    bool listed = own && std::find(switchers.begin(), switchers.end(), own) != switchers.end();
    // If the shown part has no row and one switch is on, the result is 1 + 1 = 2, enough for a
    // mix. If its row is listed and is the only one on, the result is 1 and the mix is refused.
    return shown && !listed ? on + 1 : on;
}

// The delay lets rendering that was just told to stop reach its next check before the frames are
// thrown away.
void clearFrameCacheSoon()
{
    dispatch_after(0.2, [] { MainInBetweenLoader::center()->clearCachedImages(); });
}

}

// A delayed selector needs a method without arguments. The retry passes no button, so the button
// keeps the look it had.
void MainViewController_Pad::retryApplyAlphaLayerTransparency()
{
    applyAlphaLayerTransparency(nullptr);
}

// Gives up while frames are loading, tries again while the screen is busy, and asks for more
// layers if fewer than two would be mixed. Otherwise it lists the mixed layer and renders again on
// a main view, or first turns back to one and comes through here a second time.
void MainViewController_Pad::applyAlphaLayerTransparency(const std::shared_ptr<UIButton>& button)
{
    if (loaderIndicatiorVisible())
        return;
    if (busy()) {
        performSelector(&MainViewController_Pad::retryApplyAlphaLayerTransparency, 0.2);
        return;
    }
    // The base layer is kept at the back of m_layers, which is why the shown picture is read from
    // there.
    if (levelsInMix(*m_switchers, hasLayerViews() ? m_layers->back() : nullptr) < 2) {
        if (button) {
            button->setSelected(false);
            button->setAlpha(1);
        }
        auto alert = alloc_init<UIAlertView>(&UIAlertView::initWithTitle, std::string(), NSLocalizedString("Please select more layers."), nullptr,
            NSLocalizedString("OK"), std::vector<std::string> {});
        alert->show();
        return;
    }
    if (button) {
        button->setSelected(true);
        button->setAlpha(0.6);
    }
    auto mixed = additionalLayer();
    auto current = MainManager::center()->currentPart();
    // The check keeps a retry from listing the layer twice and from overwriting the opacities
    // saved on the first pass.
    if (mixed && std::find(m_layers->begin(), m_layers->end(), mixed) == m_layers->end()) {
        // The mixed layer goes in at the front so that back() goes on giving the base layer.
        m_layers->insert(m_layers->begin(), mixed);
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setFloat(1.0f, current ? current->header().value_or("") : std::string());
        // The opacity is saved because updateAdditionalLayer sets the layer to 0 and fades it in
        // to the stored value: a layer at 0.4 returns to 0.4.
        defaults.setFloat(static_cast<float>(mixed->alpha()), systemHeaderOf(mixed));
        defaults.synchronize();
    }
    if (auto last = m_cNavigationBar->lastItem(); last && !last->isFirst() && current)
        last->setTitle(current->header().value_or(""));

    auto logic = Logic::center();
    if (logic->getIndex() < 4) {
        showVerticalToolBar();
        setDisplayMaster(false);
        m_animationFadeOfLayers = false;
        view()->setUserInteractionEnabled(true);
        dismissPopoverAnimated(true);
        addLoadingProcessView();
        m_loadingProcess->setTitleLoading(NSLocalizedString("Loading"));
        m_loadingProcess->clear();
        view()->setUserInteractionEnabled(false);
        m_touchUp = CFAbsoluteTimeGetCurrent();
        auto renderer = SystemAreaLoader::center();
        renderer->exitCreater(true);
        // Queued tasks still belong to the picture before the mix, so they are dropped while the
        // stop request is in force.
        renderer->removeAllTasks();
        clearFrameCacheSoon();
        m_touchesOFF.store(true);
        renderer->exitCreater(false);
        // The delays keep an order: cached frames go after 0.2 seconds, the choice of views
        // follows at 0.8, and the mixed layer fades in at 1.3. Moving the launch before the
        // clearing could throw away new frames.
        performSelector(&MainViewController_Pad::launchCreateImagesForDilay, 0.8);
        performSelector(&MainViewController_Pad::updateAdditionalLayer, 1.3);
        return;
    }
    // Away from a main view the organ turns back first and the mix is
    // applied there.
    if (hasLayerViews()) {
        auto base = m_layers->back();
        auto picture = base->image();
        // The transition view takes over the base picture, mirrored when the view is inverse, so
        // the turn begins with what is on screen.
        m_animationView->setImage(m_inInverse && picture ? Utils::inverseImageByY(picture) : picture);
    }
    m_mainViewInScrollView->addSubview(m_animationView);
    m_animationView->setAlpha(1);
    m_animationView->setHidden(false);
    if (auto previous = logic->previousView())
        changeViewOn(*previous);
    // The whole method runs again after 0.7 seconds and checks the index anew; if it is still not
    // below 4, another round follows.
    performSelector(&MainViewController_Pad::retryApplyAlphaLayerTransparency, 0.7);
}

// Brings the mixed layer onto the picture and fades it in. A layer that is already attached and
// not fully transparent is left alone.
void MainViewController_Pad::updateAdditionalLayer()
{
    auto mixed = additionalLayer();
    if (!mixed || (mixed->alpha() != 0 && mixed->superview()))
        return;
    // The layer is transparent before it is added, so it does not flash at full strength ahead of
    // the fade.
    mixed->setAlpha(0);
    m_mainViewInScrollView->addSubview(mixed);
    mixed->setHidden(false);
    mixed->setMainCurrentImage();
    // The mirroring has to follow setMainCurrentImage, which supplies the picture that is turned.
    if (isInverse() && mixed->image())
        mixed->setImage(Utils::inverseImageByY(mixed->image()));
    // A key that was never stored reads as 0, which would leave the layer invisible, so the
    // opacity must be saved before this runs.
    float opacity = NSUserDefaults::standardUserDefaults().floatForKey(systemHeaderOf(mixed));
    UIView::animateWithDuration(0.2, [mixed, opacity] { mixed->setAlpha(opacity); });
}

// Returns the switches, sliders, title and layer list to the base layer alone. The picture is then
// shown by the transition view, with the base layer detached but still in m_layers.
void MainViewController_Pad::cancelAlphaLayerTransparency()
{
    if (!hasLayerViews())
        return;
    auto base = m_layers->back();
    auto baseSwitch = base->switcher();
    auto baseSlider = base->slider();
    for (auto& toggle : *m_switchers) {
        // The base switch is left out here and is set further down.
        if (toggle && toggle != baseSwitch)
            toggle->setOn(false);
    }
    auto mixItem = NSLocalizedString("Mix Layers");
    if (m_menu)
        m_menu->setItemNamed(mixItem, false);
    // The popover's dismissal does nothing while the master picture is off.
    setDisplayMaster(false);
    dismissPopoverAnimated(true);
    setDisplayMaster(true);
    if (m_menu)
        m_menu->setItemNamed(mixItem, !isMasterLayer());
    // On the coloured picture the title comes from the coloured part.
    if (m_mainView->isColored()) {
        auto colored = MainManager::center()->coloredPart();
        if (auto last = m_cNavigationBar->lastItem(); last && colored)
            last->setTitle(colored->header().value_or(""));
    }
    for (auto& slider : *m_sliders) {
        if (slider && slider != baseSlider) {
            // Sliders of the other levels are locked at the middle, while the base slider goes to
            // 1 below.
            slider->setEnabled(false);
            slider->setValue(0.5);
        }
    }
    base->setAlpha(1);
    if (baseSlider) {
        baseSlider->setValue(1, true);
        baseSlider->setEnabled(false);
    }
    if (baseSwitch) {
        // With the base as the only level left, its switch is on and locked, so the picture cannot
        // be switched away.
        baseSwitch->setEnabled(false);
        baseSwitch->setOn(true);
    }
    // The local reference keeps the layer alive after it leaves the list, so it can still be taken
    // off the screen.
    if (auto mixed = additionalLayer()) {
        std::erase(*m_layers, mixed);
        mixed->setAlpha(0);
        mixed->removeFromSuperview();
    }
    base->removeFromSuperview();
    // The base gets its picture before the transition view copies it below; in the other order the
    // picture used during the mix would be shown.
    if (m_mainView->isColored())
        base->setMainColoredCurrentImage();
    else
        base->setMainCurrentImage();
    m_mainViewInScrollView->addSubview(m_animationView);
    m_animationView->setImage(base->image());
    if (m_loadingProcess->isLoadedProgress(0))
        removeLoadingProcessView();
}

// Stores which extra sets to load and starts the preparation. The coloured picture is switched off
// first, along with its menu item and the quick navigation buttons.
void MainViewController_Pad::applyCustomMerge(UIView* alert)
{
    if (m_mainView->isColored()) {
        m_mainView->setColored(false);
        if (m_menu)
            m_menu->setItemNamed("I/O Map", false);
        if (auto quick = quickNavigation())
            quick->updateViewsButtons();
    }
    auto& defaults = NSUserDefaults::standardUserDefaults();
    for (int set = 1; set <= 4; ++set) {
        // The switches are found by their tags 1 to 4. Without an alert, or without a switch under
        // a tag, the set is stored as off.
        auto* toggle = alert ? dynamic_cast<UISwitch*>(alert->viewWithTag(set)) : nullptr;
        defaults.setBool(toggle && toggle->isOn(), "merge_views_" + std::to_string(set));
    }
    defaults.synchronize();
    auto self = this->self<MainViewController_Pad>();
    // The choices are stored before the thread starts, since createImages reads the same keys to
    // work out the step of the progress bar.
    NSThread::detachNewThreadWithBlock([self] { self->createImages(); });
}

// Goes back from a mix to the base layer. Rendering is stopped and waited for first, then the
// layers and controls are reset, and a new preparation is started at the end.
void MainViewController_Pad::exitFromMergedState()
{
    hidePins();
    m_mainViewInScrollView->setUserInteractionEnabled(true);
    m_loadingProcess->clear();
    stopPlayAnimation();
    m_touchesOFF.store(true);

    // The layer is held here because its header is still needed for the defaults after it has left
    // the list.
    auto mixed = additionalLayer();
    if (mixed)
        std::erase(*m_layers, mixed);
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setFloat(1.0f, systemHeaderOf(mixed));
    if (hasLayerViews())
        defaults.setFloat(1.0f, systemHeaderOf(m_layers->back()));
    defaults.synchronize();
    m_touchUp = CFAbsoluteTimeGetCurrent();

    auto renderer = SystemAreaLoader::center();
    renderer->exitCreater(true);
    // The queue is emptied before the wait, so the worker finds no further task of the old mix.
    renderer->removeAllTasks();
    // The worker never waits for the main thread, so this wait ends at its
    // next check.
    renderer->waitForWorker();

    setDisplayMaster(true);
    disableLayerMixing();
    // This runs only after the worker has stopped, so the layers are not changed while it is still
    // rendering them.
    cancelAlphaLayerTransparency();
    if (m_activitiView) {
        auto bounds = m_mainViewInScrollView->bounds();
        m_activitiView->setCenter({ CGRectGetMidX(bounds), CGRectGetMidY(bounds) });
        // The spinner runs until afterImageLoading finds the progress complete and removes it.
        m_activitiView->startAnimating();
        m_mainView->addSubview(m_activitiView);
        clearFrameCacheSoon();
    }
    // The start comes 0.4 seconds from now, after the cached frames are cleared at 0.2. If only
    // the master layer is left by then, it goes ahead without asking for extra views.
    performSelector(&MainViewController_Pad::launchCreateImagesForDilay, 0.4);
}
