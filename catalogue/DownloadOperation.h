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
class NSHTTPURLResponse;

inline constexpr const char* downloadOperationDidSucceedNotification = "downloadOperationDidSucceedNotification";
inline constexpr const char* downloadOperationDidFailNotification = "downloadOperationDidFailNotification";
inline constexpr const char* downloadOperationDidRecieveDataNotification = "downloadOperationDidRecieveDataNotification";

// One URL into one file, afresh or appended to what an earlier attempt left
// (asking the server only for the missing bytes). Runs on a queue thread,
// turning that thread's run loop in 0.25 s slices, and reports its end by a
// notification handed to the main thread, with the operation as the object.
//
// Success means the file holds the whole resource: an error status, a body
// cut short or shorter than the size the server named, and a server that
// ignores the byte range (its whole body then replaces the partial file) are
// handled so that a success is never reported for a file that is not whole.
// A resume continues only the same version of the file: the validator of the
// answer that began the file is kept beside it ("<file>.validator") and sent
// as If-Range, and an answer for another part or another version empties the
// partial file, as does a server whose file is no longer the one begun, so
// the next attempt starts afresh. Byte counts are 64-bit, so resuming a file
// past 16 MB still asks for the right byte.
//
// The system fetches small files only (a feed and icons): a file that would
// grow past maximumBytes, or a transfer that runs longer than
// maximumDuration on the program's clock, fails, so a server that sends
// without end fills neither the disk nor the memory, and one that drips a
// byte now and then does not hold a download slot for good.
class DownloadOperation
    : public NSOperation
    , public NSURLConnectionDelegate {
public:
    static constexpr double requestTimeout = 15;
    static constexpr double runLoopSlice = 0.25;
    static constexpr int64_t defaultMaximumBytes = 4 * 1024 * 1024;
    static constexpr double maximumDuration = 120;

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
    // The most bytes the file may hold.
    int64_t maximumBytes() const { return m_maximumBytes; }
    void setMaximumBytes(int64_t bytes) { m_maximumBytes = bytes; }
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
    bool takesResumeAnswer(const NSHTTPURLResponse& response);
    void dropPartialFile();
    void keepValidator(const std::string& validator);
    void fail(NSError error);

    NSURLRef m_downURL;
    std::string m_filePath;
    bool m_appendIfExist { false };
    int64_t m_maximumBytes { defaultMaximumBytes };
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
    // The validator of the version the partial file holds ("" when unknown).
    std::string m_keptValidator;
    std::atomic<bool> m_dataNotificationPending { false };
    std::optional<NSError> m_failure;
};
