#pragma once

class UIWindow;

// A small screen with one of each control (labels, buttons in each state, a
// switch each way, a spinner, a slider, a progress bar, a scrolled list) on a
// light grey background (240, 240, 240), the first button blue (41, 115, 191)
// at (15, 96, 68, 34).
void buildSampleScreen(UIWindow& window);
