#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIBarAppearance.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>

class UIView;

enum UIBarButtonItemStyle {
    UIBarButtonItemStylePlain = 0,
    UIBarButtonItemStyleBordered = 1,
    UIBarButtonItemStyleDone = 2,
};

enum UIBarButtonSystemItem {
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel = 1,
    UIBarButtonSystemItemEdit = 2,
    UIBarButtonSystemItemSave = 3,
    UIBarButtonSystemItemAdd = 4,
    UIBarButtonSystemItemFlexibleSpace = 5,
    UIBarButtonSystemItemFixedSpace = 6,
};

// A button, a space or a custom view on a navigation bar or a tool bar. The
// bar asks the item for its view (viewForBar); a press sends the action to
// the target, held weakly (an item whose target has gone does nothing).
class UIBarButtonItem : public NSObject {
public:
    void initWithTitle(const std::string& title, UIBarButtonItemStyle style);
    template<class T, class U>
    void initWithTitle(const std::string& title, UIBarButtonItemStyle style, const std::shared_ptr<T>& target, void (U::*action)())
    {
        initWithTitle(title, style);
        setTarget(target, action);
    }
    void initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem);
    template<class T, class U>
    void initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem, const std::shared_ptr<T>& target, void (U::*action)())
    {
        initWithBarButtonSystemItem(systemItem);
        setTarget(target, action);
    }
    void initWithCustomView(std::shared_ptr<UIView> customView);

    template<class T, class U>
    void setTarget(const std::shared_ptr<T>& target, void (U::*action)())
    {
        target_ = target;
        action_ = [action](NSObject& object, UIBarButtonItem*) {
            if (auto* receiver = dynamic_cast<U*>(&object))
                (receiver->*action)();
        };
    }
    template<class T, class U>
    void setTarget(const std::shared_ptr<T>& target, void (U::*action)(UIBarButtonItem*))
    {
        target_ = target;
        action_ = [action](NSObject& object, UIBarButtonItem* sender) {
            if (auto* receiver = dynamic_cast<U*>(&object))
                (receiver->*action)(sender);
        };
    }
    // Sends the action, as a press does.
    void sendAction();

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle style) { style_ = style; }
    std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isSpace() const;
    bool isFlexibleSpace() const { return systemItem_ == UIBarButtonSystemItemFlexibleSpace; }
    // Fixed spaces and buttons; 0 lets a button size itself to its title.
    CGFloat width() const { return width_; }
    void setWidth(CGFloat width) { width_ = width; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    const std::shared_ptr<UIView>& customView() const { return customView_; }

    // The view that shows the item on a bar (made once; null for spaces).
    std::shared_ptr<UIView> viewForBar(UIBarStyle style, const UIColorRef& tint);
    // The width the item takes on a bar.
    CGFloat widthOnBar();

private:
    void pressed();

    std::string title_;
    UIBarButtonItemStyle style_ { UIBarButtonItemStylePlain };
    std::optional<UIBarButtonSystemItem> systemItem_;
    std::shared_ptr<UIView> customView_;
    std::shared_ptr<UIView> view_;
    std::weak_ptr<NSObject> target_;
    std::function<void(NSObject&, UIBarButtonItem*)> action_;
    CGFloat width_ { 0 };
    long tag_ { 0 };
    bool enabled_ { true };
};
