/*
 * Builds and takes down the surroundings that the catalogue's screen tests share, and offers
 * helpers for pictures and alerts. The constructor points the main bundle at the demo data and
 * empties the cache before it makes a new store, then connects the delegate and the main screen.
 * The destructor undoes the process-wide parts, so that worlds can follow one another but should
 * not overlap.
 */
#include "ScreenWorld.h"

#include "CatalogueHome.h"

#include "app/AppDelegate_Pad.h"
#include "content/Store.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/ExternalURLOpener.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"
#include "support/TestPaths.h"

#include <filesystem>

ScreenWorld::ScreenWorld()
{
    NSBundle::setMainBundlePath(buildDirectory() + "/bundles/reduced/main");
    clearCatalogueCache();
    // An empty name yields the cache folder itself, which tests need in place before they write
    // files into it.
    std::filesystem::create_directories(catalogueCacheFile(""));
    Store::resetInstance();
    store_ = Store::instance();
    auto& settings = store_->globalSettingsData();
    settings["mail_to"] = "support@example.invalid";
    settings["mail_title"] = "Atlas feedback";
    settings["telephone_1"] = "+00 000 0001";
    settings["telephone_2"] = "+00 000 0002";
    // Product addresses on this host, or on a subdomain of it, open outside the application.
    settings["store_host"] = "store.example.invalid";
    store_->setIsAllowInternet(true);

    delegate_ = alloc_init<AppDelegate_Pad>();
    UIApplication::sharedApplication()->setDelegate(delegate_);
    main_ = alloc_init<PresentingMainScreen>();
    main_->view()->setFrame(host_.window().bounds());
    host_.window().addSubview(main_->view());
    // The store needs the main screen before a test shows anything, as that is the controller
    // which presents.
    store_->setMainViewController(main_);

    ExternalURLOpener::install();
    ExternalURLOpener::startRecording();
}

ScreenWorld::~ScreenWorld()
{
    ExternalURLOpener::stopRecording();
    UIAlertView::discardVisibleAlerts();
    // The next world then starts without this one's settings and catalogue.
    Store::resetInstance();
}

void ScreenWorld::snapshot(const std::string& name)
{
    std::string folder = buildDirectory() + "/catalogue-screens";
    std::filesystem::create_directories(folder);
    host_.writePNG(folder + "/" + name + ".png");
}

// Colour parts run from 0 to 1. The image has to be taken before the context is ended, because
// ending it removes the current context.
std::string pngOfColour(int width, int height, double red, double green, double blue)
{
    UIGraphicsBeginImageContext({ static_cast<CGFloat>(width), static_cast<CGFloat>(height) });
    auto context = UIGraphicsGetCurrentContext();
    CGContextSetRGBFillColor(context, red, green, blue, 1);
    CGContextFillRect(context, { { 0, 0 }, { static_cast<CGFloat>(width), static_cast<CGFloat>(height) } });
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto bytes = UIImagePNGRepresentation(image);
    // Built from a range, so zero bytes inside the PNG do not cut the string short.
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> visibleAlertMessages()
{
    std::vector<std::string> messages;
    for (const auto& alert : UIAlertView::visibleAlerts())
        messages.push_back(alert->message());
    return messages;
}
