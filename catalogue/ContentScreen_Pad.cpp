/*
 * Builds and drives the other-products screen: it turns the catalogue's two product lists into a
 * column of tiles and decides what a tap on one opens. The view reports its buttons through
 * callbacks set in loadView, while each tile's button calls selectItem directly. setContent and
 * showCatalogueUnavailable load the view themselves, so either may be called before the screen is
 * shown. Orientation changes pass through shouldAutorotateToInterfaceOrientation, which also lays
 * out the open web pages.
 */
#include "catalogue/ContentScreen_Pad.h"

#include "app/AppDelegate_Pad.h"

#include "catalogue/ContentScreenView.h"
#include "catalogue/CustomButton.h"
#include "catalogue/CustomWebView.h"
#include "catalogue/Helper.h"
#include "catalogue/URLImageView.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSURL.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/UIWebView.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIToolbar.h"

namespace {

// The step is less than a tile's height of 190, so neighbours overlap by 35 points: the first
// spans 1 to 191 and the second starts at 156. The side margins are equal on the 320-point page:
// 37 + 246 + 37.
constexpr CGFloat tileStep = 155;
constexpr CGRect tileFrame { { 37, 1 }, { 246, 190 } };

std::string text(const Value& product, const char* key) { return product[key].stringValue(); }

} // namespace

void ContentScreen_Pad::init()
{
    UIViewController::init();
    NSFileManager::defaultManager().createDirectoryAtPath(URLImageView::iconFolder(), true);
}

void ContentScreen_Pad::loadView()
{
    m_viewContent = alloc_init<ContentScreenView>(&ContentScreenView::initWithFrame, CGRect { { 0, 0 }, { 320, static_cast<CGFloat>(screenGeometry.viewHeight) } });
    // The callbacks hold the controller weakly because it owns the view that stores them; a strong
    // capture would form a cycle and keep both alive.
    std::weak_ptr<ContentScreen_Pad> weak = self<ContentScreen_Pad>();
    m_viewContent->onContact = [weak] { if (auto self = weak.lock()) self->contactAction(); };
    m_viewContent->onDone = [weak] { if (auto self = weak.lock()) self->doneAction(); };
    m_viewContent->onSendEmail = [weak] { if (auto self = weak.lock()) self->sendEmail(); };
    setView(m_viewContent);
    m_viewContent->setFramesForOrientation(UIApplication::sharedApplication()->statusBarOrientation(), false);
}

void ContentScreen_Pad::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // Called for its layout work alone; the answer is dropped.
    shouldAutorotateToInterfaceOrientation(UIApplication::sharedApplication()->statusBarOrientation());
}

// Besides answering that only the two portrait orientations are supported, this lays out the page
// and any open web view for the orientation asked about, even when the answer is no.
bool ContentScreen_Pad::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation)
{
    if (m_viewContent)
        m_viewContent->setFramesForOrientation(orientation, true);
    setWebViewFrames(orientation);
    return orientation == UIInterfaceOrientationPortrait || orientation == UIInterfaceOrientationPortraitUpsideDown;
}

void ContentScreen_Pad::setContent()
{
    // Forces loadView if it has not run yet, so m_viewContent is set below.
    view();
    const Array& lists = Store::instance()->apps3DData();
    // A list that is missing or is not an array counts as empty, so a short or malformed catalogue
    // gives fewer tiles.
    auto listAt = [&](size_t index) { return index < lists.size() && lists[index].asArray() ? *lists[index].asArray() : Array {}; };
    m_selfApps = listAt(0);
    m_otherApps = listAt(1);

    auto& tiles = m_viewContent->contentView();
    // The loop walks a copy because removeFromSuperview changes the subview list. Only tiles are
    // removed; other subviews of the scroll view stay.
    for (const auto& subview : std::vector(tiles->subviews())) {
        if (std::dynamic_pointer_cast<CustomButton>(subview))
            subview->removeFromSuperview();
    }
    m_viewContent->setCatalogueUnavailable(false);
    CGFloat y = 0;
    size_t made = 0;
    for (const Array* list : { &m_selfApps, &m_otherApps }) {
        for (const Value& product : *list) {
            // The count runs across both lists, so the second gets only the places the first
            // leaves: after 70 own products, at most 30 others.
            if (made == maximumTiles)
                break;
            ++made;
            CGRect frame = tileFrame;
            frame.origin.y += y;
            auto tile = alloc<CustomButton>();
            tile->initWithFrame(frame, text(product, "icon_url"), false);
            tile->setAlertMessage(text(product, "alert"));
            tile->setUrl(text(product, "url"));
            tile->setAppID(text(product, "id"));
            tile->button()->addTarget(self<ContentScreen_Pad>(), &ContentScreen_Pad::selectItem, UIControlEventTouchUpInside);
            tiles->addSubview(tile);
            y += tileStep;
        }
    }
    // One step per tile made: three tiles start at 1, 156 and 311 and give a height of 465.
    tiles->setContentSize({ 320, y });
}

void ContentScreen_Pad::showCatalogueUnavailable()
{
    view();
    m_viewContent->setCatalogueUnavailable(true);
}

bool ContentScreen_Pad::isStorePage(const std::string& url)
{
    // Without a configured host no address counts as a store page. An empty host must not reach
    // the comparison below.
    auto host = Store::instance()->setting(storeHostSetting).value_or("");
    auto address = NSURL::URLWithString(url);
    if (host.empty() || !address || !address->isHTTP())
        return false;
    const std::string& actual = address->host();
    return actual == host || (actual.size() > host.size() && actual.ends_with("." + host));
}

void ContentScreen_Pad::selectItem(UIButton* sender)
{
    m_viewContent->hideContacts();
    // The tile is found as the button's direct superview, which relies on how CustomButton nests
    // them.
    auto* tile = sender ? dynamic_cast<CustomButton*>(sender->superview()) : nullptr;
    if (!tile)
        return;
    // The alert comes before the connection check, so a product that has one shows it offline too
    // and never opens its address.
    if (!tile->alertMessage().empty()) {
        showAlert("", tile->alertMessage());
        return;
    }
    if (!Store::instance()->isAllowInternet()) {
        showAlert("", NSLocalizedString("You do not appear to be connected to the internet"));
        return;
    }
    // The address comes from the remote feed: nothing but a web page is opened.
    auto address = NSURL::URLWithString(tile->url());
    if (!address || !address->isHTTP())
        return;
    if (isStorePage(tile->url())) {
        UIApplication::sharedApplication()->openURL(address->absoluteString());
        return;
    }
    Helper::getInstance()->showWebViewWithFrame(view()->frame(), address, self<ContentScreen_Pad>());
    setWebViewFrames(UIApplication::sharedApplication()->statusBarOrientation());
}

void ContentScreen_Pad::setWebViewFrames(int orientation)
{
    // Rotation can be asked about before the view exists; calling view() here would load it too
    // early.
    if (!isViewLoaded())
        return;
    CGSize size = view()->bounds().size;
    // Landscape exchanges the sides, so bounds of 320 by 460 give pages of 460 by 320.
    if (orientation == UIInterfaceOrientationLandscapeLeft || orientation == UIInterfaceOrientationLandscapeRight)
        std::swap(size.width, size.height);
    for (const auto& subview : view()->subviews()) {
        auto page = std::dynamic_pointer_cast<CustomWebView>(subview);
        if (!page)
            continue;
        page->setFrame({ { 0, 0 }, size });
        // The toolbar takes the top 44 points and the web view the rest: 416 of a 460-point page.
        page->webView()->setFrame({ { 0, 44 }, { size.width, size.height - 44 } });
        page->toolbar()->setFrame({ { 0, 0 }, { size.width, 44 } });
    }
}

void ContentScreen_Pad::contactAction()
{
    m_viewContent->showContacts();
}

void ContentScreen_Pad::doneAction()
{
    m_viewContent->hideContacts();
    if (auto presenter = presentingViewController())
        presenter->dismissModalViewControllerAnimated(true);
}

void ContentScreen_Pad::remove3DAppsScreen()
{
    if (auto delegate = std::dynamic_pointer_cast<AppDelegate_Pad>(UIApplication::sharedApplication()->delegate()))
        delegate->releaseContentScreen();
}

void ContentScreen_Pad::sendEmail()
{
    // A non-null picker means the mail sheet is still open, so a second tap does nothing.
    // mailComposeController clears it.
    if (m_mailPicker)
        return;
    if (!MFMailComposeViewController::canSendMail()) {
        showAlert(NSLocalizedString("E-Mail"), NSLocalizedString("Please, setup your mail account first."));
        return;
    }
    auto store = Store::instance();
    m_mailPicker = alloc_init<MFMailComposeViewController>();
    m_mailPicker->setMailComposeDelegate(self<ContentScreen_Pad>());
    m_mailPicker->setToRecipients({ store->setting("mail_to").value_or("") });
    m_mailPicker->setSubject(store->setting("mail_title").value_or(""));
    m_mailPicker->setMessageBody(NSLocalizedString("I like this app"), true);
    presentModalViewController(m_mailPicker, true);
}

void ContentScreen_Pad::mailComposeController(MFMailComposeViewController*, MFMailComposeResult result, const NSError*)
{
    // The sheet is dismissed and the picker released before any alert, which lets sendEmail work
    // again. Results other than failed and sent end silently.
    dismissModalViewControllerAnimated(true);
    m_mailPicker.reset();
    if (result == MFMailComposeResultFailed)
        showAlert("", NSLocalizedString("Unable to send your message."));
    else if (result == MFMailComposeResultSent)
        showAlert("", NSLocalizedString("Your message has been successfully sent."));
}

void ContentScreen_Pad::showAlert(const std::string& title, const std::string& message)
{
    auto alert = alloc<UIAlertView>();
    alert->initWithTitle(title, message, nullptr, NSLocalizedString("OK"));
    alert->show();
}
