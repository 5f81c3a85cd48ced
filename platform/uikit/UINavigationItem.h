/*
 * Holds the content of one navigation level as plain shared references. The setters store the
 * value and notify nobody, so a bar already showing the item keeps the old title in its label
 * until it shows its top item again.
 */
#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>
#include <string>

class UIBarButtonItem;
class UIView;

// What a navigation bar shows for one level: a title (or a title view) and a
// button on each side.
class UINavigationItem : public NSObject {
public:
    void initWithTitle(const std::string& title) { title_ = title; }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    const std::shared_ptr<UIView>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<UIView> view) { titleView_ = std::move(view); }
    const std::shared_ptr<UIBarButtonItem>& leftBarButtonItem() const { return leftBarButtonItem_; }
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item) { leftBarButtonItem_ = std::move(item); }
    const std::shared_ptr<UIBarButtonItem>& rightBarButtonItem() const { return rightBarButtonItem_; }
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item) { rightBarButtonItem_ = std::move(item); }

private:
    std::string title_;
    // When set, the bar hides its title label and centres this view instead, at the view's own
    // size.
    std::shared_ptr<UIView> titleView_;
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem_;
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem_;
};
