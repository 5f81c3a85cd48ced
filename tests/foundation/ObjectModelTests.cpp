/*
 * Checks how objects are made by alloc_init, how weak references to them end, and how an Action
 * calls a member on its target. Small panel and delegate classes count or store the calls they
 * get, so a test can send something and read the effect. The target's lifetime runs through the
 * tests: neither a delegate reference nor an Action may prolong it, and both must cope with its
 * end.
 */
#include "platform/foundation/NSObject.h"

#include <gtest/gtest.h>

namespace {

class Panel : public NSObject {
public:
    // Returning false makes alloc_init give back null instead of a half-made panel; an empty title
    // is the way to cause it.
    bool initWithTitle(std::string title)
    {
        if (title.empty())
            return false;
        title_ = std::move(title);
        // This works because a shared pointer already owns the object when its init member runs; a
        // constructor could not do it. The member is weak, or the panel would own itself and never
        // be freed.
        selfDuringInit_ = self<Panel>();
        return true;
    }
    void init() override { plainInit_ = true; }

    void hide() { ++hides_; }
    void showPin(int pin) { shown_.push_back(pin); }

    std::string title_;
    std::weak_ptr<Panel> selfDuringInit_;
    bool plainInit_ { false };
    int hides_ { 0 };
    std::vector<int> shown_;
};

class TitledPanel : public Panel { };

// Not derived from NSObject, so the delegate test also covers a weak pointer to a second base of
// the object.
struct PanelDelegate {
    virtual ~PanelDelegate() = default;
    virtual void panelDidClose() { }
};

class Closer : public NSObject, public PanelDelegate {
public:
    void panelDidClose() override { ++closes_; }
    int closes_ { 0 };
};

TEST(ObjectModel, InitMemberSeesSharedFromThisAndNilOnFailure)
{
    auto panel = alloc_init<Panel>(&Panel::initWithTitle, std::string("Pins"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->title_, "Pins");
    EXPECT_EQ(panel->selfDuringInit_.lock(), panel);

    EXPECT_EQ(alloc_init<Panel>(&Panel::initWithTitle, std::string()), nullptr);
    EXPECT_TRUE(alloc_init<Panel>()->plainInit_);

    // An init member inherited from a base class initialises the subclass.
    auto titled = alloc_init<TitledPanel>(&Panel::initWithTitle, std::string("Notes"));
    ASSERT_TRUE(titled);
    EXPECT_TRUE(titled->isKindOfClass<Panel>());
    EXPECT_FALSE(alloc_init<NSObject>()->isKindOfClass<Panel>());
}

TEST(ObjectModel, WeakDelegateThatHasGoneIsSkipped)
{
    auto closer = alloc_init<Closer>();
    std::weak_ptr<PanelDelegate> delegate = closer;
    // The lock keeps the delegate alive during the call. Its scope ends with the if, so the reset
    // below drops the last reference.
    if (auto d = delegate.lock())
        d->panelDidClose();
    EXPECT_EQ(closer->closes_, 1);
    closer.reset();
    EXPECT_EQ(delegate.lock(), nullptr);
}

TEST(ObjectModel, ActionsHoldTheirTargetWeakly)
{
    auto panel = alloc_init<Panel>();
    Action hide(panel, &Panel::hide);
    Action show(panel, &Panel::showPin, 7);
    Action named(panel, "refresh", [](Panel& p) { p.showPin(99); });

    EXPECT_TRUE(hide.send());
    EXPECT_TRUE(show.send());
    EXPECT_TRUE(named.send());
    EXPECT_EQ(panel->hides_, 1);
    EXPECT_EQ(panel->shown_, (std::vector<int> { 7, 99 }));
    EXPECT_EQ(named.selector().name(), "refresh");

    std::weak_ptr<Panel> watch = panel;
    panel.reset();
    EXPECT_TRUE(watch.expired()) << "an action must not retain its target";
    // Sending to a target that has gone does nothing and returns false, as does sending an Action
    // made without one.
    EXPECT_FALSE(hide.send());
    EXPECT_FALSE(show.send());
    EXPECT_FALSE(Action().send());
}

TEST(ObjectModel, ActionsCompareBySelectorTargetAndArgument)
{
    auto panel = alloc_init<Panel>();
    auto other = alloc_init<Panel>();
    struct Case {
        const char* name;
        Action left, right;
        // withArgument says whether the arguments are compared too: 1 against 2 differs with it
        // and matches without. Actions made from lambdas go by their given name, so two separate
        // lambdas named "a" are equal.
        bool withArgument, equal;
    } cases[] = {
        { "same member, same argument", Action(panel, &Panel::showPin, 1), Action(panel, &Panel::showPin, 1), true, true },
        { "same member, other argument", Action(panel, &Panel::showPin, 1), Action(panel, &Panel::showPin, 2), true, false },
        { "argument ignored", Action(panel, &Panel::showPin, 1), Action(panel, &Panel::showPin, 2), false, true },
        { "other member", Action(panel, &Panel::hide), Action(panel, &Panel::showPin, 2), false, false },
        { "other target", Action(panel, &Panel::hide), Action(other, &Panel::hide), false, false },
        { "same name", Action(panel, "a", [](Panel&) { }), Action(panel, "a", [](Panel&) { }), false, true },
        { "other name", Action(panel, "a", [](Panel&) { }), Action(panel, "b", [](Panel&) { }), false, false },
    };
    for (auto& c : cases)
        EXPECT_EQ(c.left.matches(c.right, c.withArgument), c.equal) << c.name;
}

} // namespace
