// Whole multiple-choice games on the main screen of the reduced demo bundle,
// on the virtual clock with a seeded generator.

#include "QuizSession.h"

#include "app/MainViewController_Pad.h"
#include "platform/uikit/UIImageView.h"
#include "content/Logic.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/graphics/UIColor.h"
#include "platform/media/AVAudioPlayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "platform/uikit/UISwitch.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizButton.h"
#include "quiz/QuizFinishPage.h"
#include "quiz/QuizView.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

enum class Move { Right, Wrong, Pass, TimeOut };

const UIColorRef kGreen = UIColor::colorWithRed(29 / 255.0, 77 / 255.0, 51 / 255.0, 1);
const UIColorRef kRed = UIColor::colorWithRed(148 / 255.0, 38 / 255.0, 45 / 255.0, 1);

bool sameColour(const UIColorRef& a, const UIColorRef& b) { return a && b && CGColorEqualToColor(a->CGColor(), b->CGColor()); }

std::shared_ptr<QuizButton> rowWhere(const MultichoiseQuizView& quiz, bool correct)
{
    for (auto& row : quiz.currentQuestionAnswers()) {
        if ((row->isCorrect() != 0) == correct)
            return row;
    }
    return nullptr;
}

// Plays one question as the move says and checks what the user sees.
void play(QuizSession& session, Move move, int number)
{
    SCOPED_TRACE(number);
    ASSERT_TRUE(session.untilQuestionShown()) << "question " << number << " never came";
    auto quiz = session.multichoice();
    EXPECT_EQ(quiz->question()->text(), std::to_string(number) + " of 12");
    EXPECT_EQ(quiz->frame().origin.x, 0) << "the panel has slid in";
    // Six different titles, one of them the pin asked.
    std::set<std::string> titles;
    for (auto& row : quiz->currentQuestionAnswers())
        titles.insert(row->label()->text());
    EXPECT_EQ(titles.size(), 6u);
    ASSERT_TRUE(rowWhere(*quiz, true));
    EXPECT_EQ(rowWhere(*quiz, true)->label()->text(), quiz->currentQuestion()->title);
    EXPECT_EQ(quiz->currentQuestion()->view, Logic::center()->currentExactView()) << "the picture shows the question's view";
    // The pin asked shows whole beside the panel: neither behind it nor past
    // the screen's right edge.
    auto marker = MultichoiseQuizView::marker();
    auto root = session.controller()->view();
    ASSERT_TRUE(marker->superview());
    const CGRect mark = marker->superview()->convertRectToView(marker->frame(), root.get());
    EXPECT_GE(CGRectGetMinX(mark), CGRectGetMaxX(quiz->frame())) << "the marker hides behind the panel";
    if (auto bar = quiz->timerProgress()) {
        EXPECT_FALSE(CGRectIntersectsRect(mark, bar->superview()->convertRectToView(bar->frame(), root.get())))
            << "the time bar covers the marker";
    }
    EXPECT_LE(CGRectGetMaxX(mark), root->bounds().size.width) << "the marker is past the screen's edge";

    const int before = quiz->scorePoints();
    switch (move) {
    case Move::Right: {
        auto row = rowWhere(*quiz, true);
        session.tapNow(*row->button());
        EXPECT_TRUE(quiz->rightSound() && quiz->rightSound()->isPlaying());
        session.advance(0.6);
        EXPECT_TRUE(sameColour(row->backgroundColor(), kGreen));
        const int gained = quiz->scorePoints() - before;
        if (quiz->isTimerEnabled()) {
            EXPECT_GE(gained, 100);
            EXPECT_LE(gained, 200);
        } else {
            EXPECT_EQ(gained, 100);
        }
        EXPECT_EQ(quiz->score()->text(), "Score: " + std::to_string(quiz->scorePoints()));
        break;
    }
    case Move::Wrong: {
        auto wrong = rowWhere(*quiz, false);
        session.tapNow(*wrong->button());
        EXPECT_TRUE(quiz->wrongSound() && quiz->wrongSound()->isPlaying());
        session.advance(0.6);
        EXPECT_TRUE(sameColour(wrong->backgroundColor(), kRed));
        EXPECT_TRUE(sameColour(rowWhere(*quiz, true)->backgroundColor(), kGreen));
        EXPECT_EQ(quiz->scorePoints(), before);
        break;
    }
    case Move::Pass:
        // Pass waits for the first tick of the question.
        EXPECT_FALSE(quiz->passButton()->isEnabled());
        session.advance(0.15);
        session.tapView(*quiz->passButton());
        EXPECT_TRUE(quiz->answered());
        EXPECT_FALSE(sameColour(rowWhere(*quiz, true)->backgroundColor(), kGreen)) << "a pass shows no answer";
        break;
    case Move::TimeOut: {
        // About ten seconds after the panel slid in, the right row shows.
        session.advance(9.5);
        EXPECT_FALSE(quiz->answered());
        session.advance(0.7);
        EXPECT_TRUE(quiz->answered());
        EXPECT_FALSE(quiz->isTimerRunning());
        EXPECT_FLOAT_EQ(quiz->timerProgress()->progress(), 1);
        EXPECT_TRUE(sameColour(rowWhere(*quiz, true)->backgroundColor(), kGreen));
        EXPECT_EQ(quiz->scorePoints(), before);
        break;
    }
    }
    // Further touches on the rows are ignored once the question is over.
    const int scored = quiz->scorePoints();
    session.tapView(*rowWhere(*quiz, true)->button());
    EXPECT_EQ(quiz->scorePoints(), scored);
}

// The whole game; the last question's moves end on the results page.
int playGame(QuizSession& session, const std::vector<Move>& moves)
{
    for (size_t i = 0; i < moves.size(); ++i)
        play(session, moves[i], static_cast<int>(i + 1));
    return session.multichoice() ? session.multichoice()->scorePoints() : -1;
}

} // namespace

TEST(MultichoicePlay, AWholeGameScoresRightAnswersAndKeepsTheBestScoreAcrossARestart)
{
    QuizSession session("main");
    ASSERT_TRUE(session.started());
    auto quiz = session.startMultichoiceQuiz();
    ASSERT_TRUE(quiz);
    auto page = session.controller()->quizView();
    EXPECT_TRUE(quiz->isTimerEnabled());

    // The first answer, before the first tick, earns the whole bonus.
    ASSERT_TRUE(session.untilQuestionShown());
    session.tapView(*rowWhere(*quiz, true)->button());
    EXPECT_EQ(quiz->scorePoints(), 200);

    std::vector<Move> moves { Move::Wrong, Move::Pass, Move::TimeOut, Move::Right, Move::Wrong, Move::Right, Move::Pass, Move::Right,
        Move::Right, Move::Right };
    for (size_t i = 0; i < moves.size(); ++i)
        play(session, moves[i], static_cast<int>(i + 2));
    // The twelfth: the results follow 2 s after the answer, without a slide-out.
    ASSERT_TRUE(session.untilQuestionShown());
    session.host().tap(session.windowPoint(*rowWhere(*quiz, true)->button(), CGPointMake(5, 5)));
    const int score = quiz->scorePoints();
    session.advance(1.9);
    EXPECT_FALSE(quiz->quizFinishPage());
    session.advance(0.3);
    ASSERT_TRUE(quiz->quizFinishPage());
    EXPECT_EQ(quiz->frame().origin.x, 0);
    EXPECT_EQ(quiz->qNumber(), 13);

    // Every question was a different pin.
    std::set<std::string> asked;
    for (auto& question : quiz->passedQuestionAnswers())
        asked.insert(question.title);
    EXPECT_EQ(asked.size(), 12u);

    auto results = quiz->quizFinishPage();
    EXPECT_EQ(results->text1()->text(), "Score: " + std::to_string(score));
    EXPECT_EQ(results->text2()->text(), "Your highest score\nis: " + std::to_string(score));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey(MultichoiseQuizView::kHighScoresKey), score);
    // What a new launch reads from the preferences file.
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey(MultichoiseQuizView::kHighScoresKey), score);

    // "Setup" closes the game and opens a fresh set-up page.
    session.tapView(*results->exit());
    session.advance(1.5);
    auto fresh = session.controller()->quizView();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, page);
    EXPECT_FALSE(quiz->superview());
    EXPECT_EQ(session.controller()->inQuiz(), 1);

    // A worse game leaves the best score as it was.
    session.startMultichoice(*fresh);
    ASSERT_TRUE(session.multichoice());
    EXPECT_EQ(playGame(session, std::vector<Move>(12, Move::Pass)), 0);
    session.advance(1);
    ASSERT_TRUE(session.multichoice()->quizFinishPage());
    EXPECT_EQ(session.multichoice()->quizFinishPage()->text2()->text(), "Your highest score\nis: " + std::to_string(score));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey(MultichoiseQuizView::kHighScoresKey), score);
}

TEST(MultichoicePlay, OnTheTallScreenWithoutTheTimerEveryRightAnswerScoresAHundred)
{
    QuizSession session("main", 1, true);
    ASSERT_TRUE(session.started());
    auto page = session.openSetUp();
    page->timerSwitch()->setOn(false);
    session.startMultichoice(*page);
    auto quiz = session.multichoice();
    ASSERT_TRUE(quiz);
    EXPECT_FALSE(quiz->timerProgress()) << "no bar without the timer";
    EXPECT_EQ(playGame(session, std::vector<Move>(12, Move::Right)), 1200);
    session.advance(2.5);
    ASSERT_TRUE(quiz->quizFinishPage());
    EXPECT_EQ(quiz->quizFinishPage()->text1()->text(), "Score: 1200");
}

TEST(MultichoicePlay, AFirstGameScoringNothingStoresNothing)
{
    QuizSession session("main");
    ASSERT_TRUE(session.started());
    auto page = session.openSetUp();
    page->soundSwitch()->setOn(false);
    session.startMultichoice(*page);
    auto quiz = session.multichoice();
    ASSERT_TRUE(quiz);
    for (int i = 1; i <= 12; ++i) {
        ASSERT_TRUE(session.untilQuestionShown());
        // Without sound effects a wrong answer is silent.
        session.tapNow(*rowWhere(*quiz, false)->button());
        EXPECT_FALSE(quiz->wrongSound() && quiz->wrongSound()->isPlaying());
        session.advance(0.6);
    }
    session.advance(2.5);
    ASSERT_TRUE(quiz->quizFinishPage());
    EXPECT_EQ(quiz->quizFinishPage()->text2()->text(), "Your highest score\nis: 0");
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().objectForKey(MultichoiseQuizView::kHighScoresKey).isNull());
}

// The score stands over the picture: white where the picture is seen on
// black, as on the atlas's own screen, blue only where it is seen on another
// background. Pictures at scale 2 of the scored answer on both heights.
TEST(MultichoicePlay, TheScoreIsReadableOnThePicturesBackground)
{
    struct Case {
        const char* name;
        bool tallScreen;
        UIColorRef screen;
        UIColorRef score;
    };
    for (const auto& c : { Case { "quiz-score@2x.png", false, nullptr, UIColor::whiteColor() },
             Case { "quiz-score-tall@2x.png", true, nullptr, UIColor::whiteColor() },
             Case { "light screen", false, UIColor::whiteColor(), UIColor::blueColor() } }) {
        SCOPED_TRACE(c.name);
        QuizSession session("main", 2, c.tallScreen);
        ASSERT_TRUE(session.started());
        if (c.screen)
            session.controller()->view()->setBackgroundColor(c.screen);
        auto quiz = session.startMultichoiceQuiz();
        ASSERT_TRUE(quiz);
        EXPECT_TRUE(sameColour(quiz->score()->textColor(), c.score));
        if (c.screen)
            continue;
        ASSERT_TRUE(session.untilQuestionShown());
        session.tapNow(*rowWhere(*quiz, true)->button());
        // The score shows once the panel has slid out, 2 s after the answer.
        ASSERT_TRUE(session.runUntil([&] { return quiz->frame().origin.x == -quiz->frame().size.width && !quiz->hasRunningAnimations(); }, 3));
        EXPECT_TRUE(session.host().writePNG(session.outputFile(c.name)));
    }
}
