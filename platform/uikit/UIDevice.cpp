/*
 * Hands out one shared device, made on the first call.
 */
#include "platform/uikit/UIDevice.h"

const std::shared_ptr<UIDevice>& UIDevice::currentDevice()
{
    static std::shared_ptr<UIDevice> device = alloc_init<UIDevice>();
    return device;
}
