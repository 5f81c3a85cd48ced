/*
 * Shows a title and a bar while frames are prepared, and asks the main controller to remove the
 * display once the bar is full. The hidden or visible UIProgressView holds the progress value; on
 * newer systems two DCProgressView bars are drawn in its place and copy it. Steps come in through
 * addprogress and loadedProgressBar, and setProgress carries them to the bars. hideLoadingProcess
 * acts only after the value has reached 1.
 */
#include "app/LoadingProcess.h"

#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "content/Store.h"
#include "kit/controls/DCProgressView.h"
#include "kit/utils/SystemVersion.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"

namespace {

// The controller places the view 8 points from the screen's top, where the
// breadcrumb bar's row runs (4 to 40) and may reach across the screen, and
// the top neighbour button lies under it (48 to 78) while the frames are
// made: the title and the bar sit below both, over the picture.
constexpr CGRect kDisplayFrame { { 0, 0 }, { 350, 100 } };
constexpr CGRect kTitleFrame { { 0, 73 }, { 350, 16 } };
constexpr CGRect kBarFrame { { 75, 89 }, { 200, 9 } };

// A frame of the master layer is a fixed step: 36 of them fill the bar.
constexpr float kMasterLayerStep = 0.028f;
// An extra turn found in the cache.
constexpr float kCachedTurnStep = 0.05f;

}

void LoadingProcess::initWithNibName(const std::string& nibName)
{
    UIViewController::initWithNibName(nibName);
}

void LoadingProcess::loadView()
{
    auto root = alloc_init<UIView>(&UIView::initWithFrame, kDisplayFrame);
    root->setBackgroundColor(UIColor::clearColor());
    // Touches pass through to the views beneath the display.
    root->setUserInteractionEnabled(false);
    m_loadingLabel1 = alloc_init<UILabel>(&UILabel::initWithFrame, kTitleFrame);
    m_loadingLabel1->setBackgroundColor(UIColor::clearColor());
    m_loadingLabel1->setTextColor(UIColor::whiteColor());
    m_loadingLabel1->setTextAlignment(NSTextAlignmentCenter);
    root->addSubview(m_loadingLabel1);
    m_progressbarmain = alloc_init<UIProgressView>(&UIProgressView::initWithFrame, kBarFrame);
    root->addSubview(m_progressbarmain);
    setView(root);
}

void LoadingProcess::viewDidLoad()
{
    UIViewController::viewDidLoad();
    m_loadingLabel1->setText(NSLocalizedString("Loading"));
    m_loadingLabel1->setFont(UIFont::systemFontOfSize(13));
    // Scaling about the centre shrinks the bar from 200 to 160 points wide, from x 95 to 255; the
    // shift by 6 then puts it at 89.
    m_progressbarmain->setTransform(CGAffineTransformMakeScale(0.8, 0.8));
    auto center = m_progressbarmain->center();
    m_progressbarmain->setCenter({ center.x - 6, center.y });
    createCustomProgressView();
}

void LoadingProcess::createCustomProgressView()
{
    if (!systemVersionIsAtLeast("7.0"))
        return;
    // Taken after the transform and the shift in viewDidLoad, so the custom bars get the scaled
    // width of 160; calling this earlier would give them the full 200.
    auto frame = m_progressbarmain->frame();
    CGRect barFrame { frame.origin, { frame.size.width, 2 } };
    m_progressbarmainCustom = alloc_init<DCProgressView>(&DCProgressView::initWithFrame, barFrame);
    m_progressbarCustom = alloc_init<DCProgressView>(&DCProgressView::initWithFrame, barFrame);
    // The bar is hidden but kept, because progress() still reads from it.
    m_progressbarmain->setHidden(true);
    view()->addSubview(m_progressbarmainCustom);
    view()->addSubview(m_progressbarCustom);
}

void LoadingProcess::updateCustomProgressView()
{
    // On systems before 7.0 the custom bars do not exist and the standard one is enough.
    if (!m_progressbarmainCustom || !m_progressbarCustom)
        return;
    m_progressbarmainCustom->setProgress(progress());
    m_progressbarCustom->setProgress(progress());
}

float LoadingProcess::progress() const
{
    return m_progressbarmain ? m_progressbarmain->progress() : 0;
}

void LoadingProcess::setProgress(float value)
{
    // Asking for the view loads it, which creates the bar used on the next line. The calls in
    // displayProcess and setTitleLoading do the same for the label.
    view();
    m_progressbarmain->setProgress(value);
    updateCustomProgressView();
}

void LoadingProcess::addprogress()
{
    auto controller = MainViewController_Pad::fromStore();
    bool master = controller && controller->isMasterLayer();
    // m_delta has to be set through setDelta beforehand; at its initial 0 the bar would not move
    // outside the master layer.
    setProgress(progress() + (master ? kMasterLayerStep : m_delta));
}

void LoadingProcess::loadedProgressBar()
{
    setProgress(progress() + kCachedTurnStep);
}

void LoadingProcess::setAllLoaded()
{
    setProgress(1);
}

void LoadingProcess::clear()
{
    setProgress(0);
    m_loadingLabel1->setText(NSLocalizedString("Loading"));
}

// Makes the display visible again without touching the progress; clear is what sets that back to
// 0.
void LoadingProcess::displayProcess()
{
    view()->setAlpha(1);
    m_loadingLabel1->setText(NSLocalizedString("Loading"));
}

void LoadingProcess::setTitleLoading(const std::string& title)
{
    view();
    m_loadingLabel1->setText(title);
}

void LoadingProcess::hideLoadingProcess()
{
    // Below 1 the call does nothing, so it can follow any step.
    if (progress() < 1)
        return;
    m_loadingLabel1->setText(NSLocalizedString("Loaded"));
    auto controller = MainViewController_Pad::fromStore();
    if (!controller)
        return;
    // Removal waits for a later turn of the run loop, so this controller's view is not taken away
    // in the middle of the call. The menu is enabled at once.
    NSRunLoop::mainRunLoop().dispatchAfter(0, [controller] { controller->removeLoadingProcessView(); });
    if (auto menu = controller->menu())
        menu->setUserInteractionEnabled(true);
}

bool LoadingProcess::hidden() const
{
    // The cast is needed because view() may load the view. The test is on alpha alone, not on
    // whether the view is on screen.
    return const_cast<LoadingProcess*>(this)->view()->alpha() == 0;
}
