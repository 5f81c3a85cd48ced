/*
 * Counts the success and failure notifications posted for one download, and reads and writes whole
 * files as raw bytes so that tests can compare them exactly.
 */
#include "DownloadHelpers.h"

#include <fstream>
#include <sstream>

DownloadWatch::DownloadWatch(const std::shared_ptr<DownloadOperation>& operation)
{
    auto& center = NSNotificationCenter::defaultCenter();
    succeedToken_ = center.addObserverForName(downloadOperationDidSucceedNotification, operation.get(), [this](const NSNotification&) { ++succeeded_; });
    failToken_ = center.addObserverForName(downloadOperationDidFailNotification, operation.get(), [this](const NSNotification&) { ++failed_; });
}

DownloadWatch::~DownloadWatch()
{
    // Both observers captured this, so they have to go before the counters do; a later
    // notification would otherwise write into a destroyed watch.
    NSNotificationCenter::defaultCenter().removeObserver(succeedToken_.get());
    NSNotificationCenter::defaultCenter().removeObserver(failToken_.get());
}

std::string fileContents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}
