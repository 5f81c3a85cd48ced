#include "catalogue/DownloadWizard.h"

#include "catalogue/DownloadOperation.h"
#include "platform/foundation/CurlTransfer.h"
#include "platform/foundation/NSOperationQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

std::shared_ptr<NSOperationQueue>* s_queue = nullptr;

// At exit the downloads still under way are stopped and waited for: a
// transfer left running would use the network libraries and the program's
// statics while they are torn down.
void stopDownloadsAtExit()
{
    auto& queue = **s_queue;
    queue.cancelAllOperations();
    while (queue.operationCount() > 0) {
        for (auto& operation : queue.operations()) {
            if (auto download = std::dynamic_pointer_cast<DownloadOperation>(operation))
                DownloadWizard::stopAndWait(download);
        }
    }
}

} // namespace

void DownloadWizard::wakeUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Never freed: operations may still run while the process ends.
        auto queue = alloc_init<NSOperationQueue>();
        queue->setMaxConcurrentOperationCount(maxConcurrentDownloads);
        s_queue = new std::shared_ptr<NSOperationQueue>(std::move(queue));
        // Set up first: a transfer thread that first sets libcurl up while
        // the process exits would meet a TLS library already cleaned up.
        CurlTransfer::initialise();
        std::atexit(stopDownloadsAtExit);
    });
}

NSOperationQueue& DownloadWizard::sharedQueue()
{
    wakeUp();
    return **s_queue;
}

std::shared_ptr<DownloadOperation> DownloadWizard::downloadDataAtURL(const std::string& url, const std::string& filePath, bool appendIfExist)
{
    wakeUp();
    return DownloadOperation::queueDataLoadWithURL(NSURL::URLWithString(url), filePath, appendIfExist);
}

void DownloadWizard::queueOperation(const std::shared_ptr<DownloadOperation>& operation)
{
    if (operation)
        sharedQueue().addOperation(operation);
}

void DownloadWizard::stopAndWait(const std::shared_ptr<DownloadOperation>& operation)
{
    if (!operation)
        return;
    operation->cancel();
    auto queued = [&] {
        auto operations = sharedQueue().operations();
        return std::find(operations.begin(), operations.end(), operation) != operations.end();
    };
    // An operation that has just started clears its stop flag as it begins,
    // so the stop is repeated until it has gone.
    while (queued()) {
        operation->forceStop();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
