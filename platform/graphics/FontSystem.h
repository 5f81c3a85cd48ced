#pragma once

// The private font set behind UIFont and the text layout: DejaVu Sans loaded
// from its files into a fontconfig configuration of our own, so that no
// alias or other installed family can change the metrics.

typedef struct _PangoContext PangoContext;

namespace FontSystem {

// The Pango context of the calling thread (Pango's font maps are not shared
// across threads). Hinting and glyph-position rounding are off, so sizes do
// not depend on the device or its scale.
PangoContext* context();

// The family every font resolves to.
inline constexpr const char* family = "DejaVu Sans";

}
