#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Runs `work` for indices 0..count-1 on every core and gathers the error
// texts the calls return (an empty text is success), in index order.
std::vector<std::string> runOnEveryCore(std::size_t count, std::function<std::string(std::size_t)> const& work);
