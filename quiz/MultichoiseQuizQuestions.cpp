// Where the multiple-choice questions come from: the pool built once from the
// set-up page's choices, the draw of each question and its five wrong titles.

#include "quiz/MultichoiseQuizView.h"

#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/Area.h"
#include "content/XMLNode.h"
#include "kit/utils/RandomSource.h"
#include "pins/Pins.h"
#include "platform/foundation/NSBundle.h"
#include "platform/uikit/UIAlertView.h"
#include "quiz/QuizView.h"

#include <algorithm>

namespace {

// A pin this close to an edge would put the marker off the picture.
constexpr double kMarkerReach = 38;
// The status bar's height above the picture.
constexpr double kTopInset = 20;

bool contains(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// A missing attribute reads as an empty string, so it can't be told apart from one that is present
// but empty.
std::string attribute(const XMLNode& node, std::string_view name) { return node.stringForKey(name).value_or(""); }

// A null part and a part without a header both give an empty string, which callers can compare
// without checking first.
std::string headerOf(const std::shared_ptr<XMLNode>& part) { return part ? part->header().value_or("") : std::string(); }

// A uniform draw below n from one 32-bit number, as each draw of the quiz is made.
size_t drawBelow(size_t n) { return n ? static_cast<size_t>(randomGenerator()() % n) : 0; }

// The first UTF-16 unit of a title: the first character when it lies in the
// basic plane, else its high surrogate.
char16_t firstUnit(const std::string& text)
{
    // The 0 for an empty title equals no real letter, so empty titles match one another only.
    if (text.empty())
        return 0;
    // The bytes are read as unsigned, since a signed char would make every byte from 0x80 up
    // negative and break the range tests below.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    char32_t c = s[0];
    // The lead byte tells how many bytes follow, and the mask strips its length bits. For D0 9F
    // one byte follows: 0xD0 & 0x1F is 0x10, then (0x10 << 6) | 0x1F gives 0x41F.
    size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
    // The size test ends the loop at the end of a sequence that was cut short, so nothing is read
    // past the text.
    for (size_t i = 1; i <= extra && i < text.size(); ++i)
        c = (c << 6) | (s[i] & 0x3F);
    // U+1F600, for example, leaves 0xF600 after the subtraction; shifted right by ten that is
    // 0x3D, so the result is 0xD83D.
    if (c >= 0x10000)
        return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    return static_cast<char16_t>(c);
}

bool hasTitle(const std::vector<QuizQuestion>& list, const std::string& title)
{
    return std::any_of(list.begin(), list.end(), [&](const QuizQuestion& q) { return q.title == title; });
}

}

// Goes down one level at a time, taking the first child of "parts", until a part has none. The
// list comes in by value, so the caller's own stays as it was; a null part returns it unchanged.
std::vector<std::shared_ptr<XMLNode>> MultichoiseQuizView::createNestedChainForPart(const std::shared_ptr<XMLNode>& part,
    std::vector<std::shared_ptr<XMLNode>> insertTo)
{
    auto next = part;
    while (next) {
        insertTo.push_back(next);
        auto parts = next->findChild("parts");
        next = parts ? parts->firstChild() : nullptr;
    }
    return insertTo;
}

// Gathers questions by title in allQuestionsDictionary_, then moves the pool to allQuestions_. On
// false the alert has already been shown, and the caller has only to give the panel up.
bool MultichoiseQuizView::generateQuestionsQueue()
{
    auto manager = MainManager::center();
    std::map<std::string, std::string> info;
    if (!manager->systems().empty()) {
        // Only the last system's infopoints are read. The map leads from an infopoint's id to its
        // title and holds just the pins that were picked, so getAllQuestions can resolve a point's
        // "infoid" with one lookup.
        if (auto points = manager->systems().back()->infopoints()) {
            for (auto& inode : points->children()) {
                auto title = attribute(*inode, "title");
                if (contains(fields_.pins, title))
                    info[attribute(*inode, "id")] = title;
            }
        }
    }
    if (manager->hasArea()) {
        // A chosen level brings its coloured layer with it.
        const auto chosen = fields_.flags;
        // The loop runs over a copy because push_back on fields_.flags could reallocate the vector
        // being walked. It also keeps the layers added here from being looked up in their turn.
        for (auto& name : chosen) {
            auto part = manager->getPartWithName(name, nullptr);
            if (auto colored = part ? Store::coloredLayerPartForPart(part) : nullptr)
                fields_.flags.push_back(headerOf(colored));
        }
    }
    for (auto& [key, value] : fields_.areas) {
        if (manager->hasArea()) {
            std::shared_ptr<Area> area;
            for (auto& candidate : manager->areas()) {
                // There is no break, so of several areas with the same name the last one is used.
                if (candidate->name() == key)
                    area = candidate;
            }
            if (!area || !area->rootNode())
                continue;
            auto skeleton = area->rootNode()->findChild("skeleton");
            // With areas, a part of the chain counts when its header is among the flags, coloured
            // layers added above included.
            for (auto& part : createNestedChainForPart(skeleton ? skeleton->findChild("part") : nullptr)) {
                if (contains(fields_.flags, headerOf(part)))
                    getAllQuestions(part, info);
            }
        } else if (value.part) {
            // Without areas the part stored under the key is taken directly, and the flags play no
            // role.
            getAllQuestions(value.part, info);
        }
    }
    allQuestions_.clear();
    for (auto& entry : allQuestionsDictionary_)
        allQuestions_.push_back(entry.second);
    // Emptied so that a later build can't find titles left over from this one.
    allQuestionsDictionary_.clear();
    // Exactly kQuestionsPerGame is enough, because drawQuestion uses up one entry per question.
    if (allQuestions_.size() >= static_cast<size_t>(kQuestionsPerGame))
        return true;
    showAlertTooFewQuestions();
    return false;
}

void MultichoiseQuizView::showAlertTooFewQuestions()
{
    // The set-up page answers it as it answers its own refusals: quiz mode
    // ends and the page stays open. This panel is gone by then.
    auto alert = alloc<UIAlertView>();
    std::shared_ptr<UIAlertViewDelegate> host = delegate();
    alert->initWithTitle(NSLocalizedString("Quiz"), NSLocalizedString("There are not enough pins in app. Quiz can't be started."), host,
        NSLocalizedString("OK"));
    alert->setTag(QuizView::kSetupAlertTag);
    alert->show();
}

// Adds the part's pins to the pool, keeping one question per title. When a title turns up again,
// the rules at the end of the loop decide whether the old question stays or gives way.
void MultichoiseQuizView::getAllQuestions(const std::shared_ptr<XMLNode>& part, const std::map<std::string, std::string>& info)
{
    auto views = part ? part->findChild("views") : nullptr;
    if (!views)
        return;
    const auto header = headerOf(part);
    for (auto& view : views->children()) {
        auto points = view->findChild("points");
        if (!points || points->children().empty())
            continue;
        for (auto& point : points->children()) {
            auto found = info.find(attribute(*point, "infoid"));
            if (found == info.end() || !contains(fields_.pins, found->second))
                continue;
            const auto& title = found->second;
            // The limits apply to the pin's centre on screen, not to the raw x and y of the node.
            // With a reach of 38 and an inset of 20, a centre at y = 57 is dropped and one at y =
            // 58 passes the top limit.
            const CGPoint c = Pins::centerForPinWithCenter(CGPointMake(point->getX(), point->getY()));
            // The width of the screen in use: the tall screen is wider than 320.
            if (c.x + kMarkerReach > screenGeometry.viewWidth || c.x - kMarkerReach < 0 || c.y - kMarkerReach < kTopInset
                || c.y + kMarkerReach > screenGeometry.viewHeight)
                continue;
            QuizQuestion question { part, attribute(*view, "header"), point, title, attribute(*point, "x"), attribute(*point, "y") };
            auto old = std::find_if(allQuestionsDictionary_.begin(), allQuestionsDictionary_.end(), [&](auto& e) { return e.first == title; });
            if (old == allQuestionsDictionary_.end()) {
                allQuestionsDictionary_.emplace_back(title, std::move(question));
                continue;
            }
            const auto& kept = old->second;
            // Within one list of points the first pin with a title stays.
            if (kept.point && kept.point->parent() == points)
                continue;
            // Another view of the same part doesn't replace the question either.
            if (headerOf(kept.part) == header)
                continue;
            // A lower level loses to the kept one; an equal or higher level takes its place.
            if (Store::levelOfLayerPart(part) < Store::levelOfLayerPart(kept.part))
                continue;
            old->second = std::move(question);
        }
    }
}

// Moves one random question from the pool to passedQuestionAnswers_ and makes it current, so it
// can't be drawn twice. An empty pool leaves the current question as it was.
void MultichoiseQuizView::drawQuestion()
{
    const size_t i = static_cast<uint16_t>(drawBelow(allQuestions_.size()));
    if (i >= allQuestions_.size())
        return;
    currentQuestion_ = std::make_unique<QuizQuestion>(allQuestions_[i]);
    // Both copies are made before the erase, which would leave the index pointing at another
    // question.
    passedQuestionAnswers_.push_back(allQuestions_[i]);
    allQuestions_.erase(allQuestions_.begin() + static_cast<std::ptrdiff_t>(i));
}

// Collects wrong titles in falling order of likeness: same view and same first letter, then same
// view, then other views, then questions already asked. It relies on drawQuestion having taken the
// current question out of the pool. Pool titles are unique, so the first two steps need no check
// for repeats.
std::vector<QuizQuestion> MultichoiseQuizView::getQuestionsArray()
{
    nextQuestionAnswers_.clear();
    std::vector<QuizQuestion> candidates;
    if (!currentQuestion_)
        return candidates;
    const auto& T = currentQuestion_->title;
    const auto initial = firstUnit(T);
    std::vector<QuizQuestion> sameView;
    std::vector<QuizQuestion> otherViews;
    for (auto& q : allQuestions_)
        (q.view == currentQuestion_->view ? sameView : otherViews).push_back(q);

    std::vector<QuizQuestion> sameViewLeft;
    for (auto& q : sameView)
        (firstUnit(q.title) == initial ? candidates : sameViewLeft).push_back(q);

    if (candidates.size() < 5) {
        // Fills up to six, one more than the five aimed at, so the rows still vary. With two
        // matches it draws four more, or as many as the view has left.
        size_t wanted = std::min(6 - candidates.size(), sameViewLeft.size());
        for (size_t k = 0; k < wanted; ++k) {
            size_t at = drawBelow(sameViewLeft.size());
            candidates.push_back(sameViewLeft[at]);
            sameViewLeft.erase(sameViewLeft.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    if (candidates.size() <= 4) {
        // Takes the first unused title in pool order, not a random one. When none is left the
        // passes simply run out, so the limit of 10000 is what ends the loop.
        for (int pass = 0; candidates.size() < 5 && pass < 10000; ++pass) {
            auto next = std::find_if(otherViews.begin(), otherViews.end(), [&](const QuizQuestion& q) { return !hasTitle(candidates, q.title); });
            if (next == otherViews.end())
                continue;
            candidates.push_back(*next);
            otherViews.erase(next);
        }
    }
    if (candidates.size() <= 4) {
        // The current question is already in passedQuestionAnswers_, so it has to be left out here
        // or the right title would appear twice.
        std::vector<QuizQuestion> asked;
        for (auto& q : passedQuestionAnswers_) {
            if (q.title != T)
                asked.push_back(q);
        }
        // The iterator moves on only when nothing is erased, since erase returns the next element
        // itself.
        for (auto it = asked.begin(); it != asked.end() && candidates.size() < 6;) {
            if (firstUnit(it->title) == initial && !hasTitle(candidates, it->title)) {
                candidates.push_back(*it);
                it = asked.erase(it);
            } else {
                ++it;
            }
        }
        // The last resort ignores the first letter and takes the latest asked question first.
        while (candidates.size() <= 4 && !asked.empty()) {
            candidates.push_back(asked.back());
            asked.pop_back();
        }
    }
    // The list can still hold fewer than five when the pool is small; fillRows copes with that.
    return candidates;
}
