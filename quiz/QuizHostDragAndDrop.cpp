// The drag-and-drop panel's side of the set-up page. The panel is built in
// its own files; until those are part of this build it cannot be made, so the
// page reports too few pins for it and every other call finds no panel.

#include "quiz/QuizHostDragAndDrop.h"

#include "platform/uikit/UIView.h"
#include "quiz/QuizView.h"

namespace QuizHostDragAndDrop {

std::shared_ptr<MultiPinQuiz> makeQuiz(CGRect, bool, const QuizFields&) { return nullptr; }
std::shared_ptr<UIView> viewOf(const std::shared_ptr<MultiPinQuiz>&) { return nullptr; }
void setDelegate(const std::shared_ptr<MultiPinQuiz>&, const std::shared_ptr<QuizView>&) { }
void setIsSoundEnabled(const std::shared_ptr<MultiPinQuiz>&, bool) { }
void showButtons(const std::shared_ptr<MultiPinQuiz>&) { }
void tearDown(const std::shared_ptr<MultiPinQuiz>&) { }
void pauseForQuit(const std::shared_ptr<MultiPinQuiz>&, bool) { }
bool maySlide(const std::shared_ptr<MultiPinQuiz>&) { return false; }
void endAnimationChangePart(const std::shared_ptr<MultiPinQuiz>&) { }

}
