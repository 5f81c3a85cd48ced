#pragma once

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSOperation.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLConnectionDelegate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class NSFileHandle;

inline constexpr const char* downloadOperationDidSucceedNotification = "downloadOperationDidSucceedNotification";
inline constexpr const char* downloadOperationDidFailNotification = "downloadOperationDidFailNotification";
inline constexpr const char* downloadOperationDidRecieveDataNotification = "downloadOperationDidRecieveDataNotification";

// One URL into one file, afresh or appended to what an earlier attempt left
// (asking the server only for the missing bytes). Runs on a queue thread,
// turning that thread's run loop in 0.25 s slices, and reports its end by a
// notification handed to the main thread, with the operation as the object.
//
// Success means the file holds the whole resource: an error status, a body
// cut short and a server that ignores the byte range (its whole body then
// replaces the partial file) are handled so that a success is never reported
// for a file that is not whole. Byte counts are 64-bit, so resuming a file
// past 16 MB still asks for the right byte.
class DownloadOperation
    : public NSOperation
    , public NSURLConnectionDelegate {
public:
    static constexpr double requestTimeout = 15;
    static constexpr double runLoopSlice = 0.25;

    static std::shared_ptr<DownloadOperation> queueDataLoadWithURL(NSURLRef url, std::string filePath, bool appendIfExist = false);

    void main() override;
    // Stops at the end of the current slice; nothing is posted. Any thread.
    void forceStop();

    const NSURLRef& downURL() const { return m_downURL; }
    void setDownURL(NSURLRef url) { m_downURL = std::move(url); }
    const std::string& filePath() const { return m_filePath; }
    void setFilePath(std::string path) { m_filePath = std::move(path); }
    bool appendIfExist() const { return m_appendIfExist; }
    void setAppendIfExist(bool append) { m_appendIfExist = append; }
    // The whole size the server announced: 0 before the answer, -1 when it gave none.
    int64_t willDownloadBytes() const { return m_willDownloadBytes; }
    void setWillDownloadBytes(int64_t bytes) { m_willDownloadBytes = bytes; }
    // Bytes now in the file.
    int64_t didDownloadBytes() const { return m_didDownloadBytes; }
    void setDidDownloadBytes(int64_t bytes) { m_didDownloadBytes = bytes; }
    // Why the transfer failed; set before the fail notification.
    const std::optional<NSError>& failure() const { return m_failure; }

    // Connection delegate.
    void connection(NSURLConnection* connection, const NSURLResponseRef& didReceiveResponse) override;
    void connection(NSURLConnection* connection, const Data& didReceiveData) override;
    void connection(NSURLConnection* connection, const NSError& didFailWithError) override;
    void connectionDidFinishLoading(NSURLConnection* connection) override;

    void postNotificationName(const std::string& name);

private:
    bool operationBreaked();
    bool openOutputFile();
    void fail(NSError error);

    NSURLRef m_downURL;
    std::string m_filePath;
    bool m_appendIfExist { false };
    std::shared_ptr<NSURLConnection> m_theConnection;
    bool m_operationFinished { false };
    bool m_operationFailed { false };
    bool m_operationBreaked { false };
    std::mutex m_breakLock;
    std::atomic<int64_t> m_willDownloadBytes { 0 };
    std::atomic<int64_t> m_didDownloadBytes { 0 };
    std::shared_ptr<NSFileHandle> m_downFile;
    // A resume answered 416 for a file that is already whole: the failure the
    // connection reports next is the end of a finished download.
    bool m_alreadyWhole { false };
    std::atomic<bool> m_dataNotificationPending { false };
    std::optional<NSError> m_failure;
};
