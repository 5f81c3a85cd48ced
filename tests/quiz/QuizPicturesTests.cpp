// Pictures at scale 2 of a multiple-choice question and of the results page,
// written for a person to look at (test-output/app/).

#include "QuizSession.h"

#include "app/MainViewController_Pad.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizButton.h"
#include "quiz/QuizFinishPage.h"
#include "quiz/QuizView.h"

#include <gtest/gtest.h>

// Plays a whole quiz by tapping a correct row in each of the 12 questions, because the results
// page comes only after the last one. Pictures are taken on the way.
TEST(QuizPictures, AQuestionTheSetUpPageAndTheResultsAtScaleTwo)
{
    QuizSession session("main", 2);
    ASSERT_TRUE(session.started());
    auto page = session.openSetUp();
    ASSERT_TRUE(session.host().writePNG(session.outputFile("quiz-setup@2x.png")));
    session.startMultichoice(*page);
    auto quiz = session.multichoice();
    ASSERT_TRUE(quiz);
    ASSERT_TRUE(session.untilQuestionShown());
    // One second into the question, so the picture shows its clock under way.
    session.advance(1);
    ASSERT_TRUE(session.host().writePNG(session.outputFile("quiz-question@2x.png")));
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(session.untilQuestionShown());
        for (auto& row : quiz->currentQuestionAnswers()) {
            if (row->isCorrect()) {
                session.tapNow(*row->button());
                break;
            }
        }
        if (i == 1) {
            // Within the time the answer stays on screen, so the picture catches the marked rows.
            session.advance(0.5);
            ASSERT_TRUE(session.host().writePNG(session.outputFile("quiz-answered@2x.png")));
        }
        // tapNow lets no time pass, so this gets the next tap beyond the 0.5 s debounce.
        session.advance(0.6);
    }
    // With the 0.6 s above, 3.1 s have passed since the last answer, more than the 2 s it stays on
    // screen.
    session.advance(2.5);
    ASSERT_TRUE(quiz->quizFinishPage());
    ASSERT_TRUE(session.host().writePNG(session.outputFile("quiz-results@2x.png")));
}
