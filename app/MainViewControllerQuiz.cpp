// Quiz mode: the set-up page in its popover, the gate for starting a quiz,
// the main screen's own state while a quiz runs and the question before a
// running quiz is abandoned.

#include "app/CNInfoBar.h"
#include "app/MainViewController_Pad.h"

#include "app/UIRollMenu.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "content/ScreenGeometry.h"
#include "engine/CUIImageView.h"
#include "engine/MainTransitionView.h"
#include "engine/SystemAreaLoader.h"
#include "engine/TransitionCenter.h"
#include "kit/controls/UICustomSwitch.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNHintsView.h"
#include "pins/AnimationPopUp.h"
#include "pins/Pins.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIImageView.h"
#include "app/PinchScrollView.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizView.h"

#include <utility>

namespace {

// Hands the quit question's answer to the controller, which is no alert
// delegate itself.
class QuitQuizAlertAnswer
    : public NSObject
    , public UIAlertViewDelegate {
public:
    explicit QuitQuizAlertAnswer(std::weak_ptr<MainViewController_Pad> main)
        : main_(std::move(main))
    {
    }
    void didDismissWithButtonIndex(UIAlertView* alert, long buttonIndex) override
    {
        if (auto main = main_.lock())
            main->alertViewDidDismissWithButtonIndex(alert, buttonIndex);
    }

private:
    std::weak_ptr<MainViewController_Pad> main_;
};

}

void MainViewController_Pad::displayQuiz()
{
    if (stopPlayMovie()) {
        m_continueStartQuiz = true;
        return;
    }
    if (m_inQuiz && m_quizView && m_quizView->currentQuizPage()) {
        m_quizView->stopTimerWhenQuit();
        m_quizView->setUserInteractionEnabled(false);
        auto answer = std::make_shared<QuitQuizAlertAnswer>(weakSelf<MainViewController_Pad>());
        auto alert = alloc<UIAlertView>();
        alert->initWithTitle("", NSLocalizedString("Are you sure you want\n to quit the quiz?"), answer, NSLocalizedString("No"),
            { NSLocalizedString("Yes") });
        alert->setTag(kQuitQuizAlertTag);
        m_quitQuizAlertDelegate = answer;
        m_quitQuizAlert = alert;
        alert->show();
        return;
    }
    if (m_inQuiz) {
        endQuizMode();
        return;
    }
    m_quizView.reset();
    stopSpinningOrgan();

    const CGSize size = CGSizeMake(300, screenGeometry.viewHeight - 30);
    auto page = alloc<QuizView>();
    page->initWithFrame(CGRectMake(0, 0, size.width, size.height));
    m_quizView = page;
    auto holder = alloc_init<UIViewController>();
    holder->setView(page);
    auto popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentViewController, holder);
    popover->setContentSize(size);
    popover->setNoPointer(true);
    m_popoverView = popover;
    popover->setDelegate(self<MainViewController_Pad>());
    popover->presentPointingAtView(m_cNavigationBar, view(), true);
    setInQuizOn(true);
}

void MainViewController_Pad::endQuizMode()
{
    if (m_quizView) {
        // Steps of a multiple-choice panel still waiting on the run loop would
        // draw the next question and move the picture after the quit.
        if (!m_inMultiPinQuiz) {
            if (auto quiz = m_quizView->multiChoiceQuiz())
                NSObject::cancelPreviousPerformRequestsWithTarget(quiz.get());
        }
        m_quizView->removeQuiz();
    }
    quitQuiz();
    indexSelectedItem();
    m_inQuiz = 0;
    m_inMultiPinQuiz = false;
    m_quizView.reset();
}

bool MainViewController_Pad::isAllowStartQuiz()
{
    if (selectedPin() || loaderIndicatiorVisible() || busy() || !noNeed() || (m_mainView && m_mainView->busy()))
        return false;
    if (m_animaitonPopUp)
        m_animaitonPopUp->closeViewWithAnimation(false);
    setInQuizOn(true);
    return true;
}

void MainViewController_Pad::setInQuizOn(bool on)
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (!on) {
        if (m_menu) {
            m_menu->setHidden(false);
            m_menu->setAlpha(1);
        }
        if (m_hintSwitcher)
            m_hintSwitcher->setOn(defaults.boolForKey("hintsState"));
        m_inQuiz = 0;
        return;
    }
    const bool pinsShown = m_isDisplayPins;
    Pins::center()->hideBubbleOfPin();
    hidePins();
    if (m_inQuiz == 0) {
        defaults.setBool(m_hintSwitcher && m_hintSwitcher->isOn(), "hintsState");
        // A game that ended on its results page opens the set-up page again:
        // the screen to return to is still the one of the first entry.
        if (m_partBeforeQuiz.empty()) {
            auto shown = MainManager::center()->currentPart();
            m_partBeforeQuiz = shown ? shown->header().value_or("") : std::string();
            m_pinsBeforeQuiz = pinsShown;
        }
    }
    if (m_hintView) {
        defaults.setBool(m_hintView->alpha() == 1, "hintsOn");
        if (m_hintSwitcher)
            m_hintSwitcher->setOn(false, true);
    } else {
        defaults.setBool(false, "hintsOn");
    }
    defaults.synchronize();
    auto switcher = m_hintSwitcher;
    if (switcher)
        UIView::animateWithDuration(0.35, [switcher] { switcher->setAlpha(0); });
    if (m_cNavigationBar) {
        m_cNavigationBar->setUserInteractionEnabled(false);
        m_cNavigationBar->setAlpha(0.7);
    }
    // The info bar's corner is part of the quiz picture: its buttons would
    // lie over the pins being asked about, and its screens have no place in
    // a game.
    if (auto bar = m_infoBar) {
        bar->setUserInteractionEnabled(false);
        UIView::animateWithDuration(0.35, [bar] { bar->setAlpha(0); });
    }
    TransitionCenter::instance()->cleanNeighboringParts();
    if (m_scrollViewForMain)
        m_scrollViewForMain->setZoomScale(1, true);
    m_inQuiz = 1;
}

void MainViewController_Pad::resetQuiz() { hideQuiz(true); }

void MainViewController_Pad::setNeedPart(std::shared_ptr<XMLNode> part) { m_needPart = std::move(part); }

void MainViewController_Pad::quitQuiz()
{
    hideQuiz(false);
    // Once the panel has slid away and the picture is back in its place.
    performSelector(&MainViewController_Pad::returnToPartBeforeQuiz, 0.4);
}

void MainViewController_Pad::hideQuiz(bool)
{
    auto switcher = m_hintSwitcher;
    const bool hintsOn = NSUserDefaults::standardUserDefaults().boolForKey("hintsOn");
    if (switcher) {
        UIView::animateWithDuration(0.3, [switcher, hintsOn] {
            switcher->setAlpha(1);
            if (hintsOn)
                switcher->setOn(true, true);
        });
    }
    if (m_mainView)
        m_mainView->setUserInteractionEnabled(true);
    if (m_inQuiz)
        animationToMainViews();
    if (m_animationView && m_animationView->superview() && m_animationView->image() && m_layers) {
        for (auto& layer : *m_layers)
            layer->setAlpha(0);
    }
    setInQuizOn(false);
    cleanMovingToPart();
    if (!MainManager::center()->hasArea()) {
        if (Logic::center()->isMajor())
            TransitionCenter::instance()->performSelector(&TransitionCenter::updateNeighboringParts, 0.3);
        if (SystemAreaLoader::center()->isExit() && loaderIndicatiorVisible())
            launchCreateImagesForDilay();
    }
    touchesOn();
    showVerticalToolBar();
    if (m_cNavigationBar) {
        m_cNavigationBar->setUserInteractionEnabled(true);
        m_cNavigationBar->setAlpha(1);
    }
    if (auto bar = m_infoBar) {
        bar->setUserInteractionEnabled(true);
        UIView::animateWithDuration(0.3, [bar] { bar->setAlpha(1); });
    }
}

void MainViewController_Pad::returnToPartBeforeQuiz()
{
    // The questions take the picture from part to part (down to single
    // layers on black); quitting gives the user back the screen the quiz
    // began on, not the last question's part.
    if (m_inQuiz)
        return;
    const std::string part = std::exchange(m_partBeforeQuiz, std::string());
    const bool pins = std::exchange(m_pinsBeforeQuiz, false);
    auto shown = MainManager::center()->currentPart();
    if (!part.empty() && m_mainView && (!shown || shown->header().value_or("") != part)) {
        // The pins come back once that part's frames are ready.
        m_pinsAfterReturnFromQuiz = pins;
        m_mainView->goToPart(part, false);
        return;
    }
    if (pins)
        displayPinsAfterQuiz();
}

void MainViewController_Pad::displayPinsAfterQuiz()
{
    m_pinsAfterReturnFromQuiz = false;
    // As the "Pins" command: at once where the organ stands at a view, else
    // at the end of the turn to the nearest main view that the quit began.
    m_displayPinsAfterRotate = true;
    if (Logic::center()->getIndex() > 3 || inMainView())
        displayPins();
}
