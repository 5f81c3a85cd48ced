/*
 * Drives the tool menu through simulated touches on the session's host, and waits for the screen
 * by polling conditions with a time limit. Menu items go through tapItem, which opens the panel
 * first and ends in tapView, where the touch is sent and the clock moved on. The part walk and the
 * answer to the merge question call the app's objects directly instead. The session is held by
 * reference, so it must outlive the driver.
 */
#include "ToolMenuDriver.h"

#include "PartPictures.h"

#include "app/CNNavigationBar.h"
#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "engine/MainTransitionView.h"
#include "engine/TransitionCenter.h"
#include "kit/controls/CustomAlert.h"
#include "pins/CNAnimationsView.h"
#include "kit/categories/UIControlAdditional.h"
#include "platform/foundation/NSBundle.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

// Without a controller both pointers stay null, and the other methods use them unchecked, so the
// session must have started. The menu is read through m_main, which therefore has to be declared
// before m_menu.
ToolMenuDriver::ToolMenuDriver(MainScreenSession& session)
    : m_session(session)
    , m_main(session.controller())
    , m_menu(m_main ? m_main->menu() : nullptr)
{
}

void ToolMenuDriver::tapView(UIView& view)
{
    // The controls' touch debounce is process-wide and the clock starts
    // afresh with each session: an earlier tap must not swallow this one.
    setLastTrackingBeginTime(0);
    auto size = view.bounds().size;
    m_session.host().tap(m_session.windowPoint(view, { size.width / 2, size.height / 2 }));
    m_session.host().advance(0.6);
}

void ToolMenuDriver::openMenu()
{
    if (!m_menu->isOpen())
        tapView(*m_menu->openControll());
    ASSERT_TRUE(m_menu->isOpen());
}

void ToolMenuDriver::tapItem(const char* title)
{
    openMenu();
    auto item = m_menu->itemNamed(title == std::string("I/O Map") ? title : NSLocalizedString(title));
    ASSERT_TRUE(item) << title;
    tapView(*item);
}

void ToolMenuDriver::goTo(const std::string& header)
{
    m_main->mainView()->goToPart(header);
    // The header alone is not enough: the session must also be idle and no further part still
    // wanted.
    ASSERT_TRUE(m_session.runUntil([&] { return currentHeader() == header && m_session.idle() && !m_main->needPart(); }, 30)) << "stopped at " << currentHeader();
    m_session.host().advance(1);
}

bool ToolMenuDriver::settled()
{
    return m_session.runUntil([&] { return m_session.idle() && !m_main->needPart() && !m_main->cNavigationBar()->isBusy(); }, 30);
}

bool ToolMenuDriver::chooseMovie(const std::string& title)
{
    auto list = alloc<CNAnimationsView>();
    list->initWithFrame(CGRectMake(0, 0, 160, 30), 300);
    list->setFrame(CGRectMake(60, 80, list->frame().size.width, list->frame().size.height));
    m_main->view()->window()->addSubview(list);
    UIButton* movie = nullptr;
    // There is no early exit, so among equal titles the last button wins.
    for (const auto& button : list->titleButtons())
        if (button->currentTitle() == title)
            movie = button.get();
    if (movie)
        tapView(*movie);
    list->removeFromSuperview();
    return movie != nullptr;
}

CustomAlert* ToolMenuDriver::mergeQuestion()
{
    CustomAlert* question = nullptr;
    // The result is dropped because a timeout leaves the pointer null, which is already the
    // answer.
    m_session.runUntil([&] {
        question = dynamic_cast<CustomAlert*>(m_main->view()->viewWithTag(MainViewController_Pad::kMergeChoiceAlertTag));
        return question != nullptr;
    }, 5);
    return question;
}

bool ToolMenuDriver::applyMergeQuestion()
{
    auto* question = mergeQuestion();
    if (!question)
        return false;
    question->onBtnPressed(dynamic_cast<UIButton*>(question->viewWithTag(CustomAlert::kOtherButtonTag)));
    if (!m_session.runUntil([&] { return m_session.idle() && !m_main->isCreatingImages(); }, 30))
        return false;
    m_session.host().advance(1);
    return true;
}

bool ToolMenuDriver::doubleTapPart(const std::string& header)
{
    TransitionCenter::instance()->updateButtonsForEnterToPart(false);
    auto button = TransitionCenter::instance()->partButton(header);
    if (!button)
        return false;
    // A view's center is in its superview's coordinates, so the conversion starts there. The point
    // is fixed before the first tap, so both land on the same spot.
    auto point = m_session.windowPoint(*button->superview(), button->center());
    m_session.host().tap(point);
    // tapView would put 0.6 s between the taps; here the gap is 0.05 s.
    m_session.host().advance(0.05);
    m_session.host().tap(point);
    m_session.host().advance(0.3);
    return true;
}
