#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UIView.h"

#include <cstdint>
#include <memory>

class CNMap;
class CNQuickNavigation;
class UIAlertView;
class UIButton;

// What the parts map asks of the panel that hosts it.
class CNMapDelegate {
public:
    virtual ~CNMapDelegate() = default;
    // Whether scrolling to the current part's row is animated.
    virtual bool mapShouldAnimateSelection(CNMap* map) = 0;
};

// What the quick navigation asks of the panel that hosts it.
class CNQuickNavigationDelegate {
public:
    virtual ~CNQuickNavigationDelegate() = default;
    virtual double durationOfButtonAnimationInNav(NSObject* sender) = 0;
};

// The "Navigation" popover's panel: the "Nav" tab (quick navigation between
// the current part's views) and the "Map" tab (the parts map), switched by two
// segment buttons, and a close button. The open tab is remembered in Logic for
// the rest of the run.
class MasterLeftView
    : public UIView
    , public UIAlertViewDelegate
    , public CNQuickNavigationDelegate
    , public CNMapDelegate {
public:
    static constexpr int16_t kNavTag = 1;
    static constexpr int16_t kMapTag = 3;

    void loader();
    void contentDidChange(UIButton* sender);
    void enableButtons(bool enabled);
    void removeNotActive();
    void removeFromSuperview() override;
    void closePanel();

    double durationOfButtonAnimationInNav(NSObject* sender) override;
    bool mapShouldAnimateSelection(CNMap* map) override;
    void didDismissWithButtonIndex(UIAlertView* alertView, long buttonIndex) override;

    int16_t activeSegment() const { return activeSegment_; }
    int16_t lastActiveSegment() const { return lastActiveSegment_; }
    bool loaded() const { return loaded_; }
    std::shared_ptr<UIView> quickNavigationView() const { return quickNavigationView_.lock(); }
    void setQuickNavigationView(const std::shared_ptr<UIView>& view) { quickNavigationView_ = view; }
    std::shared_ptr<CNMap> mapView() const { return mapView_.lock(); }
    void setMapView(const std::shared_ptr<CNMap>& map) { mapView_ = map; }
    std::shared_ptr<UIButton> navButton() const { return navButton_.lock(); }
    std::shared_ptr<UIButton> mapButton() const { return mapButton_.lock(); }
    std::shared_ptr<UIButton> closeButton() const { return closeButton_.lock(); }
    const std::shared_ptr<UIAlertView>& quizPortraitAlert() const { return quizPortraitAlert_; }
    void setQuizPortraitAlert(std::shared_ptr<UIAlertView> alert) { quizPortraitAlert_ = std::move(alert); }

private:
    std::shared_ptr<UIButton> makeSegment(CGRect frame, const char* normal, const char* selected, const char* title, int16_t tag);
    void showMap(UIButton* sender);
    void showNav(UIButton* sender);

    int16_t activeSegment_ { 0 };
    int16_t lastActiveSegment_ { 0 };
    bool loaded_ { false };
    // The quick navigation is a later panel's; until it exists the "Nav" tab
    // is a plain view of the same frame.
    std::weak_ptr<UIView> quickNavigationView_;
    std::weak_ptr<CNMap> mapView_;
    std::weak_ptr<UIButton> navButton_;
    std::weak_ptr<UIButton> mapButton_;
    std::weak_ptr<UIButton> closeButton_;
    std::shared_ptr<UIAlertView> quizPortraitAlert_;
};
