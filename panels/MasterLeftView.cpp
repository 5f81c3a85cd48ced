/*
 * Switches a panel between quick navigation and a map with two segment buttons, and remembers the
 * choice in Logic. loader builds the buttons and opens the remembered side; after that each tap
 * goes through contentDidChange to showNav or showMap, which build their view on first use and
 * cross-fade to it. The loaded_ flag separates the first, unanimated display from later switches.
 * Buttons and content views are held weakly, so the panel's subviews keep them alive.
 */
#include "panels/MasterLeftView.h"

#include "panels/CNQuickNavigation.h"
#include "panels/CNViewButton.h"

#include "content/Logic.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNMap.h"
#include "panels/CNQuickNavigation.h"
#include "panels/CNViewButton.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITableView.h"

std::shared_ptr<UIButton> MasterLeftView::makeSegment(CGRect frame, const char* normal, const char* selected, const char* title, int16_t tag)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setBackgroundImage(imageFromResource(normal), UIControlStateNormal);
    button->setBackgroundImage(imageFromResource(selected), UIControlStateSelected);
    button->setBackgroundImage(imageFromResource(selected), UIControlStateHighlighted);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setTitleColor(UIColor::grayColor(), UIControlStateDisabled);
    button->setTitle(NSLocalizedString(title), UIControlStateNormal);
    // The tag is how contentDidChange tells the segments apart, so it must be kNavTag or kMapTag
    // for a tap to show anything.
    button->setTag(tag);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(13));
    button->addTarget(self<MasterLeftView>(), &MasterLeftView::contentDidChange, UIControlEventTouchUpInside);
    addSubview(button);
    return button;
}

void MasterLeftView::loader()
{
    layer()->setCornerRadius(5);
    lastActiveSegment_ = kNavTag;
    auto nav = makeSegment(CGRectMake(99, 1, 56, 30), "leftSegment_selected.png", "leftSegment.png", "Nav", kNavTag);
    auto map = makeSegment(CGRectMake(154, 1, 56, 30), "rightSegment_selected.png", "rightSegment.png", "Map", kMapTag);
    navButton_ = nav;
    mapButton_ = map;

    auto close = UIButton::buttonWithType(UIButtonTypeCustom);
    auto x = UIImage::imageNamed("x");
    CGSize size = x ? x->size() : CGSizeZero;
    close->setImage(x, UIControlStateNormal);
    close->setContentMode(UIViewContentModeScaleAspectFit);
    // With a 20 point wide image in a 300 point panel the button runs from 282 to 310, so it
    // reaches 10 points past the right edge. A missing image leaves an 8 by 8 button.
    close->setFrame(CGRectMake(frame().size.width - size.width + 2, -4, size.width + 8, size.height + 8));
    close->addTarget(self<MasterLeftView>(), &MasterLeftView::closePanel, UIControlEventTouchUpInside);
    addSubview(close);
    closeButton_ = close;

    // Runs before loaded_ is set, so the stored choice is not written back and the first view
    // appears at full alpha without a fade.
    contentDidChange(Logic::center()->navState() ? map.get() : nav.get());
    loaded_ = true;
}

void MasterLeftView::closePanel()
{
    // The panel may sit several views deep in the popover, so the search climbs the superviews and
    // dismisses the first popover found. Outside a popover nothing happens.
    for (auto* up = superview(); up; up = up->superview()) {
        if (auto* popover = dynamic_cast<CNPopoverView*>(up)) {
            popover->dismissAnimated(true);
            return;
        }
    }
}

void MasterLeftView::contentDidChange(UIButton* sender)
{
    if (!sender)
        return;
    activeSegment_ = static_cast<int16_t>(sender->tag());
    lastActiveSegment_ = activeSegment_;
    // Remembered at once as well as on removal: the popover lets go of the
    // panel without taking it out of its own view, so removal may never come.
    if (loaded_)
        Logic::center()->setNavState(activeSegment_ != kNavTag);
    if (activeSegment_ == kMapTag)
        showMap(sender);
    else if (activeSegment_ == kNavTag)
        showNav(sender);
}

void MasterLeftView::showMap(UIButton* sender)
{
    // The selected state doubles as a sign that this side is already showing, so a repeated tap
    // stops here.
    if (sender->isSelected())
        return;
    CGFloat W = frame().size.width;
    CGFloat H = frame().size.height;
    auto map = mapView_.lock();
    // Also true after removeNotActive has dropped the map, so a later tap builds a new one.
    if (!map) {
        auto nav = navButton_.lock();
        // The map starts at the segments' lower edge, 1 + 30 = 31, the same value the fallback
        // uses.
        map = alloc_init<CNMap>(&CNMap::initWithFrame, CGRectMake(0, nav ? CGRectGetMaxY(nav->frame()) : 31, W, H - 45));
        map->setBackgroundColor(backgroundColor());
        map->setDelegate(self<MasterLeftView>());
        addSubview(map);
        mapView_ = map;
        map->createMap();
        map->mapTableView()->reloadData();
        map->updateSelectedCell();
        // Starting transparent makes the test below run the fade; on first load the map keeps its
        // alpha and no animation is started.
        if (loaded_)
            map->setAlpha(0);
    }
    if (map->alpha() == 0) {
        auto quick = quickNavigationView_.lock();
        UIView::animateWithDuration(0.4, [quick, map] {
            if (quick)
                quick->setAlpha(0);
            map->setAlpha(1);
        });
    }
    if (auto nav = navButton_.lock())
        nav->setSelected(false);
    if (auto mapButton = mapButton_.lock())
        mapButton->setSelected(true);
}

void MasterLeftView::showNav(UIButton* sender)
{
    if (sender->isSelected())
        return;
    CGFloat W = frame().size.width;
    CGFloat H = frame().size.height;
    auto quick = quickNavigationView_.lock();
    if (!quick) {
        auto navigation = alloc_init<CNQuickNavigation>(&CNQuickNavigation::initWithFrame, CGRectMake(0, 35, W, H - 45));
        navigation->setDelegate(self<MasterLeftView>());
        quick = navigation;
        if (loaded_)
            quick->setAlpha(0);
        // Centres the view across the panel and keeps its vertical position, whatever width it has
        // after initialisation.
        quick->setCenter(CGPointMake(W / 2, quick->center().y));
        addSubview(quick);
        quickNavigationView_ = quick;
    }
    if (quick->alpha() == 0) {
        auto map = mapView_.lock();
        // The quiz view is left as it is: the quiz shows it again only when
        // it resumes, so fading it here would hide it for good.
        UIView::animateWithDuration(0.4, [quick, map] {
            if (map)
                map->setAlpha(0);
            quick->setAlpha(1);
        });
    }
    if (auto nav = navButton_.lock())
        nav->setSelected(true);
    if (auto mapButton = mapButton_.lock())
        mapButton->setSelected(false);
}

void MasterLeftView::enableButtons(bool enabled)
{
    for (const auto& segment : { navButton_.lock(), mapButton_.lock() }) {
        if (!segment)
            continue;
        segment->setEnabled(enabled);
        // Disabling clears the mark on both segments; enabling restores it from activeSegment_,
        // which is not changed here.
        segment->setSelected(enabled && segment->tag() == activeSegment_);
    }
    auto quick = std::dynamic_pointer_cast<CNQuickNavigation>(quickNavigationView_.lock());
    if (quick && quick->alpha() != 0) {
        for (auto& button : quick->viewsButtons()) {
            // Hidden buttons are skipped because CNViewButton::setEnabled sets the alpha to 1 or
            // 0.5 and would bring them into view.
            if (button->alpha() != 0)
                button->setEnabled(enabled);
        }
    }
}

void MasterLeftView::removeNotActive()
{
    auto map = mapView_.lock();
    if (activeSegment_ != kMapTag && map) {
        map->removeFromSuperview();
        // Clearing the link makes showMap build a new map even if something else still holds the
        // old one. Quick navigation is not dropped here.
        mapView_.reset();
    }
}

void MasterLeftView::removeFromSuperview()
{
    // Saved and synchronised before the panel leaves its superview; any segment other than kNavTag
    // counts as the map.
    Logic::center()->setNavState(activeSegment_ != kNavTag);
    NSUserDefaults::standardUserDefaults().synchronize();
    UIView::removeFromSuperview();
}

double MasterLeftView::durationOfButtonAnimationInNav(NSObject*)
{
    // Zero during loader, so the buttons take their first places without moving visibly.
    return loaded_ ? 0.3 : 0;
}

bool MasterLeftView::mapShouldAnimateSelection(CNMap*)
{
    return false;
}

void MasterLeftView::didDismissWithButtonIndex(UIAlertView*, long)
{
    // The alert is let go whichever button closed it; the index is not looked at.
    quizPortraitAlert_.reset();
}
