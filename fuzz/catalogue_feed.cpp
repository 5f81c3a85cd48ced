// The catalogue feed as the server sends it: products, help movies of the
// chosen language and the low-memory entry.
#include "catalogue/XMLContentScreenParser.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto parser = alloc_init<XMLContentScreenParser>();
    parser->setLang("en");
    parser->parseXMLData(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
