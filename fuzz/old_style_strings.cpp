// The old text form of property lists and strings tables, in UTF-8 or UTF-16.
#include "platform/foundation/OldStylePropertyList.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    OldStylePropertyList::decodeText(bytes);
    OldStylePropertyList::parse(bytes);
    return 0;
}
