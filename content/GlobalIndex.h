#pragma once

#include <cstdint>

// The rotation step of the organ on its 36-step turntable: 0 Anterior,
// 9 Lateral, 18 Posterior, 27 Medial. Shared by the view model, the main
// screen, the transition geometry and the quick navigation; main thread only.
extern int16_t globalIndex;
