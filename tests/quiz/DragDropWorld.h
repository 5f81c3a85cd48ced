#pragma once

#include "MainScreenSession.h"

#include "platform/foundation/Value.h"
#include "quiz/MultiPinQuiz.h"
#include "quiz/QuizFields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class QuizView;

// The main screen of a reduced demo bundle with a drag-and-drop quiz hosted
// by a stand-in for the set-up page, which also stands in for the main
// screen's forwarding of part-change ends to the quiz and its quiz mode.
class DragDropWorld : public MainScreenSession {
public:
    explicit DragDropWorld(bool tallScreen = false, double scale = 1, const std::string& bundle = "main");
    ~DragDropWorld();

    // Every part with views as an area row; the first `pinCount` pin titles
    // of the content switched on.
    QuizFields fields(size_t pinCount = 1000) const;
    // Seeds the generator and starts the quiz as the set-up page does; null
    // when the quiz refused to start.
    std::shared_ptr<MultiPinQuiz> start(bool timer, unsigned seed = 7);
    // Runs until the current question is live: pins shown, timer running,
    // drops accepted.
    bool arrive();
    // Drags a bubble by finger so that it comes to rest with its centre on
    // the target's centre (the panel slides away during the drag).
    void drop(MultiPinQuizButton& bubble, const UIView& target);
    // Runs until a drop has been taken in and the panel is back in place.
    bool settle();
    // Drags a bubble to a point of the root view.
    void dragTo(MultiPinQuizButton& bubble, CGPoint centre);
    // The window point at a root-view point.
    CGPoint rootPoint(const UIView& view, CGPoint point) const;

    std::shared_ptr<MultiPinQuiz> quiz;
    std::shared_ptr<QuizView> quizHost;
    QuizFields handOver;
    // What the results page was given, and whether quiz mode was left.
    std::vector<Value> finishPages;
    std::shared_ptr<UIView> finishPage;
    bool leftQuizMode { false };
    bool hostForgotQuiz { false };

private:
    int arrivedQuestion_ { 0 };
};

// A drag-and-drop quiz started on the demo main screen with its first
// question live: the set-up the board pictures and the scoring tests share.
// Tests call `ASSERT_NO_FATAL_FAILURE(begin(...))`.
class DragDropLiveQuestion : public testing::Test {
protected:
    void begin(bool timer, bool tallScreen = false, double scale = 1);
    // Drops the bubble of one right pin on the target of another (or its
    // own) and waits until the drop has been taken in.
    void dropAndSettle(size_t bubbleOf, size_t targetOf);

    std::unique_ptr<DragDropWorld> world;
    std::shared_ptr<MultiPinQuiz> quiz;
    // The question's right pins as they were when it went live.
    std::vector<MultiPinQuiz::QuizPinEntry> entries;
};
