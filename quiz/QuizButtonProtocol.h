#pragma once

#include "platform/graphics/CGGeometry.h"

#include <mutex>

class MultiPinQuizButton;

// What an answer bubble asks of the quiz that owns it while it is dragged.
// The optional members do nothing by default; a quiz that handles drops
// answers handlesDrops() so a released bubble is judged instead of going home.
class QuizButtonProtocol {
public:
    virtual ~QuizButtonProtocol() = default;

    virtual bool multiPinQuizButtonShouldShowAnswerImage(MultiPinQuizButton& button) = 0;
    virtual void setIsButtonActive(bool active) = 0;
    virtual bool isButtonActive() const = 0;
    virtual void disableUserInteractionForButtonsExcept(MultiPinQuizButton& button) = 0;

    virtual bool handlesDrops() const { return false; }
    virtual void userDidDropButton(MultiPinQuizButton&) { }
    virtual void multiPinQuizButtonChangedFrameTo(MultiPinQuizButton&, CGRect) { }
    virtual void multiPinQuizButtonSuckAnimationEnded(MultiPinQuizButton&) { }
    virtual void buttonPosition() { }

    // Held by a bubble for the whole of a move, so two fingers on two bubbles
    // never interleave their claims on the drag.
    std::recursive_mutex& quizButtonLock() { return quizButtonLock_; }

private:
    std::recursive_mutex quizButtonLock_;
};
