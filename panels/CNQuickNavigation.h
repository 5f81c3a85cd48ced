#pragma once

#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UIView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNQuickNavigationDelegate;
class CNViewButton;
class CUIImageViewSpec;
class UIActivityIndicatorView;
class UIPageControl;
class UIScrollView;
class XMLNode;

// The "Nav" tab of the navigation panel: a figure of the organ from the
// current main view, with a rectangle on the current part, and a grid of
// thumbnails of the views the current part can turn to. Choosing a thumbnail
// turns the organ there; the main screen tells the tab when a free spin
// starts and when a view change has ended.
class CNQuickNavigation
    : public UIView
    , public UIScrollViewDelegate {
public:
    static constexpr CGFloat kRowHeight = 110;
    // A press waiting for the spinner retries this often, this many times
    // at most, then gives up and hands the main view its touches back.
    static constexpr double kRetryInterval = 0.5;
    static constexpr int kMaxRetries = 20;

    void initWithFrame(CGRect frame) override;
    void removeFromSuperview() override;

    virtual void updateViewsButtons();
    void updateViewsButtonsFrames(int16_t count);
    void changePicture();
    void showQuickImage();
    void hideQuickImage();
    virtual void spinStart();
    virtual void spinStop();
    void selectViewWithName(const std::string& name);
    void selectViewOnQuickNavigation();

    void selectView(CNViewButton* button);
    void touchDownButton(CNViewButton* button);
    void cancelSelectView(CNViewButton* button);
    void cancelTouch(CNViewButton* button);
    void pageDidChange(UIPageControl* control);
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void enableInteractionOfMainView();

    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }

    const std::vector<std::shared_ptr<CNViewButton>>& viewsButtons() const { return m_viewsButtons; }
    // The filled buttons, in grid order.
    std::vector<std::shared_ptr<CNViewButton>> shownButtons() const;
    const std::shared_ptr<CNViewButton>& selectedButton() const { return m_selectedButton; }
    const std::shared_ptr<CUIImageViewSpec>& quickImage() const { return m_quickImage; }
    const std::shared_ptr<CUIImageViewSpec>& imgRect() const { return m_imgRect; }
    const std::shared_ptr<UIActivityIndicatorView>& activity() const { return m_activity; }
    const std::shared_ptr<UIScrollView>& viewsContainer() const { return m_viewsContainer; }
    const std::shared_ptr<UIPageControl>& viewsPagesControl() const { return m_viewsPagesControl; }
    const std::string& lastNameView() const { return m_lastNameView; }
    int32_t countSelectionView() const { return m_countSelectionView; }
    bool uDisabledFromHere() const { return m_uDisabledFromHere; }
    void setDelegate(const std::shared_ptr<CNQuickNavigationDelegate>& delegate) { m_delegate = delegate; }

private:
    std::shared_ptr<CNViewButton> makeButton();
    void showThumbnailsIn(CGRect visible, bool onlyEmpty);
    void retrySelectView(CNViewButton* button, int attempt);
    static long tagOfViewHeader(const std::string& header, long previous);
    std::string titleOfView(const XMLNode& view, const std::string& previous) const;

    std::array<std::string, 8> m_arrViews { "Anterior", "Lateral", "Medial", "Posterior", "Superior", "Inferior", "Trans Section", "Cross Section" };
    std::vector<std::shared_ptr<CNViewButton>> m_viewsButtons;
    std::shared_ptr<CUIImageViewSpec> m_quickImage;
    std::shared_ptr<CUIImageViewSpec> m_imgRect;
    std::shared_ptr<UIScrollView> m_viewsContainer;
    std::shared_ptr<UIPageControl> m_viewsPagesControl;
    std::shared_ptr<UIActivityIndicatorView> m_activity;
    std::string m_lastNameView;
    bool m_uDisabledFromHere { false };
    int32_t m_countSelectionView { 0 };
    std::string m_activeView;
    std::weak_ptr<XMLNode> m_activePart;
    bool m_isPageChanging { false };
    float m_verticalOffset { 0 };
    std::shared_ptr<CNViewButton> m_selectedButton;
    std::weak_ptr<CNQuickNavigationDelegate> m_delegate;
};
