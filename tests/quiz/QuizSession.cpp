/*
 * Drives the main screen for the quiz tests through simulated touches and simulated time.
 * Construction clears state shared across sessions and seeds the generator, so that runs repeat;
 * destruction clears alerts and pins for the next session. A usual run opens the set-up page,
 * picks the multiple-choice radio, presses Start and then waits for a question that can be
 * answered. Panels and pages are looked up afresh through the controller, so a result may be null
 * once quiz mode has ended.
 */
#include "QuizSession.h"

#include "app/MainViewController_Pad.h"
#include "kit/categories/UIControlAdditional.h"
#include "kit/utils/RandomSource.h"
#include "pins/Pins.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizView.h"

namespace {

// Called within the base class's argument list, which makes it run before the main screen is
// built. It passes the name through unchanged.
const std::string& prepare(const std::string& bundleName, unsigned seed)
{
    Pins::resetCenter();
    seedRandomGenerator(seed);
    return bundleName;
}

}

QuizSession::QuizSession(const std::string& bundleName, double scale, bool tallScreen, unsigned seed)
    : MainScreenSession(prepare(bundleName, seed), scale, tallScreen)
{
    // Sessions share the debounce's stamp and all start at the same time.
    setLastTrackingBeginTime(0);
    // Building the main screen may have drawn random numbers, so the seed is set again and the
    // quiz starts from a known sequence.
    seedRandomGenerator(seed);
}

QuizSession::~QuizSession()
{
    // Visible alerts are kept per class, not per session, so one left up would be found by the
    // next test.
    UIAlertView::discardVisibleAlerts();
    Pins::resetCenter();
}

void QuizSession::advance(double seconds) { host().advance(seconds); }

std::shared_ptr<QuizView> QuizSession::openSetUp()
{
    auto main = controller();
    main->displayQuiz();
    advance(1);
    return main->quizView();
}

void QuizSession::startMultichoice(QuizView& page)
{
    std::shared_ptr<UIButton> radio;
    std::function<void(UIView&)> find = [&](UIView& view) {
        for (auto& subview : view.subviews()) {
            // The tag alone could match another button, so the radio must also have an image. The
            // first match is kept.
            if (auto button = std::dynamic_pointer_cast<UIButton>(subview); button && button->tag() == QuizView::QuizTypeMultichoice && !radio
                && button->imageForState(UIControlStateNormal))
                radio = button;
            find(*subview);
        }
    };
    find(page);
    // With no such radio, Start is still pressed and the page's current type applies.
    if (radio)
        tapView(*radio);
    tapView(*page.startButton());
    advance(0.5);
}

std::shared_ptr<MultichoiseQuizView> QuizSession::startMultichoiceQuiz()
{
    if (auto page = openSetUp())
        startMultichoice(*page);
    return multichoice();
}

std::shared_ptr<MultichoiseQuizView> QuizSession::multichoice() const
{
    auto page = controller()->quizView();
    return page ? page->multiChoiceQuiz() : nullptr;
}

bool QuizSession::untilQuestionShown(double limit)
{
    // The panel is fetched on each pass, since it may not exist yet. A running clock alone is not
    // enough: the question must be unanswered and the move to it finished.
    return runUntil([this] {
        auto quiz = multichoice();
        return quiz && quiz->isTimerRunning() && !quiz->answered() && !quiz->isNavigatingToQuestion();
    }, limit);
}

void QuizSession::tapNow(const UIView& view)
{
    auto bounds = view.bounds();
    host().tap(windowPoint(view, CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds))));
}

void QuizSession::tapView(const UIView& view)
{
    tapNow(view);
    advance(0.6);
}

std::shared_ptr<UIAlertView> QuizSession::visibleAlert()
{
    auto alerts = UIAlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}
