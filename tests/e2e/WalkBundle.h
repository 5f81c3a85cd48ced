#pragma once

#include <string>

// The bundle the walks go through: the reduced demo bundle by its name, or
// the bundle folder that $VELMORA_E2E_BUNDLE names (bench/memory.sh walks
// the full demo this way).
std::string walkBundle();
