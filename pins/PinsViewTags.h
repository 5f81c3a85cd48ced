#pragma once

// View tags other parts of the atlas look for.
inline constexpr long kPinHintSpinnerTag = 69;
inline constexpr long kMovieControlPanelTag = 11311;
inline constexpr long kMovieExitButtonTag = 11312;
inline constexpr long kLegendsImageTag = 19811;
