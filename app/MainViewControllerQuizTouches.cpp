// The main screen's touches in quiz mode. The picture takes no touches of its
// own then; the quiz panel slides out of the way while a finger is on the
// picture, and in the drag-and-drop quiz a finger that started on the picture
// may pick up a label bubble it slides onto.

#include "app/MainViewController_Pad.h"

#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIViewAnimationTypes.h"
#include "quiz/MultiPinQuiz.h"
#include "quiz/MultiPinQuizButton.h"
#include "quiz/QuizView.h"

namespace {

std::shared_ptr<MultiPinQuiz> dragAndDropQuiz(const std::shared_ptr<QuizView>& host, bool running)
{
    return running && host ? host->multiPinQuiz() : nullptr;
}

} // namespace

void MainViewController_Pad::quizTouchesBegan()
{
    if (!m_quizView)
        return;
    // A bubble being carried keeps the panel where it is: the drop may need it.
    if (auto quiz = dragAndDropQuiz(m_quizView, m_inMultiPinQuiz); quiz && quiz->isButtonActive())
        return;
    m_quizView->setQuizVisible(false);
}

void MainViewController_Pad::quizTouchesMoved(const UITouchSet& touches, UIEvent* event)
{
    auto quiz = dragAndDropQuiz(m_quizView, m_inMultiPinQuiz);
    if (!quiz || touches.isEmpty())
        return;
    auto root = view();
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

void MainViewController_Pad::quizTouchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (!m_quizView)
        return;
    auto quiz = dragAndDropQuiz(m_quizView, m_inMultiPinQuiz);
    if (!quiz) {
        m_quizView->setQuizVisible(true);
        return;
    }
    MultiPinQuizButton* under = touches.isEmpty() ? nullptr : quiz->buttonWithPoint(touches.anyObject()->locationInView(view().get()));
    if (under && under->isUserInteractionEnabled())
        under->touchesEnded(touches, event);
    else if (!quiz->isButtonActive())
        m_quizView->setQuizVisible(true);
    quiz->setActualButton(nullptr);
}
