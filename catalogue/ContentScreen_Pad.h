#pragma once

#include "platform/foundation/Value.h"
#include "platform/services/MFMailComposeViewControllerDelegate.h"
#include "platform/uikit/UIViewController.h"

#include <memory>
#include <string>

class ContentScreenView;
class MFMailComposeViewController;
class UIButton;

// The other-products screen: one tile per product of the catalogue, a tapped
// product opens its alert, its store page outside the application or its
// page in the in-app web view; the Contact panel writes mail to the support
// address. Made anew each time the info panel opens it.
//
// Product addresses come from the remote feed: only http and https ones are
// opened, and the store test compares the address's host, not its text.
class ContentScreen_Pad
    : public UIViewController
    , public MFMailComposeViewControllerDelegate {
public:
    // The content setting naming the store's host; a product there opens outside.
    static constexpr const char* storeHostSetting = "store_host";
    // The feed is outside input: tiles (and their icon downloads) are made
    // for this many products at most.
    static constexpr size_t maximumTiles = 100;

    void init() override;
    void loadView() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override;

    void setContent();
    // No catalogue could be fetched: the screen says so instead of waiting.
    void showCatalogueUnavailable();
    void selectItem(UIButton* sender);
    void contactAction();
    void doneAction();
    void sendEmail();
    void setWebViewFrames(int orientation);
    void remove3DAppsScreen();

    void mailComposeController(MFMailComposeViewController* controller, MFMailComposeResult didFinishWithResult, const NSError* error) override;

    const std::shared_ptr<ContentScreenView>& viewContent() const { return m_viewContent; }
    const std::shared_ptr<MFMailComposeViewController>& mailPicker() const { return m_mailPicker; }
    // Whether `url` names a page of the store (its host is the store's or below it).
    static bool isStorePage(const std::string& url);

private:
    void showAlert(const std::string& title, const std::string& message);

    Array m_selfApps;
    Array m_otherApps;
    std::shared_ptr<MFMailComposeViewController> m_mailPicker;
    std::shared_ptr<ContentScreenView> m_viewContent;
};
