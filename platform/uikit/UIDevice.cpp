#include "platform/uikit/UIDevice.h"

#include <unistd.h>

const std::shared_ptr<UIDevice>& UIDevice::currentDevice()
{
    static std::shared_ptr<UIDevice> device = alloc_init<UIDevice>();
    return device;
}

std::string UIDevice::name() const
{
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0])
        return "iPhone";
    return host;
}
