// A quiz start held back by a movie: once the movie has gone the start goes
// on from the set-up page that asked for it.

#include "QuizSession.h"

#include "app/MainViewController_Pad.h"
#include "quiz/MultiPinQuiz.h"
#include "quiz/QuizView.h"

#include <gtest/gtest.h>

TEST(QuizAfterMovie, AStartHeldBackByAMovieStartsTheQuizOfTheOpenSetUpPage)
{
    QuizSession session("main");
    ASSERT_TRUE(session.started());
    auto page = session.openSetUp();
    ASSERT_TRUE(page);
    auto main = session.controller();
    // As the page's Start leaves it while a movie plays.
    main->setContinueStartQuiz(true);
    main->afterRemovingPlayer();
    EXPECT_FALSE(main->continueStartQuiz());
    ASSERT_TRUE(session.runUntil([&] { return page->multiPinQuiz() != nullptr; }, 30)) << "the quiz did not start";
    EXPECT_EQ(main->quizView(), page) << "the set-up page stays the quiz's host";
    EXPECT_EQ(main->inQuiz(), 1);
}
