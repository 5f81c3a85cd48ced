#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>
#include <string>

enum UIUserInterfaceIdiom {
    UIUserInterfaceIdiomUnspecified = -1,
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};

// The device the atlas believes it runs on: a phone with system version 9.3.
class UIDevice : public NSObject {
public:
    static const std::shared_ptr<UIDevice>& currentDevice();

    std::string model() const { return "iPhone"; }
    std::string systemVersion() const { return "9.3"; }
    UIUserInterfaceIdiom userInterfaceIdiom() const { return UIUserInterfaceIdiomPhone; }
};

// UI_USER_INTERFACE_IDIOM()
inline UIUserInterfaceIdiom UI_USER_INTERFACE_IDIOM() { return UIDevice::currentDevice()->userInterfaceIdiom(); }
