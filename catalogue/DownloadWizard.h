#pragma once

#include <memory>
#include <string>

class DownloadOperation;
class NSOperationQueue;

// The front of the downloads: one shared queue, made once and never freed,
// on which every transfer runs, at most two at a time. A client takes an
// operation, observes its succeed and fail notifications, then queues it.
class DownloadWizard {
public:
    static constexpr int maxConcurrentDownloads = 2;

    // Makes the shared queue; safe when several threads ask at once.
    static void wakeUp();
    // A new operation for the address (appending to the file, or afresh), not queued yet.
    static std::shared_ptr<DownloadOperation> downloadDataAtURL(const std::string& url, const std::string& filePath, bool appendIfExist = true);
    static void queueOperation(const std::shared_ptr<DownloadOperation>& operation);
    // Stops `operation` and waits until the queue has let it go (it looks at
    // the stop every run-loop slice).
    static void stopAndWait(const std::shared_ptr<DownloadOperation>& operation);

    static NSOperationQueue& sharedQueue();
};
