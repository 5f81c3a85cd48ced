// What the main screen asks of work that arrives later (the tool bar's
// visibility, titles, pins, scans, quizzes, menu commands): each answers with
// the least that keeps the screen whole until then.

#include "app/MainViewController_Pad.h"
#include "app/LoadingProcess.h"
#include "app/UIRollMenu.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/uikit/UISwitch.h"

void MainViewController_Pad::showVerticalToolBar()
{
    if (m_helpView || m_continuePlayMovieNode || m_inQuiz == 1 || !noNeed() || m_directionAnimation || m_play)
        return;
    if (!m_menu)
        return;
    m_menu->update();
    m_menu->setHidden(false);
}

void MainViewController_Pad::changeTitle() { }
void MainViewController_Pad::checkForSelectedPin() { }
void MainViewController_Pad::checkPinsInfo() { }
void MainViewController_Pad::checkForScans() { }
void MainViewController_Pad::selectedFlagWithLabel(const std::string&) { m_selectedPinFromIndex.reset(); }
void MainViewController_Pad::customPinSelectedFromIndex(const Value&) { m_customPinFromIndex.reset(); }
void MainViewController_Pad::displayQuiz() { }
void MainViewController_Pad::pressColoredOnVTBar() { }

void MainViewController_Pad::alertViewDidDismissWithButtonIndex(NSObject* alert, int64_t buttonIndex)
{
    auto* view = dynamic_cast<UIView*>(alert);
    m_lastAlertView.reset();
    if (!view || view->tag() != kMergeChoiceAlertTag)
        return;
    // The choice of extra views before a layer mix: "Apply" keeps the switches
    // and prepares the images, "Cancel" goes back to the plain layers.
    if (buttonIndex == 1) {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        for (int set = 1; set <= 4; ++set) {
            auto* toggle = dynamic_cast<UISwitch*>(view->viewWithTag(set));
            defaults.setBool(toggle && toggle->isOn(), "merge_views_" + std::to_string(set));
        }
        defaults.synchronize();
        auto self = this->self<MainViewController_Pad>();
        NSThread::detachNewThreadWithBlock([self] { self->createImages(); });
    } else {
        setDisplayMaster(true);
        m_loadingProcess->setAllLoaded();
        m_loadingProcess->hideLoadingProcess();
    }
}
