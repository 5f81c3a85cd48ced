#pragma once

#include "app/CNItem.h"
#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>
#include <vector>

class UIScrollView;

// What the breadcrumb bar tells its owner; each is optional.
class CNNavigationBarDelegate {
public:
    virtual ~CNNavigationBarDelegate() = default;
    virtual void willInsertItem(CNItem*) { }
    virtual void selectItem(const std::shared_ptr<CNItem>&) { }
    virtual void didRemoveItemByTitle(const std::string&) { }
};

// The breadcrumb bar: the home crumb, then one crumb per part level in a
// scrolling row. Crumbs slide in and out; when the row is wider than the bar
// may be, the crumb before the last shrinks to "..." so that the home crumb,
// the last crumb and the one before it stay readable.
class CNNavigationBar : public UIView, public UIScrollViewDelegate {
public:
    using ItemRef = std::shared_ptr<CNItem>;

    void initWithFrame(CGRect frame) override;

    // Adding and removing crumbs, animated.
    void addItem(const ItemRef& item);
    void addItems(const std::vector<ItemRef>& items);
    void removeFromItem(const ItemRef& item);
    void removeItemsToFirst();
    bool isBusy() const;

    const std::vector<ItemRef>& items() const { return m_items; }
    ItemRef lastItem() const { return m_lastItem.lock(); }
    ItemRef prevItemTo(const CNItem* item) const;
    ItemRef nextItemTo(const CNItem* item) const;
    int maxSize() const { return m_maxSize; }
    void setMaxSize(int size) { m_maxSize = size; }
    void setDelegate(const std::shared_ptr<NSObject>& delegate) { m_delegate = delegate; }
    bool inRemoving() const { return m_inRemoving; }
    int xStartPosition() const { return m_xStartPosition; }
    const std::shared_ptr<UIScrollView>& container() const { return m_container; }

    // What the crumbs ask of their bar.
    void addToStart(int delta) { m_xStartPosition += delta; }
    void changeSize(CNItem* item);
    void moveContainerToEnd();
    void checkVisibility();
    void touchAction(CNItem* item);
    // The controller's view stops taking touches while a crumb is pressed or
    // the row is dragged.
    void setOwnerInteraction(bool enabled);

    // The container's scrolling.
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewWillBeginDragging(UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndScrollingAnimation(UIScrollView* scrollView) override;

private:
    CNNavigationBarDelegate* conformingDelegate() const;
    void updateSize();
    void clean();
    void removeAllEtc();
    void exitFromRemovingState();
    void animateWidth(CGFloat width, double duration, std::function<void()> done);
    void endAddingEtc() { m_addingEtc = false; }
    // The last crumb, not the first, whose frame holds the point (container coordinates).
    ItemRef itemContaining(CGPoint point, bool skipFirst) const;

    std::shared_ptr<UIScrollView> m_container;
    bool m_inDraging { false };
    bool m_addingItem { false };
    bool m_addingEtc { false };
    int m_xStartPosition { 0 };
    bool m_startDragForClean { false };
    bool m_inRemoving { false };
    int m_maxSize { 0 };
    std::vector<ItemRef> m_items;
    std::weak_ptr<NSObject> m_delegate;
    std::weak_ptr<CNItem> m_lastItem;
};
