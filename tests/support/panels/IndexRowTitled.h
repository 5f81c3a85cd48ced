#pragma once

#include "platform/uikit/NSIndexPath.h"

#include <optional>
#include <string>

class CNIndex;

// Where the index panel's table lists the first row titled `title` on the
// tab and search shown now; none when no row has that title. Shared by the
// screen tests that pick a row as a user would.
std::optional<NSIndexPath> indexRowTitled(const CNIndex& index, const std::string& title);
