// The main screen's touches in quiz mode. The picture takes no touches of its
// own then; the quiz panel slides out of the way while a finger is on the
// picture, and in the drag-and-drop quiz a finger that started on the picture
// may pick up a label bubble it slides onto.

#include "app/MainViewControllerQuizTouches.h"

#include "app/MainViewController_Pad.h"

#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIViewAnimationTypes.h"
#include "quiz/MultiPinQuiz.h"
#include "quiz/MultiPinQuizButton.h"
#include "quiz/QuizView.h"

namespace {

// The drag-and-drop quiz while it runs on the main screen.
std::shared_ptr<MultiPinQuiz> dragAndDropQuiz(const MainViewController_Pad& main)
{
    auto host = main.quizView();
    return host ? host->multiPinQuiz() : nullptr;
}

} // namespace

void quizTouchesBegan(MainViewController_Pad& main)
{
    auto host = main.quizView();
    if (!host)
        return;
    // A bubble being carried keeps the panel where it is: the drop may need it.
    if (auto quiz = dragAndDropQuiz(main); quiz && quiz->isButtonActive())
        return;
    host->setQuizVisible(false);
}

void quizTouchesMoved(MainViewController_Pad& main, const UITouchSet& touches, UIEvent* event)
{
    auto quiz = dragAndDropQuiz(main);
    if (!quiz || touches.isEmpty())
        return;
    auto root = main.view();
    MultiPinQuizButton* under = quiz->buttonWithPoint(touches.anyObject()->locationInView(root.get()));
    if (!under || !under->isUserInteractionEnabled() || under->isFinished())
        return;
    if (under->isDragging()) {
        // While the pick-up animation runs the bubble is placed by it, not by the finger.
        if (!under->isManual())
            under->touchesMoved(touches, event);
        return;
    }
    auto bubble = under->self<MultiPinQuizButton>();
    const CGPoint finger = touches.lastObject()->locationInView(root.get());
    std::weak_ptr<MultiPinQuiz> weakQuiz = quiz;
    UIView::animateWithDuration(0.2, 0, UIViewAnimationOptionBeginFromCurrentState | UIViewAnimationOptionCurveEaseOut,
        [bubble, weakQuiz, finger] {
            bubble->setIsManual(true);
            if (auto owner = weakQuiz.lock())
                owner->setActualButton(bubble.get());
            bubble->setIsDragging(true);
            CGRect frame = bubble->frame();
            frame.origin = CGPointMake(finger.x - frame.size.width / 2, finger.y - frame.size.height / 2);
            bubble->setFrame(frame);
            bubble->setIsDragging(false);
            bubble->setTouchStart(bubble->center());
        },
        // The event is gone by the end of the animation; the bubble reads only the touches.
        [bubble, touches](bool) {
            bubble->touchesBegan(touches, nullptr);
            bubble->setIsManual(false);
        });
}

void quizTouchesEnded(MainViewController_Pad& main, const UITouchSet& touches, UIEvent* event)
{
    auto host = main.quizView();
    if (!host)
        return;
    auto quiz = dragAndDropQuiz(main);
    if (!quiz) {
        host->setQuizVisible(true);
        return;
    }
    MultiPinQuizButton* under = touches.isEmpty() ? nullptr : quiz->buttonWithPoint(touches.anyObject()->locationInView(main.view().get()));
    if (under && under->isUserInteractionEnabled())
        under->touchesEnded(touches, event);
    else if (!quiz->isButtonActive())
        host->setQuizVisible(true);
    quiz->setActualButton(nullptr);
}
