/*
 * Defines the single screenGeometry object, starting with a height of 480.
 */
#include "kit/standin/ContentStandIn.h"

ScreenGeometry screenGeometry;
