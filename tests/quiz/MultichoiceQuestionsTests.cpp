// Where the multiple-choice questions come from: the pool the switched-on
// pins give, its size limit and the pins too close to the screen's edges.

#include "QuizSession.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizButton.h"
#include "platform/uikit/UILabel.h"
#include "quiz/QuizView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<std::string> poolTitles(const MultichoiseQuizView& quiz)
{
    std::set<std::string> titles;
    for (auto& q : quiz.allQuestions())
        titles.insert(q.title);
    for (auto& q : quiz.passedQuestionAnswers())
        titles.insert(q.title);
    return titles;
}

struct Titles {
    std::vector<std::string> asked;  // titles a full game may ask
    std::vector<std::string> never;  // switched on, yet never asked
};

// What the main bundle's full set of pins gives, read from a game.
Titles probeTitles()
{
    QuizSession session("main");
    Titles titles;
    if (!session.started())
        return titles;
    auto quiz = session.startMultichoiceQuiz();
    if (!quiz)
        return titles;
    auto pool = poolTitles(*quiz);
    titles.asked.assign(pool.begin(), pool.end());
    for (auto& [title, on] : *Store::instance()->dictFlags()["Body"].asDictionary()) {
        if (!pool.count(title))
            titles.never.push_back(title);
    }
    return titles;
}

void switchOnOnly(const std::vector<std::string>& titles)
{
    auto store = Store::instance();
    std::vector<std::string> all;
    for (auto& [title, on] : *store->dictFlags()["Body"].asDictionary())
        all.push_back(title);
    for (auto& title : all)
        store->setState(std::find(titles.begin(), titles.end(), title) != titles.end(), title, "Body");
}

// Moves every point of the pin to content x, leaving its y.
void movePin(const std::string& title, const std::string& x)
{
    std::string id;
    if (auto points = MainManager::center()->systems().back()->infopoints()) {
        for (auto& inode : points->children()) {
            if (inode->stringForKey("title").value_or("") == title)
                id = inode->stringForKey("id").value_or("");
        }
    }
    std::function<void(const std::shared_ptr<XMLNode>&)> walk = [&](const std::shared_ptr<XMLNode>& node) {
        if (node->key() == "point" && node->stringForKey("infoid").value_or("") == id)
            node->dattributes().set("x", x);
        for (auto& child : node->children())
            walk(child);
    };
    walk(MainManager::center()->systems().back()->rootNode());
}

// The first character of a title, as the rows' initials are compared.
std::string initialOf(const std::string& title)
{
    if (title.empty())
        return {};
    const auto lead = static_cast<unsigned char>(title[0]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return title.substr(0, length);
}

// The five wrong titles on screen against where they may come from: the
// titles of the question's view with its initial first, then the rest of
// the view, then other views in pool order, then titles already asked.
void checkWrongRows(const MultichoiseQuizView& quiz)
{
    const auto& current = *quiz.currentQuestion();
    std::vector<std::string> wrong;
    for (auto& row : quiz.currentQuestionAnswers())
        if (!row->isCorrect())
            wrong.push_back(row->label()->text());
    ASSERT_EQ(wrong.size(), 5u);
    const std::set<std::string> shown(wrong.begin(), wrong.end());
    EXPECT_EQ(shown.size(), 5u) << "five different titles";
    EXPECT_FALSE(shown.count(current.title));

    std::set<std::string> sameInitial, sameView, pool;
    std::vector<std::string> otherViews;
    for (auto& q : quiz.allQuestions()) {
        pool.insert(q.title);
        if (q.view != current.view) {
            otherViews.push_back(q.title);
            continue;
        }
        sameView.insert(q.title);
        if (initialOf(q.title) == initialOf(current.title))
            sameInitial.insert(q.title);
    }
    auto within = [&](const std::set<std::string>& from) {
        return std::all_of(wrong.begin(), wrong.end(), [&](auto& t) { return from.count(t) > 0; });
    };
    SCOPED_TRACE(current.title + " in " + current.view);
    if (sameInitial.size() >= 5) {
        EXPECT_TRUE(within(sameInitial)) << "titles of the view with the same initial";
    } else if (sameView.size() >= 5) {
        EXPECT_TRUE(within(sameView)) << "titles of the same view only";
    } else if (sameView.size() + otherViews.size() >= 5) {
        // The whole view, then the first titles of other views in pool order.
        std::set<std::string> expected = sameView;
        for (size_t i = 0; expected.size() < 5; ++i)
            expected.insert(otherViews[i]);
        EXPECT_EQ(shown, expected);
    } else {
        // The pool is nearly spent: all of it, then asked titles with the
        // same initial up to six, then the last asked ones up to five; five
        // of those are shown.
        std::vector<std::string> asked;
        for (auto& q : quiz.passedQuestionAnswers())
            if (q.title != current.title)
                asked.push_back(q.title);
        std::set<std::string> candidates = pool;
        for (auto it = asked.begin(); it != asked.end() && candidates.size() < 6;) {
            if (initialOf(*it) == initialOf(current.title) && !candidates.count(*it)) {
                candidates.insert(*it);
                it = asked.erase(it);
            } else {
                ++it;
            }
        }
        while (candidates.size() < 5 && !asked.empty()) {
            candidates.insert(asked.back());
            asked.pop_back();
        }
        EXPECT_TRUE(within(candidates));
        if (candidates.size() == 5) {
            EXPECT_EQ(shown, candidates);
        }
    }
}

} // namespace

TEST(MultichoiceQuestions, TwelveUsableTitlesStartAGameElevenAreRefused)
{
    const auto titles = probeTitles();
    ASSERT_GE(titles.asked.size(), 12u);
    ASSERT_GE(titles.never.size(), 4u) << "the demo content has titles no game asks";

    struct Case {
        size_t usable;
        bool starts;
    };
    for (const auto& c : { Case { 11, false }, Case { 12, true } }) {
        SCOPED_TRACE(c.usable);
        QuizSession session("main");
        ASSERT_TRUE(session.started());
        // Fifteen titles pass the set-up page; only some of them give questions.
        std::vector<std::string> on(titles.asked.begin(), titles.asked.begin() + static_cast<std::ptrdiff_t>(c.usable));
        on.insert(on.end(), titles.never.begin(), titles.never.begin() + static_cast<std::ptrdiff_t>(15 - c.usable));
        auto page = session.openSetUp();
        switchOnOnly(on);
        session.startMultichoice(*page);
        auto quiz = session.multichoice();
        if (!c.starts) {
            EXPECT_FALSE(quiz);
            auto alert = QuizSession::visibleAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), "There are not enough pins in app. Quiz can't be started.");
            // Its OK ends quiz mode as the page's own refusals do; the page stays.
            alert->tapButtonAtIndex(0);
            session.advance(0.5);
            EXPECT_EQ(session.controller()->inQuiz(), 0);
            EXPECT_EQ(session.controller()->quizView(), page);
            EXPECT_TRUE(session.controller()->cNavigationBar() && session.controller()->menu());
            continue;
        }
        ASSERT_TRUE(quiz);
        EXPECT_EQ(poolTitles(*quiz).size(), 12u);
        // Each of the twelve is asked once.
        for (int i = 1; i <= 12; ++i) {
            ASSERT_TRUE(session.untilQuestionShown());
            session.advance(0.15);
            session.tapView(*quiz->passButton());
        }
        session.advance(1);
        std::set<std::string> asked;
        for (auto& q : quiz->passedQuestionAnswers())
            asked.insert(q.title);
        EXPECT_EQ(asked.size(), 12u);
        EXPECT_TRUE(quiz->quizFinishPage());
    }
}

TEST(MultichoiceQuestions, APinNearTheRightEdgeIsAskedOnlyWhereTheScreenIsWideEnough)
{
    // Content x 460 puts the pin's centre at 310.8 points: its marker reaches
    // past 320 but stays inside the tall screen's 387.
    struct Case {
        const char* name;
        bool tall;
        bool asked;
    };
    for (const auto& c : { Case { "short screen", false, false }, Case { "tall screen", true, true } }) {
        SCOPED_TRACE(c.name);
        QuizSession session("main", 1, c.tall);
        ASSERT_TRUE(session.started());
        movePin("Deltoid", "460");
        auto quiz = session.startMultichoiceQuiz();
        ASSERT_TRUE(quiz);
        EXPECT_EQ(poolTitles(*quiz).count("Deltoid"), c.asked ? 1u : 0u);
        for (auto* list : { &quiz->allQuestions(), &quiz->passedQuestionAnswers() }) {
            for (auto& q : *list) {
                auto centre = CGPointMake(q.point->getX() / 1.5 + 4.125, q.point->getY() / 1.5 - 15.125);
                EXPECT_LE(centre.x + 38, screenGeometry.viewWidth) << q.title;
                EXPECT_GE(centre.x - 38, 0) << q.title;
                EXPECT_GE(centre.y - 38, 20) << q.title;
                EXPECT_LE(centre.y + 38, screenGeometry.viewHeight) << q.title;
            }
        }
    }
}

TEST(MultichoiceQuestions, ATitleShownByManyLevelsIsAskedFromTheDeepest)
{
    QuizSession session("area");
    ASSERT_TRUE(session.started());
    auto quiz = session.startMultichoiceQuiz();
    ASSERT_TRUE(quiz);
    // A title shown by several levels comes from the deepest of them.
    for (auto& q : quiz->allQuestions()) {
        const int level = Store::levelOfLayerPart(q.part);
        for (auto& level2 : quiz->fields().flags) {
            auto other = MainManager::center()->getPartWithName(level2, nullptr);
            if (!other || Store::levelOfLayerPart(other) <= level)
                continue;
            auto views = other->findChild("views");
            for (auto& view : views ? views->children() : std::vector<std::shared_ptr<XMLNode>> {}) {
                auto points = view->findChild("points");
                for (auto& point : points ? points->children() : std::vector<std::shared_ptr<XMLNode>> {})
                    EXPECT_NE(point->stringForKey("infoid"), q.point->stringForKey("infoid")) << q.title << " is also in " << level2;
            }
        }
    }
}

// Every question of two whole games: one on all the demo pins, where views
// hold many titles, and one on exactly twelve titles, where the pool runs dry
// towards the end. The wrong rows come from where the rules allow, in their
// order.
TEST(MultichoiceQuestions, TheWrongRowsComeFromTheViewThenOtherViewsThenAskedTitles)
{
    const auto titles = probeTitles();
    ASSERT_GE(titles.asked.size(), 12u);
    ASSERT_GE(titles.never.size(), 3u);
    for (size_t usable : { size_t(0), size_t(12) }) {
        SCOPED_TRACE(usable ? "twelve titles" : "every title");
        QuizSession session("main");
        ASSERT_TRUE(session.started());
        auto page = session.openSetUp();
        if (usable) {
            // The set-up page wants fifteen pins; three of them give no question.
            std::vector<std::string> on(titles.asked.begin(), titles.asked.begin() + static_cast<std::ptrdiff_t>(usable));
            on.insert(on.end(), titles.never.begin(), titles.never.begin() + 3);
            switchOnOnly(on);
        }
        session.startMultichoice(*page);
        auto quiz = session.multichoice();
        ASSERT_TRUE(quiz);
        for (int i = 1; i <= 12; ++i) {
            ASSERT_TRUE(session.untilQuestionShown());
            checkWrongRows(*quiz);
            session.advance(0.15);
            session.tapView(*quiz->passButton());
        }
    }
}
