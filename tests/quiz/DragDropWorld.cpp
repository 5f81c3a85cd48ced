/*
 * Runs a real drag-and-drop quiz on the demo main screen and plays the roles around it: set-up
 * page, results page and the news that a part change has ended. `start()` comes first, since it
 * builds the quiz and wires its callbacks. `arrive()` then advances the virtual clock until the
 * question takes drops, and `drop()` followed by `settle()` carries one bubble by finger and waits
 * for the panel to return. The fixture methods at the end chain these calls for the tests.
 */
#include "DragDropWorld.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "kit/categories/UIControlAdditional.h"
#include "kit/utils/RandomSource.h"
#include "pins/Pins.h"
#include "platform/foundation/NSTimer.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "quiz/MultiPinQuizButton.h"
#include "quiz/QuizView.h"

#include <algorithm>

namespace {

// The results page's least: its Setup button runs the quiz's action.
class ResultsPageStandIn : public UIView {
public:
    void pressSetup()
    {
        if (setup)
            setup();
    }
    std::function<void()> setup;
    std::shared_ptr<UIButton> exit;
};

} // namespace

DragDropWorld::DragDropWorld(bool tallScreen, double scale, const std::string& bundle)
    : MainScreenSession(bundle, scale, tallScreen)
{
    setLastTrackingBeginTime(0);
}

DragDropWorld::~DragDropWorld()
{
    if (quiz) {
        // The quiz is shut down here, while the world its callbacks capture by `this` still
        // exists. `quiz` is null when `start()` never ran or was refused.
        quiz->setIsClosed(true);
        quiz->suckTimerStop();
        quiz->stopTimer();
        quiz->removeAllGenerated();
        quiz->removeFromSuperview();
    }
    quiz.reset();
    Pins::resetCenter();
}

QuizFields DragDropWorld::fields(size_t pinCount) const
{
    QuizFields fields;
    auto manager = MainManager::center();
    for (auto& root : manager->getParts()) {
        auto add = [&](const std::shared_ptr<XMLNode>& part) {
            if (part->findChild("views") && part->getHeader())
                fields.setArea(*part->getHeader(), { "", part });
        };
        add(root);
        XMLNode::walkSubParts(root, [&](const std::shared_ptr<XMLNode>& part) {
            add(part);
            return XMLNode::Walk::Into;
        });
    }
    auto info = manager->systems().back()->infopoints();
    for (auto& inode : info->children()) {
        // Checked before each push, so a `pinCount` of 0 gives no pins, and entries without a
        // title do not use up the limit.
        if (fields.pins.size() >= pinCount)
            break;
        if (auto title = inode->stringForKey("title"))
            fields.pins.push_back(*title);
    }
    return fields;
}

std::shared_ptr<MultiPinQuiz> DragDropWorld::start(bool timer, unsigned seed)
{
    auto main = controller();
    seedRandomGenerator(seed);
    // Fields prepared by a test are kept only if they name pins; otherwise the whole struct is
    // replaced, areas included.
    if (handOver.pins.empty())
        handOver = fields();
    // Quiz mode as the main screen enters it for the set-up page.
    main->setInQuiz(1);
    const CGRect bounds = main->view()->bounds();
    // Made in two steps, as the set-up page does, so the links are in place
    // when construction itself fails.
    quiz = std::make_shared<MultiPinQuiz>();
    quiz->makeFinishPage = [this](CGRect frame, const Value& texts, std::function<void()> setup) {
        finishPages.push_back(texts);
        auto page = alloc_init<ResultsPageStandIn>(&ResultsPageStandIn::initWithFrame, frame);
        page->setup = std::move(setup);
        page->exit = UIButton::buttonWithType<UIButton>(UIButtonTypeCustom);
        page->exit->setFrame(CGRectMake(frame.size.width / 2 - 50, 320, 100, 28));
        page->exit->addTarget(page, &ResultsPageStandIn::pressSetup, UIControlEventTouchUpInside);
        page->addSubview(page->exit);
        finishPage = page;
        return page;
    };
    quiz->onResetQuizMode = [this] {
        leftQuizMode = true;
        controller()->setInQuiz(0);
    };
    quiz->onRemoved = [this] { hostForgotQuiz = true; };
    // The panel starts just off the left edge: with bounds 320 wide it is 160 wide at x -160, and
    // at x 0 it covers the left half.
    if (!quiz->initWithFrame(CGRectMake(-bounds.size.width / 2, 0, bounds.size.width / 2, bounds.size.height), timer, handOver)) {
        quiz.reset();
        return nullptr;
    }
    quizHost = alloc_init<QuizView>(&QuizView::initWithFrame, CGRectMake(0, 0, 300, 450));
    quiz->setDelegate(quizHost);
    quiz->setIsSoundEnabled(true);
    main->view()->addSubview(quiz);
    quiz->showButtons();
    arrivedQuestion_ = 0;
    return quiz;
}

bool DragDropWorld::arrive()
{
    auto main = controller();
    return runUntil([&] {
        // A quiz that is gone or on its results page also ends the wait with true, so true alone
        // does not prove that a question is live.
        if (!quiz || quiz->inFinish())
            return true;
        auto question = quiz->currentQuestion();
        if (question && !quiz->isTransferOver() && arrivedQuestion_ != quiz->qNumber() && idle()) {
            // The main screen tells its quiz host when a part change ends;
            // the stand-in host passes it on once the screen has settled.
            auto part = main->mainView()->isColored() ? MainManager::center()->coloredPart() : MainManager::center()->currentPart();
            std::string target = question->part;
            // An IO map is matched by its base name: "X - IO Map" is compared with the header as
            // "X".
            if (Store::isIOMap(target))
                target = target.substr(0, target.find(" - IO Map"));
            if (part && part->getHeader() == target) {
                // Noted before the call, so that later polls do not report the same question's
                // part change again.
                arrivedQuestion_ = quiz->qNumber();
                quiz->endAnimationChangePart();
            }
        }
        return quiz->isPinsReady() && quiz->quizTimer() && !quiz->isBlocked() && quiz->frame().origin.x == 0 && !quiz->hasRunningAnimations();
    }, 60);
}

bool DragDropWorld::settle()
{
    // Gives the release time to take effect; polled at once, the quiz could still look at rest
    // from before the drop.
    host().advance(0.05);
    return runUntil([&] {
        if (quiz->isBlocked() || quiz->frame().origin.x != 0 || quiz->hasRunningAnimations())
            return false;
        return std::none_of(quiz->buttons().begin(), quiz->buttons().end(), [](auto& b) { return b->hasRunningAnimations(); });
    }, 3);
}

CGPoint DragDropWorld::rootPoint(const UIView& view, CGPoint point) const
{
    return view.convertPointToView(point, controller()->view().get());
}

void DragDropWorld::dragTo(MultiPinQuizButton& bubble, CGPoint centre)
{
    auto root = controller()->view();
    const CGPoint grip = CGPointMake(bubble.frame().origin.x + 40, bubble.frame().origin.y + 20);
    const CGPoint from = root->convertPointToView(grip, nullptr);
    // The finger travels the distance between the two centres, so the bubble's centre ends on the
    // point wherever the grip is.
    const CGPoint shift = CGPointMake(centre.x - bubble.center().x, centre.y - bubble.center().y);
    host().drag(from, CGPointMake(from.x + shift.x, from.y + shift.y), 0.3, 10);
    host().advance(0.05);
}

void DragDropWorld::drop(MultiPinQuizButton& bubble, const UIView& target)
{
    auto detail = controller()->rightDetailView();
    const double width = bubble.frame().size.width;
    // While a bubble is carried right of the column the panel slides left by
    // 1.1 times as much, carrying the detail view and its targets along.
    const double tx = target.center().x;
    // Solves for the left edge x at which both centres meet: 160 - 1.1(x - 15) + tx = x + 69, with
    // 69 as half the bubble's width, gives 2.1x = 107.5 + tx. For tx = 100, x is 98.8 and both
    // centres lie at 167.8.
    double x = (107.5 + tx) / 2.1;
    // Past x = 160.5 the panel has slid its full 160 and the detail view stands at 0, so the
    // target stays at tx. For tx = 250 the formula gives 170.2, and x becomes 250 - 69 = 181.
    if (x > 15 + 160 / 1.1)
        x = tx - width / 2;
    const double y = detail->frame().origin.y + target.center().y;
    dragTo(bubble, CGPointMake(x + width / 2, y));
}

void DragDropLiveQuestion::begin(bool timer, bool tallScreen, double scale)
{
    world = std::make_unique<DragDropWorld>(tallScreen, scale);
    ASSERT_TRUE(world->started());
    quiz = world->start(timer);
    ASSERT_NE(quiz, nullptr);
    ASSERT_TRUE(world->arrive());
    entries = quiz->pins();
    // The tests index the entries from 0 to 3 without checking.
    ASSERT_EQ(entries.size(), 4u);
}

void DragDropLiveQuestion::dropAndSettle(size_t bubbleOf, size_t targetOf)
{
    // Equal indices make a right answer, different ones a wrong one.
    world->drop(*entries[bubbleOf].button, *entries[targetOf].bubble);
    world->settle();
}
