#pragma once

#include "MainScreenSession.h"

#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <string>

class MultichoiseQuizView;
class QuizView;
class UIAlertView;
class UIView;

// The main screen of a reduced demo bundle with a seeded generator, a fresh
// pin centre and no sound players left from an earlier session.
class QuizSession : public MainScreenSession {
public:
    explicit QuizSession(const std::string& bundleName = "main", double scale = 1, bool tallScreen = false, unsigned seed = 7);
    ~QuizSession();

    // The "Quiz" command of the tool menu, then the popover's slide-in.
    std::shared_ptr<QuizView> openSetUp();
    // Chooses the multiple-choice type and presses Start.
    void startMultichoice(QuizView& page);
    // The running multiple-choice panel, if any.
    std::shared_ptr<MultichoiseQuizView> multichoice() const;
    // Opens the set-up page, starts a multiple-choice quiz as it is set up
    // and answers the running panel, if any.
    std::shared_ptr<MultichoiseQuizView> startMultichoiceQuiz();
    // Runs until the panel waits for an answer (its timer runs), or `limit` seconds.
    bool untilQuestionShown(double limit = 30);
    // Taps the middle of a view, as a finger would, then lets 0.6 s pass
    // (the touch debounce refuses a second tap within 0.5 s).
    void tapView(const UIView& view);
    // The tap alone: what it did is seen at once.
    void tapNow(const UIView& view);
    // The alert on screen, if one is up.
    static std::shared_ptr<UIAlertView> visibleAlert();
    void advance(double seconds);
};
