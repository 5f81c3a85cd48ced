#pragma once

#include "AppResources.h"

// The fixed-name pictures of the app's own screens (buttons, switch parts,
// pins, quiz badges, tool-menu icons, hint gestures, splash pictures), drawn
// at the sizes their screens expect.
std::vector<ResourceJob> appPictureJobs();
