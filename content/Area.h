#pragma once

#include "content/SimpleBlank.h"

// One area of the content; nothing beyond the common record.
class Area : public SimpleBlank {
};
