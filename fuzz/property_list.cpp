// Property lists from files: XML, binary or the old text form, whichever the
// bytes look like. What reads is written back in both forms and read again.
#include "platform/foundation/PropertyList.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto value = PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value)
        return 0;
    for (auto format : { PropertyList::Format::XML, PropertyList::Format::Binary }) {
        if (auto bytes = PropertyList::serialize(*value, format))
            PropertyList::parse(*bytes);
    }
    return 0;
}
