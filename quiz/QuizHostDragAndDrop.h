#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>

class MultiPinQuiz;
class QuizView;
class UIView;
struct QuizFields;

// Everything the set-up page asks of the drag-and-drop panel, in one place,
// so the host needs no more of that panel than these calls.
namespace QuizHostDragAndDrop {

// The panel made with initWithFrame:timer:fields:, or nil when the chosen
// pins are too few for it.
// The quiz reads and extends `fields` while it runs: they must outlive it.
std::shared_ptr<MultiPinQuiz> makeQuiz(CGRect frame, bool timer, QuizFields& fields);
std::shared_ptr<UIView> viewOf(const std::shared_ptr<MultiPinQuiz>& quiz);
void setDelegate(const std::shared_ptr<MultiPinQuiz>& quiz, const std::shared_ptr<QuizView>& host);
// Sound on or off, then the panel goes on the main screen's view; the
// buttons are laid out once the popover has gone.
void setIsSoundEnabled(const std::shared_ptr<MultiPinQuiz>& quiz, bool enabled);
void showButtons(const std::shared_ptr<MultiPinQuiz>& quiz);
// The tear-down steps, each performed on the main thread and waited for.
void tearDown(const std::shared_ptr<MultiPinQuiz>& quiz);
void pauseForQuit(const std::shared_ptr<MultiPinQuiz>& quiz, bool paused);
// Whether the panel may slide now: its answers have arrived and none is shown.
bool maySlide(const std::shared_ptr<MultiPinQuiz>& quiz);
void endAnimationChangePart(const std::shared_ptr<MultiPinQuiz>& quiz);

}
