#pragma once

#include "platform/uikit/UIView.h"

#include <memory>

class CNQuickNavigation;

// The navigation panel; the main screen reaches its quick-navigation tab.
class MasterLeftView : public UIView {
public:
    const std::shared_ptr<CNQuickNavigation>& quickNavigationView() const { return m_quickNavigationView; }
    void setQuickNavigationView(std::shared_ptr<CNQuickNavigation> view) { m_quickNavigationView = std::move(view); }

private:
    std::shared_ptr<CNQuickNavigation> m_quickNavigationView;
};
