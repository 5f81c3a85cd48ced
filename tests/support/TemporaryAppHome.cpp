#include "TemporaryAppHome.h"

#include "platform/foundation/NSUserDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

TemporaryAppHome::TemporaryAppHome()
{
    auto base = std::filesystem::temp_directory_path() / "velmora-home-XXXXXX";
    std::string pattern = base.string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a temporary app home");
    path_ = buffer.data();
    if (const char* old = std::getenv("VELMORA_HOME"))
        previous_ = old;
    setenv("VELMORA_HOME", path_.c_str(), 1);
    NSUserDefaults::resetStandardUserDefaults();
}

TemporaryAppHome::~TemporaryAppHome()
{
    if (previous_)
        setenv("VELMORA_HOME", previous_->c_str(), 1);
    else
        unsetenv("VELMORA_HOME");
    NSUserDefaults::resetStandardUserDefaults();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryAppHome::file(const std::string& relative) const
{
    return path_ + "/" + relative;
}
