// A pin chosen in the index is reached the way a user would reach it: the
// part changes, the organ turns to the pin's view, the pins are shown and the
// chosen one opens its title bubble. Every refusal on the way is silent.

#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/PartViews.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "panels/ScansControll.h"
#include "pins/Pins.h"
#include "pins/UserPinRecords.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"

namespace {

constexpr const char* kEndOfTurnForPin = "didEndAnimationRotationFlag";
// A choice waiting for the scan pictures to go looks again this much later.
constexpr float kScanRetry = 0.1f;

std::string stringOfRecord(const Value& record, const char* key)
{
    auto* dict = record.asDictionary();
    auto* value = dict ? dict->find(key) : nullptr;
    return value ? value->stringValue() : std::string();
}

std::string shownPartHeader()
{
    auto part = Logic::center()->shownPart();
    return part ? part->getHeader().value_or("") : std::string();
}

} // namespace

std::string MainViewController_Pad::pinViewKey() const
{
    // While scans are shown the picture is the scan under the picker's line,
    // not the exact view the organ stands at.
    if (m_isInScans && m_scansControll)
        return m_scansControll->getViewSelected();
    return Logic::center()->currentExactView();
}

bool MainViewController_Pad::waitsForScanPictures(const std::string& pinView)
{
    // A pin on a scan is reached through the picker's line; any other pin
    // needs the organ's own picture back first, or the scan's pins would be
    // shown in its place. A pin of the cut is shown with the picker still up.
    if (pinView.find("Scan") != std::string::npos)
        return false;
    auto hold = pinView == Logic::center()->currentExactView() ? holdForChoiceOnTheCut() : holdForScanPictures();
    return hold != ScanHold::Proceed;
}

void MainViewController_Pad::selectedFlagWithLabel(const std::string& label)
{
    if (m_penView || m_directionAnimation)
        return;
    stopSpinningOrgan();
    if (label.empty())
        return;
    auto pins = Pins::center();
    if (auto last = pins->lastPinSelected(); last && last->titleForState(UIControlStateNormal) == label && pins->pinHint()
        && pins->pinHint()->alpha() != 0) {
        m_selectedPinFromIndex.reset();
        if (m_needShowAnimationPopUpID && pins->infoButtonOfHint())
            pins->displayInfo(pins->infoButtonOfHint().get());
        return;
    }
    if (MainManager::center()->hasArea() && loaderIndicatiorVisible() && !m_loadingProcess->mainLoaded())
        return;
    auto point = Store::instance()->indexDictionary().objectForKey(label);
    if (!point)
        return;
    if (m_selectedPinFromIndex != label)
        setSelectedPinFromIndex(label);
    if (stopPlayMovie())
        return;
    auto view = viewOfPlacedPoint(point);
    auto part = partOfPlacedPoint(point);
    auto viewName = view ? view->getHeader().value_or("") : std::string();
    if (waitsForScanPictures(viewName)) {
        performSelector(&MainViewController_Pad::selectedFlagWithLabel, label, kScanRetry);
        return;
    }
    if (part && part == Logic::center()->shownPart()) {
        auto logic = Logic::center();
        if (!m_displayMaster.load() && !logic->isMajor(viewName)
            && !onlyCheckOnExistingImagesfromView(logic->currentExactView(), viewName)) {
            // The merge rebuild resumes the pending title.
            exitFromMergedState();
            return;
        }
        afterselectPinFromIndexRotateToView(viewName);
        return;
    }
    if (!part)
        return;
    cleanMovingToPart();
    setSelectedPinFromIndex(label);
    m_loadingProcess->clear();
    m_mainView->goToPart(part->getHeader().value_or(""), false);
}

void MainViewController_Pad::customPinSelectedFromIndex(const UserPinPlace& place)
{
    // What counts is the pin as it is now where the index found it filed, so
    // a pin renamed meanwhile is still reached and one deleted meanwhile is
    // simply not. Its own fields may name another place or id.
    auto* filed = userPinRecordFiledUnder(place.part, place.view, place.id);
    if (!filed) {
        // Gone before its deferred choice ran: left pending, the choice would
        // hold every command and touch for a turn that never comes.
        if (pendingUserPinPlace() == place)
            setCustomPinFromIndex(std::nullopt);
        return;
    }
    const std::string& partHeader = place.part;
    const std::string& viewName = place.view;
    Value record = *filed;
    // The pending choice names the pin by where it is filed: the end of the
    // turn, the pins shown and the bubble all compare these fields.
    record.asDictionary()->set("part", Value(partHeader));
    record.asDictionary()->set("view", Value(viewName));
    record.asDictionary()->set("id", Value(place.id));
    setCustomPinFromIndex(record);
    if (stopPlayMovie())
        return;
    if (waitsForScanPictures(viewName)) {
        performSelector(&MainViewController_Pad::retryUserPinFromIndex, place, kScanRetry);
        return;
    }
    if (partHeader == shownPartHeader()) {
        auto logic = Logic::center();
        if (!m_displayMaster.load() && !logic->isMajor(viewName)
            && !onlyCheckOnExistingImagesfromView(logic->currentExactView(), viewName)) {
            exitFromMergedState();
            return;
        }
        stopSpinningOrgan();
        afterselectPinFromIndexRotateToView(viewName);
        return;
    }
    cleanMovingToPart();
    m_loadingProcess->clear();
    setCustomPinFromIndex(record);
    m_mainView->goToPart(partHeader, false);
}

void MainViewController_Pad::retryUserPinFromIndex(const UserPinPlace& place)
{
    // A choice replaced while it waited (another pin, a part chosen in the
    // map) is not brought back.
    if (pendingUserPinPlace() == place)
        customPinSelectedFromIndex(place);
}

UserPinPlace MainViewController_Pad::pendingUserPinPlace() const
{
    if (!m_customPinFromIndex)
        return {};
    return { stringOfRecord(*m_customPinFromIndex, "part"), stringOfRecord(*m_customPinFromIndex, "view"), stringOfRecord(*m_customPinFromIndex, "id") };
}

void MainViewController_Pad::afterselectPinFromIndexRotateToView(const std::string& view)
{
    // One observer per pending choice: a retry must not add a second one,
    // which would complete the choice twice.
    if (!m_observesEndOfTurnForPin) {
        NSNotificationCenter::defaultCenter().addObserver(self<MainViewController_Pad>(),
            &MainViewController_Pad::selectedFlagFromIndex, kEndOfTurnForPin);
        m_observesEndOfTurnForPin = true;
    }
    if (stopPlayMovie())
        return;
    m_touchesOFF.store(true);
    m_directionAnimation = true;
    auto logic = Logic::center();
    if (view == logic->currentExactView() && !logic->isMajor()) {
        selectedFlagFromIndex();
        m_directionAnimation = false;
        enableInteraction();
        return;
    }
    if (changeViewOn(view)) {
        m_directionAnimation = false;
        enableInteraction();
    }
}

void MainViewController_Pad::selectedFlagFromIndex()
{
    // A turn that ends while the screen is still busy leaves the observer in
    // place: the next end of a turn completes the choice.
    if (busy() || !noNeed())
        return;
    m_flagCreated = 1;
    NSNotificationCenter::defaultCenter().removeObserver(this, kEndOfTurnForPin);
    m_observesEndOfTurnForPin = false;
    displayPins();
    if (m_needShowAnimationPopUpID) {
        m_selectedPinFromIndex.reset();
        m_customPinFromIndex.reset();
    }
}

void MainViewController_Pad::selectPinOfIndex(std::weak_ptr<UIButton> pin)
{
    // The pins may have been taken away during the wait.
    if (auto button = pin.lock(); button && button->superview())
        selectPin(button.get());
}

bool MainViewController_Pad::checkForSelectedPin()
{
    auto logic = Logic::center();
    auto current = MainManager::center()->currentPart();
    bool complete = false;
    if (m_selectedPinFromIndex) {
        auto point = Store::instance()->indexDictionary().objectForKey(*m_selectedPinFromIndex);
        auto view = viewOfPlacedPoint(point);
        complete = point && partOfPlacedPoint(point) == current && view && view->getHeader() == logic->selectedView()
            && inMainView();
    } else if (m_customPinFromIndex) {
        auto header = current ? current->getHeader().value_or("") : std::string();
        complete = stringOfRecord(*m_customPinFromIndex, "part") == header
            && stringOfRecord(*m_customPinFromIndex, "view") == logic->selectedView();
    }
    if (!complete)
        return false;
    selectedFlagFromIndex();
    touchesOn();
    m_directionAnimation = false;
    return true;
}

void MainViewController_Pad::checkPinsInfo()
{
    if (!inMainView())
        return;
    auto exact = Logic::center()->currentExactView();
    if (m_selectedPinFromIndex) {
        auto view = viewOfPlacedPoint(Store::instance()->indexDictionary().objectForKey(*m_selectedPinFromIndex));
        if (view && view->getHeader() == exact)
            selectedFlagWithLabel(*m_selectedPinFromIndex);
    } else if (m_customPinFromIndex && stringOfRecord(*m_customPinFromIndex, "view") == exact) {
        performSelectorOnMainThread(&MainViewController_Pad::customPinSelectedFromIndex, pendingUserPinPlace(), true);
    }
}
