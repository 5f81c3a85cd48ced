/*
 * Answers with fixed values for screen height, system version and orientation.
 */
#include "content/DeviceFacts.h"

double mainScreenHeight()
{
    return 480;
}

std::string deviceSystemVersion()
{
    return "9.3";
}

int statusBarOrientation()
{
    return 1;
}
