#pragma once

class UIWindow;

struct SampleScreenOptions {
    // The scrolled list shows its indicators at the start; they fade out half
    // a second later. Without, the spinner is all that moves.
    bool flashScrollIndicators { true };
};

// A small screen with one of each control (labels, buttons in each state, a
// switch each way, a spinner, a slider, a progress bar, a scrolled list) on a
// light grey background (240, 240, 240), the first button blue (41, 115, 191)
// at (15, 96, 68, 34). The spinner, at (160, 181, 20, 20), turns.
void buildSampleScreen(UIWindow& window, SampleScreenOptions options = {});
