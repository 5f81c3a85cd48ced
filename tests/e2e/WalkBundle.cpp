/*
 * Reads the bundle choice from the environment; unset or empty gives "main".
 */
#include "WalkBundle.h"

#include <cstdlib>

std::string walkBundle()
{
    const char* chosen = std::getenv("VELMORA_E2E_BUNDLE");
    return chosen && *chosen ? chosen : "main";
}
