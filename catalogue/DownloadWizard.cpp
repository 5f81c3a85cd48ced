#include "catalogue/DownloadWizard.h"

#include "catalogue/DownloadOperation.h"
#include "platform/foundation/NSOperationQueue.h"

#include <mutex>

namespace {

std::shared_ptr<NSOperationQueue>* s_queue = nullptr;

} // namespace

void DownloadWizard::wakeUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Never freed: operations may still run while the process ends.
        auto queue = alloc_init<NSOperationQueue>();
        queue->setMaxConcurrentOperationCount(maxConcurrentDownloads);
        s_queue = new std::shared_ptr<NSOperationQueue>(std::move(queue));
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
