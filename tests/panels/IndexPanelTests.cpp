// The index panel on the main screen of the reduced demo bundle, on the
// virtual clock: the English and Latin lists grouped by letter, search as
// you type, tab and language switching with their kept scroll offsets, the
// refusal rules of a row tap, an accepted tap reaching the main screen, and
// the Media tab's category tree with its filtered copy.

#include "PanelTestSupport.h"
#include "support/UserPinRecord.h"
#include "support/panels/IndexRowTitled.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "panels/CNIndexTab.h"
#include "panels/CNTreeNode.h"
#include "panels/MyTreeViewCell.h"
#include "pins/CustomFlag.h"
#include "pins/Pins.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITableViewCell.h"
#include "platform/uikit/UITextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

std::vector<std::string> childValues(const CNTreeNode& node)
{
    std::vector<std::string> values;
    for (const auto& child : node.children())
        values.push_back(child->value());
    return values;
}

size_t rowCount(const CNIndex& index)
{
    size_t rows = 0;
    for (const auto& section : index.displayList())
        rows += section.timeZones.size();
    return index.filteredListContent().empty() ? 0 : rows;
}

void typeInSearch(MainScreenSession& session, CNIndex& index, const std::string& text)
{
    if (!index.indexSearchBar()->isFirstResponder())
        session.host().tap(session.windowPoint(*index.indexSearchBar(), CGPointMake(60, 15)));
    session.host().type(text);
    session.host().advance(0.1);
}

class IndexPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        open = openIndex(session);
        ASSERT_TRUE(open.index);
    }
    CNIndex& index() { return *open.index; }
    UITableView& table() { return *open.index->indexTableView(); }

    MainScreenSession session { "main" };
    OpenIndex open;
};

} // namespace

TEST_F(IndexPanel, EnglishAndLatinListsGroupedByLetterAndNarrowedBySearch)
{
    auto manager = MainManager::center();
    // English: every pin of the index table, in collation order, each under its first letter.
    EXPECT_EQ(index().arrayEng().size(), manager->getPointsInfo().count());
    EXPECT_EQ(index().listContent(), &index().arrayEng());
    EXPECT_TRUE(std::is_sorted(index().indexLetters().begin(), index().indexLetters().end()));
    for (const auto& section : index().displayList()) {
        for (const auto* row : section.timeZones)
            EXPECT_EQ(firstGrapheme(row->title), section.letter) << row->title;
    }
    ASSERT_FALSE(index().displayList().empty());
    EXPECT_EQ(visibleTitles(table(), CNIndex::kRowLabelTag).size(), table().visibleCells().size());

    typeInSearch(session, index(), "FEM");
    std::vector<std::string> found;
    for (const auto* entry : index().filteredListContent())
        found.push_back(entry->title);
    EXPECT_EQ(found, (std::vector<std::string> { "Biceps Femoris", "Femoral Artery", "Femoral Nerve", "Femur" }));
    ASSERT_EQ(index().displayList().size(), 2u);
    EXPECT_EQ(index().indexLetters(), (std::vector<std::string> { "B", "F" }));

    typeInSearch(session, index(), "qq");
    EXPECT_EQ(table().numberOfSections(), 1);
    EXPECT_EQ(table().numberOfRowsInSection(0), 0);
    auto header = std::dynamic_pointer_cast<UILabel>(index().viewForHeaderInSection(&table(), 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "   ");

    typeInSearch(session, index(), "\b\b\b\b\b");
    EXPECT_EQ(index().indexSearchBar()->text(), "");
    EXPECT_EQ(rowCount(index()), index().arrayEng().size());

    // Latin: the switcher names the other language and lists the Latin titles.
    ASSERT_TRUE(index().langSwitcher());
    EXPECT_EQ(index().langSwitcher()->titleForState(UIControlStateNormal), "Latin");
    // Past the controls' 0.5 s touch debounce that the search field's tap started.
    session.host().advance(0.6);
    session.host().tap(session.windowPoint(*index().langSwitcher(), CGPointMake(30, 15)));
    session.host().advance(0.6);
    EXPECT_EQ(index().currentLang(), 1);
    EXPECT_EQ(index().listContent(), &index().arrayLat());
    EXPECT_EQ(index().arrayLat().size(), manager->getPointsInfoLatin().count());
    EXPECT_NE(std::find(index().indexLetters().begin(), index().indexLetters().end(), "M"), index().indexLetters().end());
    typeInSearch(session, index(), "musculus b");
    for (const auto* entry : index().filteredListContent())
        EXPECT_TRUE(hasPrefix(entry->title, "Musculus b")) << entry->title;
    EXPECT_EQ(index().filteredListContent().size(), 4u);
}

TEST_F(IndexPanel, TabsAndLanguagesKeepTheirOwnScrollOffsets)
{
    auto& host = session.host();
    auto tapView = [&](UIView& view) {
        host.tap(session.windowPoint(view, CGPointMake(view.bounds().size.width / 2, view.bounds().size.height / 2)));
        host.advance(0.6);
    };
    table().setContentOffset(CGPointMake(0, 300));
    tapView(*index().langSwitcher());
    EXPECT_EQ(table().contentOffset().y, 0) << "Latin starts at its own place";
    table().setContentOffset(CGPointMake(0, 150));
    tapView(*index().langSwitcher());
    EXPECT_EQ(index().currentLang(), 0);
    EXPECT_EQ(table().contentOffset().y, 300);
    tapView(*index().langSwitcher());
    EXPECT_EQ(table().contentOffset().y, 150);

    // Another tab's offset overwrites the kept place of the language not shown.
    tapView(*index().langSwitcher());
    EXPECT_EQ(index().currentLang(), 0);
    tapView(*index().myPinsTab());
    EXPECT_TRUE(index().myPinsTab()->isSelected());
    EXPECT_TRUE(index().langSwitcher()->isHidden());
    EXPECT_EQ(index().indexSearchBar()->frame().size.width, table().frame().size.width + 14);
    table().setContentOffset(CGPointMake(0, 20));
    tapView(*index().pinsTab());
    EXPECT_EQ(index().latPoint().y, 20);
    EXPECT_EQ(table().contentOffset().y, 300);
    EXPECT_EQ(index().indexSearchBar()->frame().size.width, 220);

    // Tapping the selected Media tab changes nothing, not even the search text;
    // tapping the selected Pins tab clears the search.
    tapView(*index().mediaTab());
    typeInSearch(session, index(), "knee");
    tapView(*index().mediaTab());
    EXPECT_EQ(index().indexSearchBar()->text(), "knee");
    tapView(*index().pinsTab());
    typeInSearch(session, index(), "fem");
    tapView(*index().pinsTab());
    EXPECT_EQ(index().indexSearchBar()->text(), "");
    EXPECT_EQ(rowCount(index()), index().arrayEng().size());
}

TEST_F(IndexPanel, RowTapsAreRefusedByTimeEarlyAndStateRules)
{
    auto main = session.controller();
    auto& host = session.host();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    const NSIndexPath first { 0, 0 }, second { 0, 1 }, third { 0, 2 };

    // A state refusal with no accepted row leaves the tapped row highlighted
    // and starts the 1 s interval.
    main->setDirectionAnimation(true);
    tapRow(table(), first);
    EXPECT_EQ(table().indexPathForSelectedRow(), first);
    EXPECT_FALSE(index().lastSelectedIndexPath());
    EXPECT_FALSE(open.popover->willDismiss());
    main->setDirectionAnimation(false);
    host.advance(0.5);
    tapRow(table(), second);
    EXPECT_FALSE(index().lastSelectedIndexPath()) << "refused by the 1 s rule";
    EXPECT_EQ(table().indexPathForSelectedRow(), second);

    // An early refusal deselects the row and does not start the interval.
    host.advance(0.6);
    Logic::center()->setChangeZoom(true);
    tapRow(table(), first);
    host.advance(0.4);
    EXPECT_FALSE(table().indexPathForSelectedRow());
    Logic::center()->setChangeZoom(false);

    // Accepted at once afterwards: the popover closes, the zoom goes back to 1,
    // and the English title is stored.
    main->scrollViewForMain()->setZoomScale(1.5);
    auto title = index().displayList()[0].timeZones[2]->title;
    host.tap(rowPoint(session, table(), third));
    EXPECT_EQ(index().lastSelectedIndexPath(), third);
    EXPECT_TRUE(open.popover->willDismiss());
    EXPECT_EQ(defaults.stringForKey("selectedTitleInIndex"), title);

    // A second tap within 1 s of the accepted one puts the accepted row back.
    host.advance(0.3);
    tapRow(table(), first);
    EXPECT_EQ(table().indexPathForSelectedRow(), third);
    EXPECT_EQ(index().lastSelectedIndexPath(), third);

    host.advance(1.0);
    EXPECT_EQ(main->scrollViewForMain()->zoomScale(), 1);
    EXPECT_FALSE(main->selectedPinFromIndex()) << "the main screen took the pin";
}

TEST_F(IndexPanel, LatinRowReportsTheEnglishTitleAndReopeningFindsIt)
{
    auto& host = session.host();
    host.tap(session.windowPoint(*index().langSwitcher(), CGPointMake(30, 15)));
    host.advance(0.6);
    typeInSearch(session, index(), "adductor");
    ASSERT_EQ(index().filteredListContent().size(), 1u);
    host.advance(1.1);
    tapRow(table(), { 0, 0 });
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("selectedTitleInIndex"), "Adductor Longus");
    host.advance(1.0);

    // A new panel opens in English with the stored pin's row selected.
    auto reopened = openIndex(session);
    auto selected = reopened.index->indexTableView()->indexPathForSelectedRow();
    ASSERT_TRUE(selected);
    EXPECT_EQ(reopened.index->displayList()[selected->section].timeZones[selected->row]->title, "Adductor Longus");
    EXPECT_TRUE(reopened.index->pinsTab()->isSelected());
}

TEST_F(IndexPanel, AMyPinsRowReachesThePinFiledUnderItsKeysWhateverItsOwnFieldsSay)
{
    // Filed under Body, Lateral, "7", the record says it is "3" of Trunk's
    // Anterior view, as an older or hand-edited file may have it; under its
    // own id in its own part and view lies another pin.
    Store::instance()->customPins().set("Body",
        Value(Dictionary { { "Lateral", Value(Dictionary { { "7", userPinRecord({ "Filed under seven", "3", "Trunk", "Anterior" }) } }) } }));
    Store::instance()->customPins().set("Trunk",
        Value(Dictionary { { "Anterior", Value(Dictionary { { "3", userPinRecord({ "Filed under three", "3", "Trunk", "Anterior" }) } }) } }));

    auto& host = session.host();
    host.tap(session.windowPoint(*index().myPinsTab(), CGPointMake(40, 15)));
    host.advance(0.6);
    ASSERT_TRUE(index().myPinsTab()->isSelected());
    auto seven = indexRowTitled(index(), "Filed under seven");
    ASSERT_TRUE(seven);
    host.advance(1.1);
    tapRow(table(), *seven);

    auto pins = Pins::center();
    auto bubbleSays = [&](const std::string& title) {
        return pins->pinHint() && pins->pinHint()->alpha() == 1 && pins->titleLabelPinEditable() && pins->titleLabelPinEditable()->text() == title;
    };
    ASSERT_TRUE(session.runUntil([&] { return bubbleSays("Filed under seven") || bubbleSays("Filed under three"); }, 30));
    EXPECT_TRUE(bubbleSays("Filed under seven"));
    EXPECT_EQ(currentHeader(), "Body");
    EXPECT_EQ(Logic::center()->currentExactView(), "Lateral");
    auto main = session.controller();
    ASSERT_EQ(main->customPins().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<CustomFlag>(main->customPins()[0])->index(), 7);
}

TEST_F(IndexPanel, MediaTreeFromTheContentCategoriesAndItsFilteredCopy)
{
    auto& host = session.host();
    host.tap(session.windowPoint(*index().mediaTab(), CGPointMake(40, 15)));
    host.advance(0.6);
    ASSERT_TRUE(index().inTreeMode());
    auto& tree = *index().mainTreeNode();
    // "Joints" is named only as " 3" (blank after the comma) and "Empty" by
    // nobody: neither is listed. "Pin media" comes last.
    EXPECT_EQ(childValues(tree), (std::vector<std::string> { "Anatomy basics", "Movement", "Pin media" }));
    auto* basics = tree.findNode("Anatomy basics");
    auto basicsMovies = childValues(*basics);
    EXPECT_TRUE(std::is_sorted(basicsMovies.begin(), basicsMovies.end(), [](const std::string& a, const std::string& b) { return titleLess(a, b); }));
    EXPECT_NE(std::find(basicsMovies.begin(), basicsMovies.end(), "movie 10"), basicsMovies.end());
    auto movement = childValues(*tree.findNode("Movement"));
    EXPECT_NE(std::find(movement.begin(), movement.end(), "movie 10"), movement.end()) << "listed under both of its categories";
    EXPECT_EQ(table().numberOfRowsInSection(0), tree.descendantCount());

    // Rows: categories bold with an arrow, leaves with their media icon.
    auto pinMediaRow = static_cast<long>(std::find(tree.flattenElements().begin(), tree.flattenElements().end(), tree.findNode("Pin media"))
        - tree.flattenElements().begin()) - 1;
    table().scrollToRowAtIndexPath({ 0, pinMediaRow }, UITableViewScrollPositionTop, false);
    host.advance(0.1);
    auto kneeRow = std::find_if(tree.flattenElements().begin(), tree.flattenElements().end(), [](CNTreeNode* n) { return n->value() == "Knee overview"; });
    auto kneeCell = table().cellForRowAtIndexPath({ 0, static_cast<long>(kneeRow - tree.flattenElements().begin()) - 1 });
    ASSERT_TRUE(kneeCell);
    auto* icon = dynamic_cast<UIImageView*>(kneeCell->contentView()->viewWithTag(CNIndex::kTypeImageTag));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->image(), UIImage::imageNamed("img_small"));

    // The user collapses "Movement"; a search shows a fully expanded copy
    // holding only matches; clearing it brings the user's tree back.
    auto movementRow = static_cast<long>(std::find(tree.flattenElements().begin(), tree.flattenElements().end(), tree.findNode("Movement"))
        - tree.flattenElements().begin()) - 1;
    int before = tree.descendantCount();
    table().scrollToRowAtIndexPath({ 0, movementRow }, UITableViewScrollPositionTop, false);
    host.advance(0.1);
    tapRow(table(), { 0, movementRow });
    host.advance(0.5);
    EXPECT_FALSE(tree.findNode("Movement")->inclusive());
    EXPECT_EQ(table().numberOfRowsInSection(0), before - static_cast<int>(movement.size()));

    typeInSearch(session, index(), "MOVIE 1");
    ASSERT_TRUE(index().searchResultTreeNode());
    auto& found = *index().searchResultTreeNode();
    EXPECT_EQ(index().visibleTreeNode(), &found);
    EXPECT_EQ(childValues(found), (std::vector<std::string> { "Anatomy basics", "Movement" }));
    EXPECT_EQ(childValues(*found.findNode("Movement")), (std::vector<std::string> { "movie 10" }));
    EXPECT_EQ(table().numberOfRowsInSection(0), 4);

    typeInSearch(session, index(), "\b\b\b\b\b\b\b");
    EXPECT_EQ(index().visibleTreeNode(), &tree);
    EXPECT_FALSE(tree.findNode("Movement")->inclusive());

    // The playing movie's row is selected; a title that is not in the tree selects nothing.
    table().selectRowAtIndexPath(std::nullopt, false, UITableViewScrollPositionNone);
    index().selectRowForNode("No such movie");
    EXPECT_FALSE(table().indexPathForSelectedRow());
    index().selectRowForNode("Movie 2");
    ASSERT_TRUE(table().indexPathForSelectedRow());
    EXPECT_EQ(treeNodeForRow(tree, table().indexPathForSelectedRow()->row)->value(), "Movie 2");
}

TEST_F(IndexPanel, MediaTypeIconIgnoresTheExtensionsCase)
{
    struct Case {
        const char* name;
        const char* key;
        const char* attribute;
        const char* file;
        const char* icon;
    };
    const Case cases[] = {
        { "pin media picture", "item", "animation_filename", "media/a.png", "img_small" },
        { "upper-case picture", "item", "animation_filename", "media/A.PNG", "img_small" },
        { "upper-case JPEG", "item", "animation_filename", "media/A.Jpg", "img_small" },
        { "pin media movie", "item", "animation_filename", "media/a.mp4", "video_small" },
        { "movie by its src", "movie", "src", "movies/a.mp4", "video_small" },
        { "no file", "item", "other", "a.png", "video_small" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = alloc_init<XMLNode>();
        element->setKey(c.key);
        element->dattributes().set(c.attribute, c.file);
        auto cell = alloc<UITableViewCell>();
        cell->initWithStyle(UITableViewCellStyleDefault, "x");
        index().addTypeImageFromNode(element, *cell);
        auto* icon = dynamic_cast<UIImageView*>(cell->contentView()->viewWithTag(CNIndex::kTypeImageTag));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->image(), UIImage::imageNamed(c.icon));
    }
}

TEST_F(IndexPanel, LooksAsDrawn)
{
    auto& host = session.host();
    typeInSearch(session, index(), "b");
    tapRow(table(), { 0, 1 });
    host.advance(1.0);
    // Reopen to draw the list with a kept selection and no keyboard.
    auto reopened = openIndex(session);
    host.advance(0.5);
    auto picture = host.render();
    ASSERT_TRUE(picture);
    host.writePNG(panelOutputFile("index.png"));
    // The selected Pins tab is filled grey 83.
    auto tab = reopened.index->pinsTab();
    CGPoint inTab = session.windowPoint(*tab, CGPointMake(40, 20));
    auto pixel = picture->pixelAt(static_cast<size_t>(inTab.x), static_cast<size_t>(inTab.y));
    EXPECT_NEAR(pixel.red, 83, 3);
    EXPECT_NEAR(pixel.green, 83, 3);
}
