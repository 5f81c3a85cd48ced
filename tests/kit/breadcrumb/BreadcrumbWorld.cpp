/*
 * Prepares the state the breadcrumb tests share and supplies their nodes, bars and expected
 * widths. The view model and the tracking gate are process-wide, so they are reset here rather
 * than trusted to be fresh. Expected widths are measured with system fonts instead of being
 * written as numbers.
 */
#include "BreadcrumbWorld.h"

#include "content/Logic.h"
#include "content/Store.h"
#include "kit/KitTestPictures.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIWindow.h"

void BreadcrumbWorld::SetUp()
{
    // A gate left installed would refuse taps that follow each other closely.
    UIControl::setBeginTrackingGate(nullptr);
    writeHomePicture(bundle_.bundlePath());
    Logic::resetCenter();
    chooser_ = alloc_init<CrumbChooser>();
}

void BreadcrumbWorld::TearDown()
{
    Logic::resetCenter();
    Store::resetInstance();
}

std::shared_ptr<XMLNode> BreadcrumbWorld::part(const std::string& header, const std::shared_ptr<XMLNode>& enclosing)
{
    auto node = alloc<XMLNode>();
    node->initWithKey("part");
    node->dattributes().set("header", header);
    node->dattributes().set("title", header + " title");
    if (enclosing) {
        // The first child creates the "parts" element; later children of the same node share it.
        auto parts = enclosing->findChild("parts");
        if (!parts) {
            parts = alloc<XMLNode>();
            parts->initWithKey("parts");
            parts->setParent(enclosing);
            enclosing->children().push_back(parts);
            nodes_.push_back(parts);
        }
        node->setParent(parts);
        parts->children().push_back(node);
    }
    nodes_.push_back(node);
    return node;
}

std::shared_ptr<UICustomNavigation> BreadcrumbWorld::makeBar()
{
    auto bar = alloc_init<UICustomNavigation>(&UICustomNavigation::initWithFrame, CGRectMake(10, 10, 40, 30));
    host_.window().addSubview(bar);
    // Without this call maxWidth stays 0 and even one title counts as overflow.
    bar->updateSize();
    bar->setDelegate(chooser_);
    return bar;
}

CGFloat BreadcrumbWorld::titleWidth(const std::string& text)
{
    return sizeWithFont(text, UIFont::systemFontOfSize(14)).width - 2 + 20;
}

CGFloat BreadcrumbWorld::dotsWidth()
{
    return sizeWithFont("...", UIFont::systemFontOfSize(16)).width + 20;
}
