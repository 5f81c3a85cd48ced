/*
 * Builds a fixed panel of labelled switches and later updates its rows by tag. init creates the
 * controls once; showSet finds the three that belong to a set through the view's tags and changes
 * their state, colour and text. The tags are thus the one link between the two methods, and the
 * cost labels have no text until showSet has run for their set.
 */
#include "app/SelectViewBeforeMerge.h"

#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISwitch.h"

#include <tuple>

namespace {

constexpr const char* kSetNames[4] = { "Superior views", "Inferior views", "Cross sections", "Trans sections" };
constexpr CGFloat kRowHeight = 30;
constexpr CGRect kPanelFrame { { 0, 0 }, { 220, 150 } };

}

std::shared_ptr<SelectViewBeforeMerge> SelectViewBeforeMerge::panelWithOwner(const std::shared_ptr<NSObject>& owner)
{
    // The view is built by init before the owner is set, so init cannot use m_owner. The reference
    // is weak: the panel does not keep its owner alive.
    auto panel = alloc_init<SelectViewBeforeMerge>();
    panel->m_owner = owner;
    return panel;
}

void SelectViewBeforeMerge::init()
{
    m_view = alloc_init<UIView>(&UIView::initWithFrame, kPanelFrame);
    for (int set = 1; set <= 4; ++set) {
        CGFloat y = (set - 1) * kRowHeight;
        auto toggle = alloc_init<UISwitch>(&UISwitch::initWithFrame, CGRect { { 0, y }, { 51, 31 } });
        toggle->setTag(set);
        // Scaling works about the centre, so the 51 by 31 switch shrinks to about 31 by 19 and
        // spans x 10 to 41, clear of the labels at 50 and inside its 30-point row.
        toggle->setTransform(CGAffineTransformMakeScale(0.6, 0.6));
        m_view->addSubview(toggle);
        auto name = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect { { 50, y }, { 170, 15 } });
        name->setTag(10 + set);
        name->setFont(UIFont::systemFontOfSize(13));
        name->setText(NSLocalizedString(kSetNames[set - 1]));
        name->setBackgroundColor(UIColor::clearColor());
        m_view->addSubview(name);
        auto cost = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect { { 50, y + 14 }, { 170, 14 } });
        cost->setTag(20 + set);
        cost->setFont(UIFont::systemFontOfSize(11));
        cost->setBackgroundColor(UIColor::clearColor());
        m_view->addSubview(cost);
    }
    // The main views are always prepared: their switch stands on and cannot
    // be moved, named like the others so it does not read as a set without a name.
    CGFloat y = 4 * kRowHeight;
    // The fifth row starts at 4 * 30 = 120 and so fills the panel down to its height of 150.
    auto main = alloc_init<UISwitch>(&UISwitch::initWithFrame, CGRect { { 0, y }, { 51, 31 } });
    main->setTag(-1);
    main->setTransform(CGAffineTransformMakeScale(0.6, 0.6));
    main->setOn(true);
    main->setEnabled(false);
    m_view->addSubview(main);
    for (auto [text, top, size] : { std::tuple { "Main views", y, 13.0 }, std::tuple { "(always loaded)", y + 14, 11.0 } }) {
        auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect { { 50, top }, { 170, size + 2 } });
        label->setFont(UIFont::systemFontOfSize(size));
        label->setText(NSLocalizedString(text));
        label->setTextColor(UIColor::whiteColor());
        label->setBackgroundColor(UIColor::clearColor());
        m_view->addSubview(label);
    }
}

void SelectViewBeforeMerge::showSet(int set, bool available, bool stored)
{
    auto* toggle = dynamic_cast<UISwitch*>(m_view->viewWithTag(set));
    auto* name = dynamic_cast<UILabel*>(m_view->viewWithTag(10 + set));
    auto* cost = dynamic_cast<UILabel*>(m_view->viewWithTag(20 + set));
    // A number outside 1 to 4 changes nothing: 5, for example, looks for tags 5, 15 and 25 and
    // finds none.
    if (!toggle || !name || !cost)
        return;
    auto colour = available ? UIColor::whiteColor() : UIColor::grayColor();
    // A stored choice shows as off while its set is unavailable.
    toggle->setOn(available && stored);
    toggle->setEnabled(available);
    name->setTextColor(colour);
    cost->setTextColor(colour);
    if (available)
        cost->setText(NSLocalizedString(set <= 2 ? "(Approx. +20 seconds)" : "(Approx. +25 seconds)"));
    else
        cost->setText(NSLocalizedString("- not available"));
}
