#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>

class UIView;

// The panel inside the "Choose views to be loaded" question: one switch per
// extra set of views (tags 1 to 4), its name (tags 11 to 14) and its cost
// (tags 21 to 24), and the main views' switch (tag -1), on and disabled:
// they are always prepared.
class SelectViewBeforeMerge : public NSObject {
public:
    static std::shared_ptr<SelectViewBeforeMerge> panelWithOwner(const std::shared_ptr<NSObject>& owner);
    void init() override;

    const std::shared_ptr<UIView>& view() const { return m_view; }
    // Shows set 1..4 as available (its switch as stored) or not offered.
    void showSet(int set, bool available, bool stored);

private:
    std::shared_ptr<UIView> m_view;
    std::weak_ptr<NSObject> m_owner;
};
