/*
 * Builds the info panel's views in code and answers its two buttons. Initialisation first makes
 * the text part the controller's view and then lays the buttons over it. One button opens the
 * other-products screen held by the application delegate, prepared according to what the store
 * knows of the catalogue at that moment. The other only calls onClose, so taking the panel down is
 * left to whoever set that callback.
 */
#include "catalogue/InfoViewController.h"

#include "app/AppDelegate_Pad.h"
#include "catalogue/ContentScreenView.h"
#include "catalogue/ContentScreen_Pad.h"
#include "content/MainControllerLink.h"
#include "content/Store.h"
#include "kit/categories/UIImageAdditional.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

void InfoViewController::initWithNibName(const std::string& nibName)
{
    UIViewController::initWithNibName(nibName);
    // Has to come before the buttons: it installs the view they are added to, and the close
    // button's place is worked out from that view's width.
    buildInformationView();

    m_viewOtherAppsButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_viewOtherAppsButton->setFrame({ { 20, 425 }, { 120, 20 } });
    m_viewOtherAppsButton->setBackgroundColor(UIColor::colorWithRed(57 / 255.0, 57 / 255.0, 57 / 255.0, 0.5));
    m_viewOtherAppsButton->setTitle(NSLocalizedString("View other apps"), UIControlStateNormal);
    m_viewOtherAppsButton->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    m_viewOtherAppsButton->layer()->setCornerRadius(6);
    m_viewOtherAppsButton->layer()->setBorderWidth(1);
    m_viewOtherAppsButton->layer()->setBorderColor(UIColor::grayColor()->CGColor());
    m_viewOtherAppsButton->addTarget(self<InfoViewController>(), &InfoViewController::didPressViewOtherApps, UIControlEventTouchUpInside);
    view()->addSubview(m_viewOtherAppsButton);
    view()->setBackgroundColor(UIColor::clearColor());

    m_close = UIButton::buttonWithType(UIButtonTypeCustom);
    auto cross = imageFromResource("x.png");
    m_close->setImage(cross, UIControlStateNormal);
    // Without the picture the button still gets an area to tap: 20 by 20, grown below to 30 by 30.
    CGSize size = cross ? cross->size() : CGSize { 20, 20 };
    size.width += 10;
    size.height += 10;
    // With a 30-point button in the 300-point panel, x is 300 - 30 + 10 = 280, so the button
    // reaches 10 points past the right edge and 5 above the top.
    m_close->setFrame({ { view()->frame().size.width - size.width + 10, -5 }, size });
    m_close->addTarget(self<InfoViewController>(), &InfoViewController::close, UIControlEventTouchUpInside);
    view()->addSubview(m_close);
}

// What the interface file holds: the panel's own information.
void InfoViewController::buildInformationView()
{
    auto panel = alloc_init<UIView>(&UIView::initWithFrame, CGRect { { 0, 0 }, { panelWidth, panelHeight } });
    auto title = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect { { 20, 20 }, { panelWidth - 40, 30 } });
    std::string name = Store::getAppName();
    title->setText(name.empty() ? std::string("Velmora") : name);
    title->setFont(UIFont::boldSystemFontOfSize(22));
    title->setTextColor(UIColor::whiteColor());
    title->setBackgroundColor(UIColor::clearColor());
    panel->addSubview(title);
    std::string text = NSLocalizedString("An interactive atlas of anatomy: spin the organ between its views, zoom in and walk down into its parts and layers.");
    auto font = UIFont::systemFontOfSize(14);
    // The height is capped at 340, so text that starts at y = 60 ends at 400 at the lowest, clear
    // of the button at 425.
    CGSize fitted = sizeWithFont(text, font, CGSize { panelWidth - 40, 340 }, NSLineBreakByWordWrapping);
    auto about = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect { { 20, 60 }, { panelWidth - 40, fitted.height } });
    about->setText(text);
    about->setNumberOfLines(0);
    about->setFont(font);
    about->setTextColor(UIColor::whiteColor());
    about->setBackgroundColor(UIColor::clearColor());
    panel->addSubview(about);
    setView(panel);
}

void InfoViewController::didPressViewOtherApps()
{
    show3DAppsScreen();
}

void InfoViewController::show3DAppsScreen()
{
    auto delegate = std::dynamic_pointer_cast<AppDelegate_Pad>(UIApplication::sharedApplication()->delegate());
    if (!delegate)
        return;
    delegate->allocContentScreen();
    auto screen = delegate->contentScreen();
    if (!screen)
        return;
    // With neither data nor an owed download the screen opens as it is;
    // Store::parseContentScreenXMLDidEnd fills it once a feed has been read.
    auto store = Store::instance();
    if (store->hasApps3DData()) {
        screen->setContent();
        screen->viewContent()->setIndicatorAlpha(0);
    } else if (store->isNeedToDownloadContentScreenXML()) {
        // The last fetch left no catalogue and the next waits: nothing to wait for on screen.
        screen->showCatalogueUnavailable();
    }
    screen->setModalPresentationStyle(UIModalPresentationFullScreen);
    screen->setModalTransitionStyle(UIModalTransitionStyleFlipHorizontal);
    if (auto main = std::dynamic_pointer_cast<UIViewController>(store->mainViewController()))
        main->presentModalViewController(screen, true);
}

// Does nothing while no callback is set; the panel never dismisses itself.
void InfoViewController::close()
{
    if (onClose)
        onClose();
}
