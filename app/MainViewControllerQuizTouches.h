#pragma once

class MainViewController_Pad;
class UIEvent;
class UITouchSet;

// The main screen's touches in quiz mode: the quiz panel steps aside while the
// picture is touched, and a finger that slides onto a label bubble of the
// drag-and-drop quiz carries it.
void quizTouchesBegan(MainViewController_Pad& main);
void quizTouchesMoved(MainViewController_Pad& main, const UITouchSet& touches, UIEvent* event);
void quizTouchesEnded(MainViewController_Pad& main, const UITouchSet& touches, UIEvent* event);
