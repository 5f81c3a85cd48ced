#pragma once

#include "platform/foundation/Value.h"

#include <memory>
#include <string>

class NSObject;

// One posted notification: its name, the sender (may be null) and the user
// info dictionary (empty when none was given).
struct NSNotification {
    std::string name;
    std::shared_ptr<NSObject> object;
    Dictionary userInfo;
};
