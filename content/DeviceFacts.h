#pragma once

#include <string>

// The few facts of the device the store reads when it is made and when
// start-up begins. They stand in until the interface layer offers the screen,
// the device and the status bar; then they forward to those.

// The main screen's height in points (480, or 568 on the tall screen).
double mainScreenHeight();
// The device's system version string ("9.3").
std::string deviceSystemVersion();
// The status-bar orientation (1 = portrait).
int statusBarOrientation();
