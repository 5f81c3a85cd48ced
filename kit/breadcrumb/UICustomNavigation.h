#pragma once

#include "kit/breadcrumb/UICNavItemDelegate.h"
#include "platform/uikit/UIView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UICNavItem;
class UIScrollView;
class XMLNode;

// Told which crumb the user chose.
class UICustomNavigationDelegate {
public:
    virtual ~UICustomNavigationDelegate() = default;
    virtual void selectItem(UICNavItem* item) = 0;
};

// A breadcrumb bar: a black rounded box with a home item at its left and a
// trail of title items, one per content node its owner adds. The last item
// names the view shown in front of its node's header. When the trail outgrows
// the room, older items shrink to "..." or vanish; tapping a shrunk item
// widens the bar and lets the trail scroll. Items leave from the end and the
// bar narrows after them.
class UICustomNavigation : public UIView, public UICNavItemDelegate {
public:
    using ItemRef = std::shared_ptr<UICNavItem>;
    using ItemList = std::vector<ItemRef>;

    void initWithFrame(CGRect frame) override;
    // The room from the bar's x to its superview's right edge; the owner
    // calls it once the bar is placed, and again after moving it.
    void updateSize();

    // Adding and changing items.
    void addItemWithObject(const std::shared_ptr<XMLNode>& node);
    void setLastItemTitle(const std::string& title);
    void setFirstItemObject(const std::shared_ptr<XMLNode>& node);
    void setEnabled(bool enabled);

    // Removing items, always from the end; the home item stays.
    void removeLastItem();
    // Every item after `item`; nothing when `item` is the last or not on the bar.
    void removeItemsFrom(const UICNavItem* item);
    void removeItems();
    // Shrinks the entries of forDelete away, the last first, and drops them.
    void clean();

    // Looking items up.
    int64_t count() const { return static_cast<int64_t>(items_.size()); }
    ItemRef mainItem() const;
    ItemRef firstItem() const;
    ItemRef lastItem() const;
    ItemRef itemAtIndex(int16_t index) const;
    ItemRef prevItemTo(const UICNavItem* item) const;
    ItemRef nextItemTo(const UICNavItem* item) const;
    ItemRef itemNamed(const std::string& name) const;
    // Whether the part that encloses the node is on the bar.
    bool isset(const std::shared_ptr<XMLNode>& node) const;
    CGFloat widthForView() const;

    // Packs the title items from the second one on behind their predecessors.
    void sortItemsOrigin();
    // Widens the bar to all its room and unfolds the trail.
    void expand();

    // The items' notices.
    void itemSelected(UICNavItem* item) override;
    void itemWantToChangeSize(UICNavItem* item) override;
    void itemWillRemove(UICNavItem* item) override;
    bool itemShouldInsertSubtitle(UICNavItem* item) override;

    // Touches outside the items stop here.
    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { }

    std::shared_ptr<NSObject> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NSObject>& delegate) { delegate_ = delegate; }
    bool expanding() const { return expanding_; }
    void setExpanding(bool expanding) { expanding_ = expanding; }
    bool deleting() const { return deleting_; }
    void setDeleting(bool deleting) { deleting_ = deleting; }
    bool inRemove() const { return inRemove_; }
    void setInRemove(bool inRemove) { inRemove_ = inRemove; }

    const ItemList& items() const { return items_; }
    // Views waiting for the deferred clean-up; the owner puts them here.
    std::vector<UIViewRef>& forDelete() { return forDelete_; }
    const std::shared_ptr<UIScrollView>& container() const { return container_; }
    CGFloat maxWidth() const { return maxWidth_; }

protected:
    bool drawsWithDrawRect() const override { return false; }

private:
    long indexOf(const UICNavItem* item) const;
    // The layouts around a new last item t after p; n is where t would end.
    void layOutFitting(UICNavItem& t, UICNavItem& p, CGRect frame);
    void layOutOverflow(UICNavItem& t, UICNavItem& p, CGRect frame, CGFloat n);
    // The animated narrowing after removals; a later one takes over.
    void narrowAfterRemoval(bool fromCurrentState);
    void narrowToItems();

    ItemList items_;
    std::vector<UIViewRef> forDelete_;
    std::shared_ptr<UIScrollView> container_;
    CGFloat maxWidth_ { 0 };
    bool expanding_ { false };
    bool deleting_ { false };
    bool inRemove_ { false };
    std::weak_ptr<NSObject> delegate_;
    // Counts the narrowings so that only the latest one's end acts.
    unsigned narrowing_ { 0 };
    bool narrowingRuns_ { false };
};
