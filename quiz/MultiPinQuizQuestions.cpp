// The drag-and-drop quiz's questions: the pool drawn at construction, the
// layout of one question (bubbles, markers, targets), showing and removal.

#include "quiz/MultiPinQuiz.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/utils/RandomSource.h"
#include "pins/Pins.h"
#include "pins/UIPin.h"
#include "platform/foundation/NSString.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScreen.h"
#include "quiz/MultiPinQuizButton.h"
#include "quiz/QuizFields.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Insertion-ordered tables, so a seeded generator replays the same quiz.
using UsablePoints = std::vector<std::pair<std::string, std::shared_ptr<XMLNode>>>;
using ViewPool = std::vector<std::pair<std::string, UsablePoints>>;
using PartPool = std::vector<std::pair<std::string, ViewPool>>;

// Shifts or destroys entries, so references into the table do not survive it, and the key must not
// be a reference to one of its own entries.
template<class Table>
void eraseKey(Table& table, const std::string& key)
{
    table.erase(std::remove_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == key; }), table.end());
}

std::string attribute(const XMLNode& node, std::string_view name)
{
    return node.stringForKey(name).value_or("");
}

// Tells whether no view with another name remains. The drawing loop needs this to stop, as it
// would otherwise redraw the same name forever.
bool everyViewNamed(const PartPool& pool, const std::string& name)
{
    for (auto& [part, views] : pool)
        for (auto& [view, points] : views)
            if (view != name)
                return false;
    return true;
}

} // namespace

CGPoint MultiPinQuiz::markerCentreForContentPoint(CGPoint contentPoint)
{
    // The centre of the pin button the pin centre makes there (never shown).
    return Pins::center()->makeButtonWithTitle("", contentPoint, false)->center();
}

CGPoint MultiPinQuiz::bubblePointForContentPoint(CGPoint contentPoint)
{
    // From where the marker will stand: the pin centre's fixed two-thirds
    // formula matches it on the short screen only, and on the tall screen,
    // whose picture is drawn larger, would put pins the band refuses on the
    // screen's edge and beyond.
    return Pins::center()->calculatePinPositionForBuuble(markerCentreForContentPoint(contentPoint));
}

// Fills partQuestions_ with exactly kQuestionCount questions, or leaves it empty and returns
// false. Sources are gathered into a pool of parts, views and usable points, and questions are
// then drawn from it at random, each view giving at most one.
bool MultiPinQuiz::generateQuestionsQueue()
{
    partQuestions_.clear();
    if (!fields_)
        return false;
    auto manager = MainManager::center();
    const bool hasArea = manager->hasArea();

    if (hasArea) {
        // Each chosen system's coloured (or I/O-map) layer is asked about too.
        auto chosen = fields_->flags;
        // Walks a copy, because the loop appends to flags itself. A part named twice does no harm:
        // the pool takes each header once.
        for (auto& name : chosen) {
            auto part = manager->getPartWithName(name, nullptr);
            if (!part)
                continue;
            if (auto layer = Store::coloredLayerPartForPart(part); layer && layer->getHeader())
                fields_->flags.push_back(*layer->getHeader());
        }
    }
    std::vector<std::string> sources;
    if (hasArea)
        sources = fields_->flags;
    else
        for (auto& [name, value] : fields_->areas)
            sources.push_back(name);

    // Maps an info point's id to its title, for the chosen pins only. Points without an entry here
    // are left out of the pool.
    std::map<std::string, std::string> titles;
    std::shared_ptr<XMLNode> pointsInfo = manager->systems().empty() ? nullptr : manager->systems().back()->infopoints();
    if (pointsInfo) {
        for (auto& child : pointsInfo->children()) {
            auto title = child->stringForKey("title");
            if (!title || std::find(fields_->pins.begin(), fields_->pins.end(), *title) == fields_->pins.end())
                continue;
            titles[attribute(*child, "id")] = *title;
        }
    }
    // At least 48 known titles are required before any question is made.
    if (titles.size() <= 47)
        return false;

    PartPool pool;
    for (auto& source : sources) {
        std::shared_ptr<XMLNode> part;
        if (hasArea) {
            part = manager->getPartWithName(source, nullptr);
        } else {
            auto found = std::find_if(fields_->areas.begin(), fields_->areas.end(), [&](auto& e) { return e.first == source; });
            part = found == fields_->areas.end() ? nullptr : found->second.part;
        }
        if (!part || !part->getHeader())
            continue;
        auto views = part->findChild("views");
        if (!views)
            continue;
        ViewPool usableViews;
        for (auto& view : views->children()) {
            auto points = view->findChild("points");
            if (!points || points->children().size() <= 3)
                continue;
            UsablePoints usable;
            for (auto& point : points->children()) {
                auto infoid = attribute(*point, "infoid");
                // Keeps the first point for each id, so a view cannot offer the same title twice
                // through one id.
                if (titles.count(infoid) && std::none_of(usable.begin(), usable.end(), [&](auto& e) { return e.first == infoid; }))
                    usable.emplace_back(infoid, point);
            }
            // Six is the least that can work: four right pins and two wrong titles.
            if (usable.size() > 5 && view->getHeader())
                usableViews.emplace_back(*view->getHeader(), std::move(usable));
        }
        if (!usableViews.empty() && std::none_of(pool.begin(), pool.end(), [&](auto& e) { return e.first == *part->getHeader(); }))
            pool.emplace_back(*part->getHeader(), std::move(usableViews));
    }

    // The right pins' bubbles must fit between the panel's column and the
    // screen's right edge, and stand apart enough to be told apart. Bubble
    // points are in the detail view, which covers the screen: its width is
    // 320 on both heights, while the tall screen's wider picture hangs past
    // both edges.
    const double spacing = hasArea ? 30 : 60;
    const double halfBubble = buttonWith_ / 2;
    // With a 320 point screen and a bubble 120 wide, bubble points must lie between 60 and 260.
    const double rightEdge = UIScreen::mainScreen()->bounds().size.width - halfBubble;
    auto contentPoint = [](const XMLNode& p) { return CGPointMake(floatValue(attribute(p, "x")), floatValue(attribute(p, "y"))); };

    // Each pass adds a question, drops a view or part, or redraws because the view's name equals
    // the previous question's. The break below covers the case where every remaining view has that
    // name.
    while (partQuestions_.size() < static_cast<size_t>(kQuestionCount) && !pool.empty()) {
        auto& [partName, views] = pool[randomInRange(0, static_cast<int>(pool.size()) - 1)];
        if (views.empty()) {
            // The name is copied because it lives inside the entry being erased.
            eraseKey(pool, std::string(partName));
            continue;
        }
        // A copy, since dropView erases from the pool and may leave partName and views dangling.
        const std::string partKey = partName;
        auto& [viewName, usablePoints] = views[randomInRange(0, static_cast<int>(views.size()) - 1)];
        const std::string viewKey = viewName;
        // Neighbouring questions never share a view name, even when the views belong to different
        // parts.
        if (!partQuestions_.empty() && viewKey == partQuestions_.back().view) {
            if (everyViewNamed(pool, viewKey))
                break;
            continue;
        }
        // Looks the part up again by name and removes the view, then the part if nothing is left
        // in it. The references taken above must not be used afterwards.
        auto dropView = [&] {
            auto part = std::find_if(pool.begin(), pool.end(), [&](auto& e) { return e.first == partKey; });
            eraseKey(part->second, viewKey);
            if (part->second.empty())
                pool.erase(part);
        };
        if (usablePoints.size() <= 5) {
            dropView();
            continue;
        }
        // Drawing consumes this copy, so each point is tried once and the inner loop ends even if
        // the set cannot be completed.
        UsablePoints points = usablePoints;
        std::vector<std::shared_ptr<XMLNode>> right;
        std::vector<std::shared_ptr<XMLNode>> wrong;
        std::vector<std::string> used;
        while (!(right.size() == 4 && wrong.size() == 2) && !points.empty()) {
            auto index = randomInRange(0, static_cast<int>(points.size()) - 1);
            auto [infoid, point] = points[index];
            if (std::find(used.begin(), used.end(), infoid) == used.end()) {
                // Once four right pins are found, the remaining draws only fill up the wrong
                // titles, and position no longer matters.
                if (right.size() == 4 && wrong.size() < 2) {
                    wrong.push_back(point);
                } else {
                    CGPoint b = bubblePointForContentPoint(contentPoint(*point));
                    // Too high, or too near either side, for the whole bubble to fit. A height of
                    // 48 puts the upper limit at 32.
                    bool refused = b.y < buttonHeigth_ / 1.5 || b.x < halfBubble || b.x > rightEdge;
                    for (auto& other : right) {
                        if (refused)
                            break;
                        CGPoint o = bubblePointForContentPoint(contentPoint(*other));
                        // Two bubbles clash only when they are close on both axes. With a spacing
                        // of 30, offsets of 20 and 10 are refused, while 20 and 40 are accepted.
                        refused = std::fabs(b.x - o.x) < spacing && std::fabs(b.y - o.y) < spacing;
                    }
                    if (!refused)
                        right.push_back(point);
                    else if (wrong.size() < 2)
                        wrong.push_back(point);
                }
                used.push_back(infoid);
            }
            // Erased whether it was used or not; infoid and point are copies, so they are not
            // affected.
            points.erase(points.begin() + index);
        }
        if (right.size() == 4 && wrong.size() == 2) {
            DragDropQuestion q { partKey, viewKey, {}, {} };
            for (auto& p : right)
                q.rightPins.push_back(dictFromPin(p, titles));
            for (auto& p : wrong)
                q.wrongTitles.push_back(titles[attribute(*p, "infoid")]);
            partQuestions_.push_back(std::move(q));
        }
        // The view goes even if it gave no question, so it is not tried again.
        dropView();
    }
    // Fewer questions than a full quiz are thrown away rather than played.
    if (partQuestions_.size() > static_cast<size_t>(kQuestionCount - 1))
        return true;
    partQuestions_.clear();
    return false;
}

MultiPinQuiz::RightPin MultiPinQuiz::dictFromPin(const std::shared_ptr<XMLNode>& point, const std::map<std::string, std::string>& ids) const
{
    auto title = ids.find(attribute(*point, "infoid"));
    // Coordinates stay as text here and are converted when the marker is made. An unknown id gives
    // an empty title.
    return { title == ids.end() ? std::string() : title->second, attribute(*point, "x"), attribute(*point, "y"), point };
}

CGFloat MultiPinQuiz::bubbleColumnX() const
{
    // Bubbles are placed in the root view, not in the panel, so the panel's own offset has to be
    // added. With the panel at 0 and back_ at 5 the column is at 15.
    return frame().origin.x + (back_ ? back_->frame().origin.x : 0) + 10;
}

CGRect MultiPinQuiz::slotFrame(int slot) const
{
    // Slot 0 starts at y = 80 and slot 5 at y = 370.
    return CGRectMake(bubbleColumnX(), 80 + 58 * slot, buttonWith_, buttonHeigth_);
}

// Replaces the current question with the first in the queue. Four right and two wrong titles use
// up the six slots exactly, and random slots keep the order from giving away the answers.
void MultiPinQuiz::generateButtons()
{
    removeAllGenerated();
    if (partQuestions_.empty())
        return;
    // Copied, because the queue's entry is erased at the end.
    currentQuestion_ = std::make_shared<DragDropQuestion>(partQuestions_.front());
    buttonsPos_ = { 5, 4, 3, 2, 1, 0 };
    auto takeSlot = [this] {
        auto i = randomInRange(0, static_cast<int>(buttonsPos_.size()) - 1);
        int slot = buttonsPos_[i];
        buttonsPos_.erase(buttonsPos_.begin() + i);
        return slot;
    };
    for (auto& record : currentQuestion_->rightPins)
        pins_.push_back(generatePinWithDictionary(record, takeSlot()));
    auto main = mainScreen();
    for (auto& title : currentQuestion_->wrongTitles) {
        // Wrong bubbles get no pin entry, and that is what isRightButton tells them by.
        auto bubble = alloc_init<MultiPinQuizButton>(&MultiPinQuizButton::initWithFrame, slotFrame(takeSlot()), title, false);
        bubble->setDelegate(self<MultiPinQuiz>());
        if (main)
            main->view()->addSubview(bubble);
        bubble->setAlpha(1);
        buttons_.push_back(bubble);
    }
    partQuestions_.erase(partQuestions_.begin());
}

void MultiPinQuiz::generateButtonsUnmirrored()
{
    auto main = mainScreen();
    const bool mirrored = main && main->inInverse();
    // Markers are laid out with mirroring switched off, as postGenerated mirrors them itself. The
    // flag is restored straight afterwards.
    if (mirrored)
        main->setInInverse(false);
    generateButtons();
    if (mirrored)
        main->setInInverse(true);
}

// The target depends on the marker's centre and must be placed again whenever that changes. A
// bubble point of (200, 150) puts the target's centre at (195, 165).
void MultiPinQuiz::placeTarget(QuizPinEntry& entry) const
{
    CGPoint b = Pins::center()->calculatePinPositionForBuuble(entry.pin->center());
    entry.bubble->setCenter(CGPointMake(b.x - 5, b.y + 15));
}

MultiPinQuiz::QuizPinEntry MultiPinQuiz::generatePinWithDictionary(const RightPin& record, int position)
{
    QuizPinEntry entry;
    entry.button = alloc_init<MultiPinQuizButton>(&MultiPinQuizButton::initWithFrame, slotFrame(position), record.id, false);
    entry.button->setDelegate(self<MultiPinQuiz>());
    // Listed here as well as in the entry, so drag handling and marking treat right and wrong
    // bubbles alike.
    buttons_.push_back(entry.button);
    if (auto main = mainScreen())
        main->view()->addSubview(entry.button);

    auto image = imageFromResource("flags.png");
    // Without an image the marker has zero size, but its centre still fixes where the target goes.
    CGSize size = image ? image->size() : CGSizeMake(0, 0);
    entry.pin = alloc_init<UIImageView>(static_cast<void (UIImageView::*)(UIImageRef)>(&UIImageView::initWithImage), image);
    entry.pin->setFrame(CGRectMake(0, 0, 0.75 * size.width, 0.75 * size.height));
    entry.pin->setCenter(markerCentreForContentPoint(CGPointMake(floatValue(record.x), floatValue(record.y))));
    // The marker stays transparent and has no parent yet; postGenerated adds it and fades it in.
    entry.pin->setAlpha(0);

    entry.bubble = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, buttonWith_ - 10, buttonHeigth_ + 15));
    entry.bubble->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 0.2));
    // Never drawn: the drop test reads only its frame and centre.
    entry.bubble->setHidden(true);
    entry.bubble->setTag(kDragDropTargetTag);
    // Must follow the setting of the marker's centre above.
    placeTarget(entry);
    return entry;
}

// Puts the prepared question on the screen: mirrors the markers if needed, adds markers and
// targets, then slides the panel in and makes the bubbles draggable. Without a main screen nothing
// happens and isPinsReady_ stays false.
void MultiPinQuiz::postGenerated()
{
    auto main = mainScreen();
    if (!main)
        return;
    if (main->isInverse()) {
        // Markers live in the picture, so they mirror about the picture's
        // width (387 on the tall screen), not the screen's.
        for (auto& entry : pins_) {
            CGPoint c = entry.pin->center();
            // With a picture width of 387 a marker at x = 100 moves to 291. Its target is then
            // placed from the new centre.
            entry.pin->setCenter(CGPointMake(screenGeometry.viewWidth - c.x + 4, c.y));
            placeTarget(entry);
        }
    }
    auto picture = main->mainView();
    auto detail = main->rightDetailView();
    // The copied entries share their views, so the block does not depend on pins_ staying
    // unchanged.
    auto entries = pins_;
    auto weak = weakSelf<MultiPinQuiz>();
    UIView::animateWithDuration(0.3,
        [entries, picture, detail] {
            for (auto& entry : entries) {
                if (picture)
                    picture->addSubview(entry.pin);
                entry.pin->setAlpha(1);
                if (detail)
                    detail->addSubview(entry.bubble);
            }
        },
        [weak](bool) {
            auto quiz = weak.lock();
            if (!quiz)
                return;
            UIView::animateWithDuration(0.3, [quiz] { quiz->slidePanelTo(0, 160); });
        });
    for (auto& bubble : buttons_)
        bubble->setReady();
    isPinsReady_ = true;
}

// Clears one question's views and lists but leaves the queue alone, so generateButtons can call it
// before building the next question.
void MultiPinQuiz::removeAllGenerated()
{
    for (auto& bubble : buttons_)
        bubble->removeFromSuperview();
    buttons_.clear();
    for (auto& entry : pins_) {
        entry.pin->removeFromSuperview();
        // Right bubbles are in both lists, and the entry holds its own reference, so both must be
        // cleared to release them.
        entry.button->removeFromSuperview();
        entry.bubble->removeFromSuperview();
    }
    pins_.clear();
    actualButton_.reset();
    isPinsReady_ = false;
}
