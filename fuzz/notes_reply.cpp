// Rows of a notes server reply as the cache takes them: written into the
// pin's table, read back as notes and laid out as the notes list shows them.
//
// Input: the first byte picks the list (TOP, NEW or MINE); the rest is rows
// separated by 0x1E, each of columns separated by 0x1F (nickname, date,
// message, note id, rating; the server may send fewer or more).
#include "notes/DataManager.h"
#include "notes/Request.h"
#include "platform/foundation/NSRunLoop.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The process-wide manager, as the notes screens use it. Its client's
    // worker is stopped at exit, so the connector's per-thread state goes
    // with it instead of reading as a leak.
    static const bool releasedAtExit = std::atexit([] { DataManager::releaseInstance(); }) == 0;
    (void)releasedAtExit;
    auto manager = DataManager::instance();
    static const std::string pin = "Fuzzed pin";
    const std::string table = DataManager::tableNameForPin(pin);
    long long list = 1 + data[0] % 3;
    std::string_view rows(reinterpret_cast<const char*>(data) + 1, size - 1);

    manager->clearTable(table, 0);
    auto request = alloc_init<Request>(&Request::initWithName, std::string("update"), std::vector<Request::Parameter> { table, list, 0LL }, manager);
    manager->willBeginFillTable(request);
    for (const auto& row : split(rows, '\x1e'))
        manager->addRow(request, split(row, '\x1f'));
    manager->didEndFillTable(request);

    for (const auto& notes : manager->messagesForPin(pin)) {
        for (const auto& note : notes) {
            note->stringDate();
            note->heightWithFontSize(14, 280);
        }
    }
    // An empty list asks the client for a refresh; its answers come as posts.
    NSRunLoop::mainRunLoop().runUntilIdle();
    return 0;
}
