/*
 * Keeps track of the view on screen and works out the turns that lead to another one. A request
 * comes in as a swipe, an index or a name, is traced to one of the four main views, and ends in a
 * rotation started on the main controller. When one turn is not enough, the later targets wait in
 * the need fields. The selected view follows the turntable, while the exact view may also be a
 * derived view or a section. Which views exist is read from the part being shown, so answers can
 * change with the part.
 */
#include "content/Logic.h"

#include "content/GlobalIndex.h"
#include "content/MainControllerLink.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/Synchronized.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

#include <cmath>
#include <set>

int16_t globalIndex = 0;

namespace {

bool contains(const std::string& text, const std::string& word)
{
    return text.find(word) != std::string::npos;
}

std::string firstThree(const std::string& text)
{
    // A shorter text comes back whole.
    return text.substr(0, 3);
}

bool readsAsNonZero(const std::optional<std::string>& text)
{
    return text && intValue(*text) != 0;
}

bool readsAsMinusOne(const std::optional<std::string>& text)
{
    return text && intValue(*text) == -1;
}

// The header of a switched-on view that belongs to the main view whose name
// starts with `prefix`: by its own header, or by its parent's where it has one.
std::optional<std::string> headerOfViewBelongingTo(const XMLNode& view, const std::string& prefix)
{
    if (view.key() != "view" || !readsAsNonZero(view.stringForKey("on")))
        return std::nullopt;
    auto header = view.header();
    if (!header)
        return std::nullopt;
    auto parent = view.getParentHeader();
    bool parentMatches = parent && !readsAsMinusOne(parent) && firstThree(*parent) == prefix;
    // One match is enough: a header "Top Trans" whose parent is "Lateral" belongs to "Lat", though
    // its own first letters differ.
    if (firstThree(*header) != prefix && !parentMatches)
        return std::nullopt;
    return header;
}

// Swipes are measured in the main controller's root view.
UIView* rootViewOf(MainControllerLink* link)
{
    // The cast gives null for a null link and for a link that is not a view controller.
    auto* controller = dynamic_cast<UIViewController*>(link);
    return controller ? controller->view().get() : nullptr;
}

std::shared_ptr<Logic>& sharedCenter()
{
    // Never destroyed: nothing of the model runs during the program's exit.
    static auto* center = new std::shared_ptr<Logic>();
    return *center;
}

}

std::shared_ptr<Logic> Logic::center()
{
    // The same lock guards resetCenter(), so making and dropping the instance cannot overlap. A
    // caller that still holds the old pointer keeps that instance alive.
    Synchronized lock(typeid(Logic));
    auto& center = sharedCenter();
    if (!center)
        center = alloc_init<Logic>();
    return center;
}

void Logic::resetCenter()
{
    Synchronized lock(typeid(Logic));
    sharedCenter().reset();
}

void Logic::init()
{
    // The positions carry meaning and must not be shuffled: 0 to 3 are the main views, 4 to 7
    // superior, 8 to 11 inferior and 12 to 19 sections. Medial comes before Posterior among the
    // main views but after it among the derived ones, which is why the index tables in this class
    // look uneven.
    m_staticViews = {
        "Anterior", "Lateral", "Medial", "Posterior",
        "Ant. Superior", "Lat. Superior", "Pos. Superior", "Med. Superior",
        "Ant. Inferior", "Lat. Inferior", "Pos. Inferior", "Med. Inferior",
        "Ant. Cross Section (Left)", "Ant. Trans Section (Bottom)",
        "Lat. Cross Section (Left)", "Lat. Trans Section (Bottom)",
        "Pos. Cross Section (Left)", "Pos. Trans Section (Bottom)",
        "Med. Cross Section (Left)", "Med. Trans Section (Bottom)",
        "Anterior Skin", "Anterior Xray",
    };
    m_transSectionPattern = { "Trans" };
    m_crossSectionPattern = { "Cross", "Saggital", "Sagittal", "Coronal" };
    // Indexed by the section position: 0 is "Top", 1 is "Bottom".
    m_positionSectionPattern = { "Top", "Bottom" };
    m_needIndexView = -1;
    m_needIndexViewLast = -1;
    m_needNameViewLast.reset();
    m_sectionPosition = -1;
    m_selectedView = m_staticViews[0];
    m_selectedExactView = m_staticViews[0];
}

void Logic::removeNeeds()
{
    m_needIndexView = -1;
    m_needIndexViewLast = -1;
    m_needNameViewLast.reset();
}

int32_t Logic::getPreIndex() const
{
    return m_previousView ? indexOfView(*m_previousView) : -1;
}

int16_t Logic::indexOfView(const std::string& name) const
{
    for (size_t i = 0; i < m_staticViews.size(); ++i) {
        if (m_staticViews[i] == name)
            return static_cast<int16_t>(i);
    }
    return -1;
}

int32_t Logic::getMainView(int32_t index)
{
    // Main view of each derived view of the fixed list, from index 4 on.
    static constexpr int32_t mainOfDerived[16] = { 0, 1, 3, 2, 0, 1, 3, 2, 0, 0, 1, 1, 3, 3, 2, 2 };
    if (index < 4 || index > 19)
        return -1;
    // Index 6, "Pos. Superior", reads entry 2 and gives 3, Posterior. The last two names of the
    // list, 20 and 21, were turned away above and have no main view here.
    return mainOfDerived[index - 4];
}

std::optional<std::string> Logic::getMainViewName()
{
    int32_t index = getMajorViewIndex();
    if (index < 0 || index >= static_cast<int32_t>(m_staticViews.size()))
        return std::nullopt;
    return m_staticViews[index];
}

bool Logic::isMajor(const std::string& name) const
{
    int16_t index = indexOfView(name);
    return index >= 0 && index <= 3;
}

bool Logic::isSuperiorHeder(const std::string& name)
{
    return contains(name, "Superior");
}

bool Logic::isInferiorHeder(const std::string& name)
{
    return contains(name, "Inferior");
}

bool Logic::isTransSection(const std::string& name) const
{
    for (auto& word : m_transSectionPattern) {
        if (contains(name, word))
            return true;
    }
    return false;
}

bool Logic::isCrossSection(const std::string& name) const
{
    for (auto& word : m_crossSectionPattern) {
        if (contains(name, word))
            return true;
    }
    return false;
}

bool Logic::isTransSectionBottomOrTop(const std::string& name) const
{
    // The trans sections of the fixed list also contain "Bottom", so they are ruled out before the
    // words are searched.
    if (indexOfView(name) >= 0)
        return false;
    return contains(name, "Top") || contains(name, "Bottom");
}

// Works on the first three letters, case included, so "Posterior" and "Pos. Inferior" both give 3.
int32_t Logic::mainViewIndexOfPrefix(const std::string& name)
{
    std::string prefix = firstThree(name);
    if (prefix == "Ant")
        return 0;
    if (prefix == "Lat")
        return 1;
    if (prefix == "Med")
        return 2;
    if (prefix == "Pos")
        return 3;
    return -1;
}

int32_t Logic::getMajorViewIndexOfView(const std::string& name)
{
    // A derived view names its main view in "v"; a name outside the part falls
    // back to the previous view. The chain may loop or end without reaching a
    // main view, so every name is visited at most once.
    std::set<std::string> visited;
    std::optional<std::string> current = name;
    // A name seen before makes the insertion fail, which ends the loop and gives -1.
    while (current && visited.insert(*current).second) {
        int32_t index = mainViewIndexOfPrefix(*current);
        if (index >= 0)
            return index;
        auto view = viewOfShownPart(*current);
        if (view) {
            auto parent = view->getParentHeader();
            if (!parent)
                return -1;
            // The parent may be written with plus signs, which are removed before it is looked up:
            // "+Lateral" becomes "Lateral" and gives 1 on the next round.
            std::string stripped;
            for (char c : *parent) {
                if (c != '+')
                    stripped.push_back(c);
            }
            current = stripped;
        } else {
            current = m_previousView;
        }
    }
    return -1;
}

// The reverse of mainViewIndexOfPrefix(), in the same order.
std::optional<std::string> Logic::cutMajorViewName(int32_t index)
{
    static const char* const prefixes[4] = { "Ant", "Lat", "Med", "Pos" };
    if (index < 0 || index > 3)
        return std::nullopt;
    return std::string(prefixes[index]);
}

std::shared_ptr<XMLNode> Logic::shownPart() const
{
    auto manager = MainManager::center();
    auto controller = Store::instance()->mainViewController();
    // The controller's flag alone is not enough: without a coloured part the current one is used,
    // and that may be null, which the look-ups below allow for.
    if (controller && controller->mainViewIsColored() && manager->coloredPart())
        return manager->coloredPart();
    return manager->currentPart();
}

std::shared_ptr<XMLNode> Logic::viewsOfShownPart() const
{
    auto part = shownPart();
    return part ? part->findChild("views") : nullptr;
}

std::shared_ptr<XMLNode> Logic::viewOfShownPart(const std::string& name) const
{
    auto views = viewsOfShownPart();
    return views ? views->findChild("view", name, "header") : nullptr;
}

bool Logic::isViewAvailable(const std::string& name) const
{
    auto view = viewOfShownPart(name);
    return view && readsAsNonZero(view->stringForKey("on"));
}

std::optional<std::string> Logic::infSupViewHeaderForCurrentView(bool inferior)
{
    // There is a prefix only while the exact view is one of the four main views. From any other
    // view the search ends here.
    auto prefix = cutMajorViewName(indexOfCurrectExactView());
    if (!prefix)
        return std::nullopt;
    auto views = viewsOfShownPart();
    if (!views)
        return std::nullopt;
    for (auto& view : views->children()) {
        if (view->key() != "view" || !readsAsNonZero(view->stringForKey("on")))
            continue;
        auto header = view->header();
        auto parent = view->getParentHeader();
        // The parent decides where the view belongs, and its own header counts only when the
        // parent reads as -1. A view with no parent entry at all is skipped, which is stricter
        // than headerOfViewBelongingTo().
        std::optional<std::string> key = parent;
        if (readsAsMinusOne(parent))
            key = header;
        if (!key || !header || firstThree(*key) != *prefix)
            continue;
        if (contains(*header, inferior ? "Inferior" : "Superior"))
            return header;
    }
    return std::nullopt;
}

std::optional<std::string> Logic::firstCrossSectionName()
{
    std::string prefix = firstThree(m_selectedExactView);
    auto views = viewsOfShownPart();
    if (!views)
        return std::nullopt;
    for (auto& view : views->children()) {
        auto header = headerOfViewBelongingTo(*view, prefix);
        if (header && isCrossSection(*header))
            return header;
    }
    return std::nullopt;
}

std::optional<std::string> Logic::firstTransSectionName()
{
    std::string prefix = firstThree(m_selectedExactView);
    auto views = viewsOfShownPart();
    if (!views)
        return std::nullopt;

    std::optional<std::string> positionWord;
    if (m_sectionPosition == -1) {
        // The list's own trans section of the current main view, offered even
        // when the part switches it off.
        static constexpr int32_t transOfMain[4] = { 13, 15, 19, 17 };
        int32_t main = getMajorViewIndex();
        // With no main view resolved, the anterior section at 13 is tried. Otherwise the table
        // follows the main order, so Medial (2) gives 19 and Posterior (3) gives 17.
        int32_t index = (main >= 0 && main <= 3) ? transOfMain[main] : 13;
        const std::string& name = m_staticViews[index];
        // If the part lacks that view, the search goes on below with no position word, and the
        // first trans section that is switched on and belongs here is taken.
        if (views->findChild("view", name, "header"))
            return name;
    } else if (m_sectionPosition == 0 || m_sectionPosition == 1) {
        positionWord = m_positionSectionPattern[m_sectionPosition];
    }

    for (auto& view : views->children()) {
        auto header = headerOfViewBelongingTo(*view, prefix);
        if (!header || !isTransSection(*header))
            continue;
        if (!positionWord)
            return header;
        // The trans names of the fixed list all end in "(Bottom)". They are passed over so that
        // the bottom position finds the part's own section.
        if (m_sectionPosition == 1 && indexOfView(*header) >= 0)
            continue;
        if (contains(*header, *positionWord))
            return header;
    }
    return std::nullopt;
}

// Plans a way to a view and starts its first turn. Targets that this turn does not reach stay in
// the need fields.
void Logic::goToView(int32_t index)
{
    // A target outside the list (an unresolved main view, -1) has no way;
    // pending targets would leave the screen busy for good.
    if (index < 0 || index >= static_cast<int32_t>(m_staticViews.size())) {
        removeNeeds();
        return;
    }
    auto controller = Store::instance()->mainViewController();
    int32_t current = indexOfCurrectExactView();
    int32_t target = index;

    bool planned = false;
    // Asking for the view already shown means going back: a main view is planned again unless the
    // controller is in it, and a derived view is swapped for the previous view.
    if (current == target) {
        if (target < 4) {
            if (controller && controller->inMainView())
                return;
            m_needIndexView = target;
            planned = true;
        } else {
            target = getPreIndex();
        }
    }
    if (!planned) {
        if (target >= 0 && target < 4) {
            m_needIndexView = target;
        } else if (target >= 4) {
            int32_t main = getMainView(target);
            // A derived view under another main view takes two stages. From Anterior to index 5,
            // "Lat. Superior", the main view is 1, so 5 waits as the last target, 1 becomes the
            // next one, and the first turn goes to "Lateral". Index 4 shares the main view and is
            // reached directly.
            if (main != getIndex()) {
                m_needIndexViewLast = target;
                target = main;
                m_needIndexView = main;
            }
        }
    }

    std::optional<std::string> first;
    // A derived view, or one outside the list, is left through the previous view, whatever the
    // target.
    if (current < 0 || current >= 4) {
        // Anterior and Posterior face each other, as do Lateral and Medial, so the way leads over
        // a neighbour on the side the turntable already leans to. From Anterior at step 5 it
        // passes Lateral, at step 30 Medial.
        first = m_previousView;
    } else if (current == 0 && target == 3) {
        first = globalIndex > 8 ? "Medial" : "Lateral";
    } else if (current == 1 && target == 2) {
        first = globalIndex < 10 ? "Anterior" : "Posterior";
    } else if (current == 2 && target == 1) {
        first = globalIndex < 27 ? "Posterior" : "Anterior";
    } else if (current == 3 && target == 0) {
        first = globalIndex < 19 ? "Lateral" : "Medial";
    } else if (target >= 0 && target < static_cast<int32_t>(m_staticViews.size())) {
        first = m_staticViews[target];
    }
    if (!first) {
        // No first turn starts, so nothing would ever reach the pending targets.
        removeNeeds();
        return;
    }
    if (controller)
        controller->makeRotateAnimationFrom(m_selectedView, *first);
}

void Logic::goToViewByName(const std::string& name)
{
    int32_t target = getMajorViewIndexOfView(name);
    int32_t current = getMajorViewIndex();
    // The view is already shown, so its main view becomes the target.
    if (name == m_selectedExactView) {
        goToView(target);
        return;
    }
    // Under the same main view one turn is enough, provided the name is in the fixed list or the
    // turn starts from a main view.
    if (indexOfView(name) >= 0 || isMajor()) {
        if (target == current) {
            if (auto controller = Store::instance()->mainViewController())
                controller->makeRotateAnimationFrom(m_selectedExactView, name);
            return;
        }
    }
    // Set before the call, because goToView() clears all the needs when the main view is
    // unresolved. Set afterwards, the name would stay pending with no turn under way.
    m_needNameViewLast = name;
    goToView(target);
}

// Maps a turntable step to the main view of its quarter, nine steps each: step 20 selects
// Posterior, step 27 Medial. Only the selected view changes, and only while it is a main view, so
// a derived view is not lost when the step changes.
void Logic::updateCurrentView(int32_t step)
{
    int32_t index = getIndex();
    if (index < 0 || index > 3)
        return;
    if (step > 35)
        return;
    if (step <= 8)
        m_selectedView = m_staticViews[0];
    else if (step <= 17)
        m_selectedView = m_staticViews[1];
    else if (step <= 26)
        m_selectedView = m_staticViews[3];
    else
        m_selectedView = m_staticViews[2];
}

void Logic::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    // Kept for the whole gesture, so that a swipe begun with two fingers still counts as one after
    // a finger is lifted.
    m_startCountTouches = static_cast<int32_t>(touches.count());
    auto controller = Store::instance()->mainViewController();
    if (auto* touch = touches.anyObject())
        m_touchBegan = touch->locationInView(rootViewOf(controller.get()));
}

void Logic::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    auto controller = Store::instance()->mainViewController();
    if (!controller || touches.isEmpty())
        return;
    if (controller->isTouchesOff() || m_changeZoom)
        return;

    auto count = static_cast<int32_t>(touches.count());
    CGPoint point = touches.lastObject()->locationInView(rootViewOf(controller.get()));
    double dx = point.x - m_touchBegan.x;
    double dy = point.y - m_touchBegan.y;
    bool sectionSwipe = controller->isSwipeOn();
    bool onMainView = isMajor();

    std::optional<std::string> target;
    // Tested first, so with section swipes on, a slanted drag past both limits counts as sideways.
    if ((dx < -100 || dx > 100) && sectionSwipe) {
        target = firstTransSectionName();
    } else if (dy < -120) {
        if (onMainView) {
            if (count == 2 || m_startCountTouches == 2)
                return;
            target = inferiorViewHeaderForCurrentView();
        } else if (contains(m_selectedExactView, "Superior")) {
            target = m_previousView;
        }
    } else if (dy > 120) {
        if (onMainView)
            target = sectionSwipe ? firstCrossSectionName() : superiorViewHeaderForCurrentView();
        else if (contains(m_selectedExactView, "Inferior"))
            target = m_previousView;
    }

    // Names found above may be switched off in the part, such as the list's own trans section or
    // the previous view, so the target is checked again here.
    if (target && isViewAvailable(*target)) {
        controller->cancelScalpe();
        // The distance is counted afresh from here, so the same drag must cover the full length
        // again before it changes the view once more.
        m_touchBegan = point;
        bool switchedOff = false;
        if (!controller->isLoadingMerdgeLayers()) {
            controller->setTouchesOFF(true);
            switchedOff = true;
        }
        int32_t a = indexOfView(*target);
        int32_t b = getIndex();
        // From a section to another derived view, the way leads back to the section's main view
        // first.
        if (b >= 12 && a >= 4) {
            goToView(getMainView(b));
        } else if (a < 0 || a >= 4 || b < 0 || b >= 4) {
            controller->makeRotateAnimationFrom(m_selectedExactView, *target);
        } else if (switchedOff) {
            // No turn starts between two main views: give the picture its
            // touches back, or it would stay frozen.
            controller->setTouchesOFF(false);
        }
        return;
    }

    if (sectionSwipe)
        return;
    // With section swipes off, a section is left by a drag of more than 100 to the left or
    // upwards. The previous view is taken without asking whether it is switched on.
    if ((isCrossSection() || isTransSection()) && (dx < -100 || dy < -100) && m_previousView) {
        controller->makeRotateAnimationFrom(m_selectedExactView, *m_previousView);
        m_touchBegan = point;
    }
}

float Logic::getDistanceBeetwenX(CGPoint a, CGPoint b)
{
    return std::fabs(static_cast<float>(a.x - b.x));
}

float Logic::getDistanceBeetwenY(CGPoint a, CGPoint b)
{
    return std::fabs(static_cast<float>(a.y - b.y));
}

double Logic::distanceBetweenTwoPoints(CGPoint a, CGPoint b)
{
    // The differences are narrowed to float before they are squared, and only the root is taken in
    // double. Points 3 apart in x and 4 in y give 5.
    float dx = static_cast<float>(a.x - b.x);
    float dy = static_cast<float>(a.y - b.y);
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}
