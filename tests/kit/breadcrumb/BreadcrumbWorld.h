#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/XMLNode.h"
#include "kit/KitFixtureBundle.h"
#include "kit/breadcrumb/UICNavItem.h"
#include "kit/breadcrumb/UICustomNavigation.h"
#include "platform/host/HeadlessHost.h"

// Records what items tell it and answers the subtitle question as told.
class ItemListener : public NSObject, public UICNavItemDelegate {
public:
    void itemSelected(UICNavItem* item) override { heard.push_back("selected"); }
    void itemWantToChangeSize(UICNavItem* item) override
    {
        heard.push_back("size");
        widthWhenTold = item->frame().size.width;
        objectWhenTold = item->object();
    }
    void itemWillRemove(UICNavItem* item) override
    {
        heard.push_back("remove");
        inSuperviewWhenTold = item->superview() != nullptr;
    }
    bool itemShouldInsertSubtitle(UICNavItem*) override { return insertSubtitle; }

    bool insertSubtitle { true };
    std::vector<std::string> heard;
    CGFloat widthWhenTold { -1 };
    std::shared_ptr<XMLNode> objectWhenTold;
    bool inSuperviewWhenTold { false };
};

// The bar's owner: records the chosen items.
class CrumbChooser : public NSObject, public UICustomNavigationDelegate {
public:
    void selectItem(UICNavItem* item) override { chosen.push_back(item); }
    std::vector<UICNavItem*> chosen;
};

// A headless screen, a fixture bundle with the home picture, a fresh view
// model (the exact view shown is "Anterior") and a small part tree.
class BreadcrumbWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A part node with this header (and "<header> title" as its title),
    // inside `enclosing`'s "parts" element when one is given.
    std::shared_ptr<XMLNode> part(const std::string& header, const std::shared_ptr<XMLNode>& enclosing = nullptr);
    // A bar at (10, 10), 40 x 30 (the home item's width), in the window,
    // with its room measured: 310 points.
    std::shared_ptr<UICustomNavigation> makeBar();
    // Width of a title item showing `text`: measured, less 2, plus 20.
    static CGFloat titleWidth(const std::string& text);
    static CGFloat dotsWidth();

    KitFixtureBundle bundle_;
    HeadlessHost host_;
    std::vector<std::shared_ptr<XMLNode>> nodes_;
    std::shared_ptr<CrumbChooser> chooser_;
};
