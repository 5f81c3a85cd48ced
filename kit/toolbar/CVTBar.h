#pragma once

#include "kit/toolbar/VTBar.h"

#include <cstdint>
#include <vector>

// The vertical tool bar with operations that address a tile by its type: each
// acts on the first tile of that type and does nothing when none has it. A
// save remembers every tile's state while disabling the tiles; a restore puts
// the remembered states back. It is built with the bar's own initializer.
class CVTBar : public VTBar {
public:
    void disableButton(int32_t type);
    void enableButton(int32_t type);
    // Mix layers, pins, pen and I/O map stay highlighted past their touches.
    void highlightButton(int32_t type);
    void unhighlightButton(int32_t type);
    void blockButton(int32_t type);
    void unblockButton(int32_t type);

    // Saves every tile's state and disables it, except the tiles of the types
    // listed, which keep their state and are not saved. A later save replaces
    // an earlier one.
    void disableAllItemsWithoutItems(const std::vector<int32_t>& sparedTypes);
    // true: the restore; false: the save sparing this one type.
    void enableAllItemsWithoutItem(int32_t type, bool enable);
    // The restore: saved tiles are enabled (and highlighted again when they
    // were kept highlighted); the rest are left as they are.
    void enableAllItemsWithoutItems();
    void enableAllItems() { enableAllItemsWithoutItems(); }

    // Places the bar in its superview at once.
    void updateVerticalToolBar();

private:
    VTBarItem* itemOfType(int32_t type) const;
};
