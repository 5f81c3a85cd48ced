#pragma once

#include "platform/foundation/Value.h"
#include "platform/uikit/UISearchBarDelegate.h"
#include "platform/uikit/UITableViewDataSource.h"
#include "platform/uikit/UITableViewDelegate.h"
#include "platform/uikit/UIViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CNPopoverView;
class CNPopoverViewDelegate;
class UIButton;
class UIImageView;
class UILabel;
class UIScrollView;
class UISearchBar;
class UITableView;
class XMLNode;

// The pin settings screen: a strip of systems ("My Pins", "All Systems" with
// areas, then one per system or level), a table of pins with a check box each,
// a select-all box, two sortable column headers and a search bar. It edits the
// pin display flags and the "on" of the user's own pins.
class SettingsViewController
    : public UIViewController
    , public UITableViewDataSource
    , public UITableViewDelegate
    , public UISearchBarDelegate {
public:
    // A row: a built-in pin's title, or a user pin filed under part, view and id.
    struct Row {
        std::string title;
        bool isRecord { false };
        std::string part, view, id;
        bool operator==(const Row&) const = default;
    };

    static constexpr long kTitleHeaderTag = 1;
    static constexpr long kPartHeaderTag = 2;
    static constexpr long kRowTitleTag = 9102;
    static constexpr long kRowPartTag = 9103;

    void loadView() override;
    // Builds the strip and the first list; sent by whoever puts the screen up.
    void awakeFromNib();
    void viewWillAppear(bool animated) override;

    void selectSystem(UIButton* button);
    void checkboxButton(UIButton* box);
    void selectAll(UIButton* sender);
    void sortTableContentBySender(UIButton* header);
    void moveScrollView(UIButton* arrow);
    void close();
    int getCountEnabledPinsForSystem(const std::string& level) const;

    // Table.
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override;
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView*, NSIndexPath) override { return 24; }
    std::optional<CGFloat> heightForHeaderInSection(UITableView*, long) override { return 0; }
    void didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath) override;

    // Search.
    void searchBarTextDidBeginEditing(UISearchBar* searchBar) override;
    void searchBarTextDidEndEditing(UISearchBar* searchBar) override;
    void searchBar(UISearchBar* searchBar, const std::string& text) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;

    const std::string& currentSystem() const { return currentSystem_; }
    const std::vector<Row>& filteredListContent() const { return filteredListContent_; }
    const std::vector<std::shared_ptr<UIButton>>& systemButtons() const { return systemButtons_; }
    const std::shared_ptr<UIButton>& mainCheckBox() const { return mainCheckBox_; }
    const std::shared_ptr<UIButton>& pinTitleButton() const { return pinTitleButton_; }
    const std::shared_ptr<UIButton>& partTitleButton() const { return partTitleButton_; }
    const std::shared_ptr<UISearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<UIImageView>& sortArrow() const { return sortArrow_; }
    const std::shared_ptr<UIButton>& leftArrow() const { return leftArrow_; }
    const std::shared_ptr<UIButton>& rightArrow() const { return rightArrow_; }
    static int sortDirection();

private:
    // The sort direction every screen shares for the life of the process.
    static int& sharedDirection();
    void placeSortArrow(UIButton& header);
    bool isMyPins() const;
    bool isAllSystems() const;
    bool rowIsOn(const Row& row) const;
    Value* recordOf(const Row& row) const;
    std::string labelOf(const Row& row) const;
    std::string partColumnOf(const Row& row) const;
    // The part a row sorts under: a user pin's "part", else the part that
    // holds the pin's placed point (also with an area, whose column shows the
    // area's name for every row).
    std::string partOf(const Row& row) const;
    // The levels (with areas) or the systems listed in the strip's order.
    std::vector<std::shared_ptr<XMLNode>> levels() const;
    std::vector<Row> titlesPlacedOnViewsOf(const std::string& system) const;
    void setSystemFlag(const std::string& system, bool on);
    void refreshMainScreen();
    void reload();

    std::shared_ptr<UISearchBar> searchBar_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIScrollView> systemsView_;
    std::shared_ptr<UIButton> bodyAreaButton_;
    std::shared_ptr<UIButton> mainCheckBox_;
    std::shared_ptr<UILabel> mainCheckBoxLabel_;
    std::shared_ptr<UIButton> leftArrow_;
    std::shared_ptr<UIButton> rightArrow_;
    std::shared_ptr<UIImageView> sortArrow_;
    std::shared_ptr<UIButton> pinTitleButton_;
    std::shared_ptr<UIButton> partTitleButton_;
    std::shared_ptr<UIView> firstLine_;
    std::shared_ptr<UIButton> closeButton_;
    std::vector<std::shared_ptr<UIButton>> systemButtons_;

    std::vector<Row> listContent_;
    std::vector<Row> currentContent_;
    std::vector<Row> filteredListContent_;
    std::vector<Row> savedContentWhileSearch_;
    struct SortMemory {
        int16_t lastSort { 1 };
        int reverseSort { 1 };
        std::weak_ptr<UIButton> sender;
    };
    std::map<std::string, SortMemory> positionOfSort_;
    std::string currentSystem_;
    std::optional<std::string> areaName_;
    int checked_ { 0 };
    int16_t lastSort_ { 1 };
    bool built_ { false };
};

// The settings screen in its popover, built and sized for the screen: both the
// tool menu and the info bar open it this way and present it where they point.
std::shared_ptr<CNPopoverView> makePinSettingsPopover(long tag, const std::shared_ptr<CNPopoverViewDelegate>& delegate);
