// What the main screen asks of work that arrives later (the tool bar's
// visibility, titles, pins, scans, quizzes, menu commands): each answers with
// the least that keeps the screen whole until then.

#include "app/MainViewController_Pad.h"

void MainViewController_Pad::checkForScans() { }
