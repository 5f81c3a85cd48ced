#pragma once

#include "panels/IndexTitles.h"
#include "panels/MyTreeViewCell.h"

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/NSIndexPath.h"
#include "platform/uikit/UISearchBarDelegate.h"
#include "platform/uikit/UITableViewDataSource.h"
#include "platform/uikit/UITableViewDelegate.h"
#include "platform/uikit/UIView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CNIndexTab;
class CNTreeNode;
class UIButton;
class UISearchBar;
class UITableView;
class XMLNode;
struct NSNotification;

// The index panel: Pins, My Pins and Media tabs, a search field, an
// English/Latin switcher and the table of titles grouped by first letter (on
// the Media tab, the tree of media categories). A chosen row closes the panel
// and goes to the main screen, which shows the pin, the user's pin or the
// movie. The panel side (layout, tabs, languages, taps) is CNIndex.cpp; the
// list side (what each tab lists, search, sections, the media tree and the
// table's rows) is CNIndexLists.cpp.
class CNIndex
    : public UIView
    , public UITableViewDataSource
    , public UITableViewDelegate
    , public UISearchBarDelegate
    , public CNTreeTableOwner {
public:
    // A tap within this long of the last accepted one is refused.
    static constexpr double kTapInterval = 1.0;
    static constexpr long kRowLabelTag = 102;
    static constexpr long kTypeImageTag = 142;

    void initWithFrame(CGRect frame) override;
    ~CNIndex() override;

    // Operations other parts of the atlas call.
    void hideKeyboard();
    void deselectIndex();

    // The panel side.
    void tabDidSelect(UIButton* tab);
    void selectLanguage(UIButton* switcher);
    void selectPinByTitle(const std::optional<std::string>& title);
    void selectRowForNode(const std::string& title);
    void cancelSelectRowAtIndexPath(NSIndexPath indexPath);
    void didChangeTitleOfCustomePin(const NSNotification& notification);

    // The list side.
    std::shared_ptr<XMLNode> getMediaCategoriesNode() const;
    void createMediaRootTree();
    void setUpDisplayList();
    void reloadTable();
    void addTypeImageFromNode(const std::shared_ptr<XMLNode>& node, UITableViewCell& cell) const;
    void clickOnArrowOfRow(MyTreeViewCell* cell) override;
    bool inTreeMode() const;

    // Table, search bar.
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override;
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override;
    std::optional<CGFloat> heightForHeaderInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override;
    void searchBar(UISearchBar* searchBar, const std::string& textDidChange) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;

    // Accessors.
    const std::shared_ptr<CNIndexTab>& pinsTab() const { return pinsTab_; }
    const std::shared_ptr<CNIndexTab>& myPinsTab() const { return myPinsTab_; }
    const std::shared_ptr<CNIndexTab>& mediaTab() const { return mediaTab_; }
    const std::shared_ptr<UITableView>& indexTableView() const { return indexTableView_; }
    const std::shared_ptr<UISearchBar>& indexSearchBar() const { return indexSearchBar_; }
    const std::shared_ptr<UIButton>& langSwitcher() const { return langSwitcher_; }
    const std::shared_ptr<UIButton>& closeButton() const { return closeButton_; }
    int16_t currentLang() const { return currentLang_; }
    CGPoint engPoint() const { return engPoint_; }
    CGPoint latPoint() const { return latPoint_; }
    const IndexEntryList* listContent() const { return listContent_; }
    const std::vector<const IndexEntry*>& filteredListContent() const { return filteredListContent_; }
    const std::vector<IndexSection>& displayList() const { return displayList_; }
    const std::vector<std::string>& indexLetters() const { return indexLetters_; }
    const std::vector<std::string>& myIndexLetters() const { return myIndexLetters_; }
    const std::optional<NSIndexPath>& lastSelectedIndexPath() const { return lastSelectedIndexPath_; }
    const IndexEntryList& arrayEng() const { return arrayEng_; }
    const IndexEntryList& arrayLat() const { return arrayLat_; }
    const std::shared_ptr<CNTreeNode>& mainTreeNode() const { return mainTreeNode_; }
    const std::shared_ptr<CNTreeNode>& searchResultTreeNode() const { return searchResultTreeNode_; }
    CNTreeNode* visibleTreeNode() const { return visibleTreeNode_; }

private:
    bool isTab(const std::shared_ptr<CNIndexTab>& tab) const;
    void loadPinTitles();
    void loadMyPins();
    void loadMediaList();
    void setList(const IndexEntryList* list);
    void setSearchBarWide(bool wide);
    // Why a tap is refused before it counts (it does not start the interval).
    bool earlyRefusal() const;
    // Why a tap is refused once it counts.
    bool stateRefusal() const;
    void acceptRow(NSIndexPath indexPath, const IndexEntry* entry, CNTreeNode* leaf);
    const IndexEntry* entryAt(NSIndexPath indexPath) const;

    // Panel state.
    std::shared_ptr<CNIndexTab> pinsTab_;
    std::shared_ptr<CNIndexTab> mediaTab_;
    std::shared_ptr<CNIndexTab> myPinsTab_;
    std::shared_ptr<UITableView> indexTableView_;
    std::shared_ptr<UISearchBar> indexSearchBar_;
    std::vector<std::string> arrayOfLangs_;
    std::shared_ptr<UIButton> langSwitcher_;
    int16_t currentLang_ { 0 };
    UIButton* currentTab_ { nullptr };
    CGPoint engPoint_ {};
    CGPoint latPoint_ {};
    double lastSelect_ { 0 };
    CNIndexTab* selectedPinTab_ { nullptr };
    int16_t selectedLang_ { 0 };
    std::shared_ptr<UIButton> closeButton_;
    std::optional<NSIndexPath> lastSelectedIndexPath_;
    std::shared_ptr<NSObject> pinTitleObserver_;

    // List state.
    const IndexEntryList* listContent_ { nullptr };
    std::vector<const IndexEntry*> filteredListContent_;
    std::vector<IndexSection> displayList_;
    std::vector<std::string> indexLetters_;
    std::vector<std::string> myIndexLetters_;
    CNTreeNode* visibleTreeNode_ { nullptr };
    IndexEntryList arrayEng_;
    IndexEntryList arrayLat_;
    IndexEntryList myPins_;
    IndexEntryList mediaList_;
    std::shared_ptr<CNTreeNode> mainTreeNode_;
    std::shared_ptr<CNTreeNode> searchResultTreeNode_;
};
