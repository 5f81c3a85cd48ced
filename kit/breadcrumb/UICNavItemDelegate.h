#pragma once

class UICNavItem;

enum UICNavItemType : int {
    UICNavItemTypeTitle = 0,
    UICNavItemTypeHome = 1,
};

// What a breadcrumb item tells its owner, and the one thing it asks. An item
// sends these only to a delegate that implements this interface.
class UICNavItemDelegate {
public:
    virtual ~UICNavItemDelegate() = default;

    // A touch ended on the item.
    virtual void itemSelected(UICNavItem* item) = 0;
    // The item took a new text with the view name in front, and its width.
    virtual void itemWantToChangeSize(UICNavItem* item) = 0;
    // The item is about to leave its superview (it is still in it).
    virtual void itemWillRemove(UICNavItem* item) = 0;
    // Whether the item puts the name of the view shown in front of its header.
    virtual bool itemShouldInsertSubtitle(UICNavItem* item) = 0;
};
