// What the main screen asks of work that arrives later (the tool bar's
// visibility, titles, pins, scans, quizzes, menu commands): each answers with
// the least that keeps the screen whole until then.

#include "app/MainViewController_Pad.h"

void MainViewController_Pad::checkForSelectedPin() { }
void MainViewController_Pad::checkPinsInfo() { }
void MainViewController_Pad::selectedFlagWithLabel(const std::string&) { m_selectedPinFromIndex.reset(); }
void MainViewController_Pad::customPinSelectedFromIndex(const Value&) { m_customPinFromIndex.reset(); }
void MainViewController_Pad::displayQuiz() { }
