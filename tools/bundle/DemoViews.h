#pragma once

#include "DemoContent.h"

#include <string>
#include <vector>

// Helpers that both demo contents use to write their views and pins.

// The 22 fixed view names in their fixed order.
std::vector<std::string> const& fixedViewNames();
// The main view a view turns from: its "v" when that names a main view,
// else the main view its name starts with ("Ant", "Lat", "Pos", "Med").
std::string mainViewOf(ViewSpec const&);

ViewSpec plainView(std::string const& header, std::string const& v, bool geometry);
// Anterior, Lateral, Medial, Posterior (the fixed order).
std::vector<ViewSpec> mainViews(bool geometry);
// The 16 superior, inferior and section views of the fixed list.
std::vector<ViewSpec> listDerivedViews(bool geometry, FrameFolders);
// Pins on the grid of well-spaced places, starting at grid place `first`.
void placePins(ViewSpec&, std::vector<std::string> const& ids, int first = 0);
