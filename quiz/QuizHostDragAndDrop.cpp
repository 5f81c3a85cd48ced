// The drag-and-drop panel's side of the set-up page: the panel gets the real
// results page, leaves quiz mode through the main screen and lets the page
// forget it once it has gone.

#include "quiz/QuizHostDragAndDrop.h"

#include "app/MainViewController_Pad.h"
#include "platform/uikit/UIButton.h"
#include "quiz/MultiPinQuiz.h"
#include "quiz/QuizFinishPage.h"
#include "quiz/QuizView.h"

namespace QuizHostDragAndDrop {

// All three hooks are in place before initWithFrame runs, so anything it triggers already finds
// them. When it refuses, the only owning pointer goes with this call and the caller gets nil.
std::shared_ptr<MultiPinQuiz> makeQuiz(CGRect frame, bool timer, QuizFields& fields)
{
    auto quiz = std::make_shared<MultiPinQuiz>();
    quiz->makeFinishPage = [](CGRect bounds, const Value& texts, std::function<void()> setup) -> std::shared_ptr<UIView> {
        auto page = alloc<QuizFinishPage>();
        page->initWithFrame(bounds, { texts["score"].stringValue(), texts["hscore"].stringValue() });
        page->onSetup = std::move(setup);
        page->exit()->addTarget(page, &QuizFinishPage::setupPressed, UIControlEventTouchUpInside);
        return page;
    };
    // Looks the main screen up when the hook runs instead of holding on to it, so a main screen
    // that has gone is simply skipped.
    quiz->onResetQuizMode = [] {
        if (auto main = MainViewController_Pad::fromStore())
            main->resetQuiz();
    };
    // A strong pointer here would let the panel own itself through its own hook and never be
    // freed.
    std::weak_ptr<MultiPinQuiz> weak = quiz;
    quiz->onRemoved = [weak] {
        auto gone = weak.lock();
        if (!gone)
            return;
        // Clears the page's pointer only while it still names this panel, so a newer one stays.
        if (auto host = gone->delegate(); host && host->multiPinQuiz() == gone)
            host->setMultiPinQuiz(nullptr);
    };
    if (!quiz->initWithFrame(frame, timer, fields))
        return nullptr;
    return quiz;
}

// The conversion to UIView needs the full class, which callers of the header see only declared.
std::shared_ptr<UIView> viewOf(const std::shared_ptr<MultiPinQuiz>& quiz) { return quiz; }

void setDelegate(const std::shared_ptr<MultiPinQuiz>& quiz, const std::shared_ptr<QuizView>& host)
{
    if (quiz)
        quiz->setDelegate(host);
}

void setIsSoundEnabled(const std::shared_ptr<MultiPinQuiz>& quiz, bool enabled)
{
    if (quiz)
        quiz->setIsSoundEnabled(enabled);
}

void showButtons(const std::shared_ptr<MultiPinQuiz>& quiz)
{
    if (quiz)
        quiz->showButtons();
}

// With the delegate cleared this early, onRemoved finds no host later on; the page's weak pointer
// then lapses with the panel itself.
void tearDown(const std::shared_ptr<MultiPinQuiz>& quiz)
{
    if (!quiz)
        return;
    quiz->setIsClosed(true);
    quiz->setDelegate(nullptr);
    quiz->suckTimerStop();
    quiz->stopTimer();
    quiz->removeAllGenerated();
    quiz->cleanUp();
    quiz->removeQuiz();
}

void pauseForQuit(const std::shared_ptr<MultiPinQuiz>& quiz, bool paused)
{
    if (!quiz)
        return;
    quiz->setIsPausedWhenQuit(paused);
    if (paused)
        quiz->stopTimer();
    else
        quiz->startTimer();
}

// A nil panel answers false, so callers need no check of their own.
bool maySlide(const std::shared_ptr<MultiPinQuiz>& quiz)
{
    return quiz && quiz->isTransferOver() && !quiz->isAnswered();
}

void endAnimationChangePart(const std::shared_ptr<MultiPinQuiz>& quiz)
{
    if (quiz)
        quiz->endAnimationChangePart();
}

}
