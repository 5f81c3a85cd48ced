// What every fuzz target needs before its first input: this thread is the
// main thread (the first to make the main run loop), and the app's home is a
// fresh temporary folder, so no input can reach the user's own files.
#include "platform/foundation/NSRunLoop.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string& temporaryHome()
{
    static std::string path;
    return path;
}

void removeTemporaryHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(temporaryHome(), ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    NSRunLoop::mainRunLoop();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
    if (char* home = mkdtemp(pattern.data())) {
        temporaryHome() = home;
        setenv("VELMORA_HOME", home, 1);
        std::atexit(removeTemporaryHome);
    }
    return 0;
}
