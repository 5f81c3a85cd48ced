#pragma once

#include "platform/uikit/UIView.h"

#include <memory>

class MultichoiseQuizView;
class MultiPinQuiz;

// The quiz host as the main screen sees it while it hosts a quiz. The quizzes
// themselves arrive later; until then a host runs no quiz and answers nil.
class QuizView : public UIView {
public:
    virtual void startQuiz() { }
    virtual void endAnimationChangePart() { }
    virtual std::shared_ptr<MultiPinQuiz> multiPinQuiz() const { return nullptr; }
    virtual std::shared_ptr<MultichoiseQuizView> multiChoiceQuiz() const { return nullptr; }
    virtual void setQuizVisible(bool) { }
    virtual void stopTimerWhenQuit() { }
    virtual void startTimerWhenQuit() { }
    virtual void removeQuiz() { }
};
