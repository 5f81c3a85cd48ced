// A whole drag-and-drop quiz played by finger on the main screen of the
// reduced demo bundle, on the virtual clock with a seeded generator.

#include "DragDropWorld.h"
#include "support/BundleCopy.h"

#include "app/MainViewController_Pad.h"
#include "kit/controls/UICustomSwitch.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "quiz/MultiPinQuizButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Entry = MultiPinQuiz::QuizPinEntry;

std::vector<std::shared_ptr<MultiPinQuizButton>> distractors(const MultiPinQuiz& quiz)
{
    std::vector<std::shared_ptr<MultiPinQuizButton>> list;
    for (auto& bubble : quiz.buttons())
        if (std::none_of(quiz.pins().begin(), quiz.pins().end(), [&](const Entry& e) { return e.button == bubble; }))
            list.push_back(bubble);
    return list;
}

// Once revealed, every right bubble rests beside its pin and every target
// lies on the screen, whole: the panel is out and the detail view at x 0.
void expectRevealedOnScreen(DragDropWorld& world, const std::vector<Entry>& entries)
{
    auto main = world.controller();
    const CGRect screen = main->view()->bounds();
    ASSERT_EQ(main->rightDetailView()->frame().origin.x, 0);
    for (auto& entry : entries) {
        SCOPED_TRACE(entry.button->label()->text());
        const CGRect target = main->rightDetailView()->convertRectToView(entry.bubble->frame(), main->view().get());
        for (const CGRect& r : { entry.button->frame(), target }) {
            EXPECT_GE(CGRectGetMinX(r), 0);
            EXPECT_LE(CGRectGetMaxX(r), CGRectGetMaxX(screen)) << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height;
            EXPECT_GE(CGRectGetMinY(r), 0);
            EXPECT_LE(CGRectGetMaxY(r), CGRectGetMaxY(screen));
        }
    }
}

// Moves every pin of the bundle's content `dx` content points to the right.
void movePinsRight(const std::string& content, int dx)
{
    std::ifstream in(content);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    const std::regex pointX(R"((<point [^>]*\bx=")(-?\d+)("))");
    std::string out;
    std::string line;
    while (std::getline(text, line)) {
        std::smatch m;
        if (std::regex_search(line, m, pointX))
            line = m.prefix().str() + m[1].str() + std::to_string(std::stoi(m[2].str()) + dx) + m[3].str() + m.suffix().str();
        out += line + "\n";
    }
    std::ofstream(content, std::ios::trunc) << out;
}

// Waits out marking and reveal; answers whether the next question (or the
// results page) came.
bool waitForNext(DragDropWorld& world)
{
    auto shown = world.quiz->currentQuestion();
    return world.runUntil([&] { return world.quiz->inFinish() || world.quiz->currentQuestion() != shown; }, 60);
}

// A stored best score of 0 is beaten and replaced; a higher one is kept and shown.
void playWholeQuiz(bool tallScreen, int storedBest)
{
    DragDropWorld world(tallScreen);
    ASSERT_TRUE(world.started());
    if (storedBest > 0)
        NSUserDefaults::standardUserDefaults().setInteger(storedBest, "kDragNDropQuizHighScoresKey");
    auto quiz = world.start(false);
    ASSERT_NE(quiz, nullptr);
    EXPECT_EQ(quiz->timerProgress(), nullptr) << "no time bar without the timer option";

    int expectedScore = 0;
    float elapsed = 0;
    for (int q = 1; q <= MultiPinQuiz::kQuestionCount; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        ASSERT_TRUE(world.arrive());
        EXPECT_GE(quiz->testTime(), elapsed) << "the elapsed time is never reset between questions";
        elapsed = quiz->testTime();
        ASSERT_EQ(quiz->qNumber(), q);
        EXPECT_EQ(quiz->question()->text(), std::to_string(q) + " of 12");
        ASSERT_EQ(quiz->pins().size(), 4u);
        ASSERT_EQ(quiz->buttons().size(), 6u);
        const auto entries = quiz->pins();
        const auto others = distractors(*quiz);
        ASSERT_EQ(others.size(), 2u);

        if (q == 3) {
            // Pass with one right bubble placed: it scores, nothing is marked.
            world.drop(*entries[0].button, *entries[0].bubble);
            world.settle();
            EXPECT_TRUE(entries[0].button->isSet());
            EXPECT_TRUE(entries[0].button->isCorrect());
            world.host().tap(world.rootPoint(*quiz->passButton(), CGPointMake(35, 12)));
            expectedScore += 100;
            ASSERT_TRUE(waitForNext(world));
            EXPECT_TRUE(entries[0].button->answer()->isHidden()) << "Pass shows no marks";
            EXPECT_EQ(quiz->scorePoints(), expectedScore);
            continue;
        }
        if (q == 5) {
            // Over no target: home again, nothing placed.
            world.dragTo(*others[0], CGPointMake(240, 20));
            world.host().advance(0.4);
            EXPECT_FALSE(others[0]->isSet());
            EXPECT_TRUE(others[0]->isInOriginPosition());
            EXPECT_EQ(others[0]->frame().origin.x, 15);
            EXPECT_EQ(quiz->frame().origin.x, 0);
        }
        if (q == 2 || q == 5) {
            // A second bubble on a held target sends the first one home.
            world.drop(*entries[0].button, *entries[0].bubble);
            world.settle();
            world.drop(*others[0], *entries[0].bubble);
            world.settle();
            world.host().advance(0.4);
            EXPECT_FALSE(entries[0].button->isSet()) << "evicted";
            EXPECT_TRUE(others[0]->isSet());
            EXPECT_FALSE(others[0]->isCorrect());
            world.drop(*entries[0].button, *entries[0].bubble);
            world.settle();
            EXPECT_TRUE(entries[0].button->isCorrect());
            EXPECT_FALSE(others[0]->isSet()) << "evicted in turn";
        } else {
            world.drop(*entries[0].button, *entries[0].bubble);
            world.settle();
        }
        // One more right, a right bubble on another right pin's target, and
        // a distractor: four placed bubbles end the question.
        world.drop(*entries[1].button, *entries[1].bubble);
        world.settle();
        world.drop(*entries[2].button, *entries[3].bubble);
        world.settle();
        world.drop(*others[1], *entries[2].bubble);
        EXPECT_TRUE(entries[0].button->isCorrect());
        EXPECT_TRUE(entries[1].button->isCorrect());
        EXPECT_TRUE(entries[2].button->isSet());
        EXPECT_FALSE(entries[2].button->isCorrect()) << "a right title on another pin is wrong";
        EXPECT_TRUE(others[1]->isSet());
        EXPECT_FALSE(others[1]->isCorrect());
        expectedScore += 200;

        world.runUntil([&] { return quiz->isAnswered(); }, 1);
        EXPECT_EQ(quiz->scorePoints(), expectedScore);
        EXPECT_EQ(quiz->score()->text(), "Score: " + std::to_string(expectedScore));
        EXPECT_EQ(quiz->frame().origin.x == -160 || quiz->hasRunningAnimations(), true) << "the panel slides out";
        world.host().advance(0.5);
        EXPECT_FALSE(entries[0].button->answer()->isHidden()) << "placed bubbles show their marks";

        // The reveal: the placed distractor leaves the screen and every right
        // bubble slides onto its own pin, the misplaced one included.
        EXPECT_TRUE(world.runUntil([&] {
            return others[1]->frame().origin.x == -305 && std::all_of(entries.begin(), entries.end(), [](const Entry& e) { return e.button->isInRightPosition(*e.pin) && !e.button->hasRunningAnimations(); });
        }, 8));
        expectRevealedOnScreen(world, entries);
        ASSERT_TRUE(waitForNext(world));
    }
    ASSERT_TRUE(world.runUntil([&] { return !world.finishPages.empty(); }, 10));
    const int finalScore = 11 * 200 + 100;
    EXPECT_EQ(quiz->scorePoints(), finalScore);
    auto* texts = world.finishPages.front().asDictionary();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(*texts->find("score")->asString(), "Score: " + std::to_string(finalScore));
    const int best = std::max(storedBest, finalScore);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("kDragNDropQuizHighScoresKey"), best);
    EXPECT_EQ(*texts->find("hscore")->asString(), "Your highest score\nis: " + std::to_string(best));
    EXPECT_EQ(quiz->qNumber(), 13);
    EXPECT_TRUE(quiz->buttons().empty());
    EXPECT_EQ(world.finishPage->superview(), quiz.get());

    // Setup leaves the quiz and quiz mode.
    world.host().tap(world.rootPoint(*world.finishPage, CGPointMake(80, 334)));
    world.host().advance(1);
    EXPECT_TRUE(world.leftQuizMode);
    EXPECT_TRUE(world.hostForgotQuiz);
    EXPECT_EQ(quiz->superview(), nullptr);
    EXPECT_EQ(world.controller()->rightDetailView()->frame().origin.x, 0);
}

// The tall screen's picture is wider than the screen and hangs past its
// right edge: with the demo's pins moved right, a column of them stands
// where a bubble beside it would leave the screen, and none is asked.
TEST(DragDropPlay, OnTheTallScreenPinsPastTheScreensEdgeAreNeverAsked)
{
    BundleCopy bundle;
    movePinsRight(bundle.file("Velmora.xml"), 60);
    DragDropWorld world(true, 2, bundle.path());
    ASSERT_TRUE(world.started());
    // Without the gesture hints over the picture, for the picture below.
    auto main = world.controller();
    main->hintSwitcher()->setOn(false);
    main->showHintView(main->hintSwitcher().get());
    auto quiz = world.start(true);
    ASSERT_NE(quiz, nullptr);
    for (int q = 1; q <= 3; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        ASSERT_TRUE(world.arrive());
        const auto entries = quiz->pins();
        // Time runs out: the reveal slides every right bubble onto its pin.
        quiz->timerProgress()->setProgress(0.99f);
        ASSERT_TRUE(world.runUntil([&] {
            return quiz->isAnswered() && std::all_of(entries.begin(), entries.end(), [](const Entry& e) { return e.button->isInRightPosition(*e.pin) && !e.button->hasRunningAnimations(); });
        }, 10));
        expectRevealedOnScreen(world, entries);
        if (q == 1) {
            EXPECT_TRUE(world.host().writePNG(world.outputFile("quiz-dragdrop-revealed-tall@2x.png")));
        }
        ASSERT_TRUE(waitForNext(world));
    }
}

TEST(DragDropPlay, WholeQuizOnTheShortScreenSetsTheFirstBestScore) { playWholeQuiz(false, 0); }
TEST(DragDropPlay, WholeQuizOnTheTallScreenKeepsAHigherBestScore) { playWholeQuiz(true, 5000); }

} // namespace
