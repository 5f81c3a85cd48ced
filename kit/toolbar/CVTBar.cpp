/*
 * Changes the enabled, highlighted and touchable state of tiles found by type, one at a time or as
 * a group. The group save walks the bar's tiles, records the state of those still enabled or held
 * highlighted, then disables them. The restore reads that record back through the same per-type
 * calls and clears it, so a second restore does nothing. The record itself is kept in the base
 * bar.
 */
#include "kit/toolbar/CVTBar.h"

#include <algorithm>
#include <string>

#include "kit/toolbar/VTBarItem.h"

namespace {

bool keepsHighlight(int32_t type)
{
    return type == kVTBarItemMixLayers || type == kVTBarItemPins || type == kVTBarItemPen || type == kVTBarItemIOMap;
}

const char* const kSelected = "selected";
const char* const kEnabled = "enabled";

}

VTBarItem* CVTBar::itemOfType(int32_t type) const
{
    for (auto& item : items())
        if (item->type() == type)
            return item.get();
    return nullptr;
}

void CVTBar::disableButton(int32_t type)
{
    if (auto* item = itemOfType(type)) {
        // The flag goes first: while it is set, the tile's setHighlighted(false) still paints the
        // highlighted look and setEnabled(false) keeps the highlight tint.
        item->setIgnoreUnselect(false);
        item->setHighlighted(false);
        item->setEnabled(false);
    }
}

void CVTBar::enableButton(int32_t type)
{
    if (auto* item = itemOfType(type))
        item->setEnabled(true);
}

void CVTBar::highlightButton(int32_t type)
{
    if (auto* item = itemOfType(type)) {
        if (keepsHighlight(type))
            item->setIgnoreUnselect(true);
        item->setHighlighted(true);
    }
}

void CVTBar::unhighlightButton(int32_t type)
{
    if (auto* item = itemOfType(type)) {
        item->setIgnoreUnselect(false);
        item->setHighlighted(false);
    }
}

void CVTBar::blockButton(int32_t type)
{
    if (auto* item = itemOfType(type))
        item->setUserInteractionEnabled(false);
}

void CVTBar::unblockButton(int32_t type)
{
    if (auto* item = itemOfType(type))
        item->setUserInteractionEnabled(true);
}

void CVTBar::disableAllItemsWithoutItems(const std::vector<int32_t>& sparedTypes)
{
    SavedStates saved;
    // A snapshot: the per-type operations look tiles up in the live list.
    auto tiles = items();
    for (auto& item : tiles) {
        int32_t type = item->type();
        if (std::find(sparedTypes.begin(), sparedTypes.end(), type) != sparedTypes.end())
            continue;
        // Read before disableButton, which clears both the flag and the enabled state. A tile
        // already disabled and not held gets no entry, so the restore leaves it disabled.
        if (item->ignoreUnselect())
            saved[std::to_string(type)] = kSelected;
        else if (item->isEnabled())
            saved[std::to_string(type)] = kEnabled;
        disableButton(type);
    }
    setItemsSavedState(std::move(saved));
}

void CVTBar::enableAllItemsWithoutItem(int32_t type, bool enable)
{
    if (enable)
        enableAllItemsWithoutItems();
    else
        disableAllItemsWithoutItems({ type });
}

void CVTBar::enableAllItemsWithoutItems()
{
    if (!itemsSavedState())
        return;
    SavedStates saved = *itemsSavedState();
    auto tiles = items();
    for (auto& item : tiles) {
        int32_t type = item->type();
        auto entry = saved.find(std::to_string(type));
        if (entry == saved.end())
            continue;
        // Enabling comes first: with the flag cleared by the save it paints the plain icon, and
        // highlightButton then replaces that with the tinted one.
        enableButton(type);
        if (entry->second == kSelected)
            highlightButton(type);
    }
    setItemsSavedState(std::nullopt);
}

void CVTBar::updateVerticalToolBar()
{
    updatePosition(true);
}
