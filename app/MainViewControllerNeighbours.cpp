// What the main screen asks of work that arrives later (the tool bar's
// visibility, titles, pins, scans, quizzes, menu commands): each answers with
// the least that keeps the screen whole until then.

#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"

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
void MainViewController_Pad::hidePins() { m_isDisplayPins = false; }
void MainViewController_Pad::checkForScans() { }
void MainViewController_Pad::selectedFlagWithLabel(const std::string&) { m_selectedPinFromIndex.reset(); }
void MainViewController_Pad::customPinSelectedFromIndex(const Value&) { m_customPinFromIndex.reset(); }
void MainViewController_Pad::displayQuiz() { }
void MainViewController_Pad::pressColoredOnVTBar() { }

void MainViewController_Pad::alertViewDidDismissWithButtonIndex(NSObject*, int64_t)
{
    m_lastAlertView.reset();
}
