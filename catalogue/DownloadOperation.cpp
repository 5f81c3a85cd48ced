#include "catalogue/DownloadOperation.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileHandle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSHTTPURLResponse.h"
#include "platform/foundation/NSMutableURLRequest.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURLConnection.h"
#include "platform/foundation/NSURLError.h"
#include "platform/foundation/WorkerTurns.h"

#include <charconv>

namespace {

constexpr int statusPartialContent = 206;
constexpr int statusRangeNotSatisfiable = 416;

// The number after the first "/" of a Content-Range value ("bytes 0-99/1000",
// "bytes */1000"), or -1 when there is none.
int64_t totalOfContentRange(const std::string& value)
{
    size_t slash = value.find('/');
    if (slash == std::string::npos)
        return -1;
    int64_t total = -1;
    auto begin = value.data() + slash + 1;
    auto [end, error] = std::from_chars(begin, value.data() + value.size(), total);
    return error == std::errc() && end != begin ? total : -1;
}

// The first byte a Content-Range value names ("bytes 1500-1999/2000"), or -1.
int64_t startOfContentRange(const std::string& value)
{
    if (!value.starts_with("bytes "))
        return -1;
    int64_t start = -1;
    auto begin = value.data() + 6;
    auto [end, error] = std::from_chars(begin, value.data() + value.size(), start);
    bool dash = end != value.data() + value.size() && *end == '-';
    return error == std::errc() && end != begin && dash ? start : -1;
}

// What names the version of the file an answer carries: its strong entity
// tag, else its modification date; "" when it names neither. Both are what
// If-Range accepts.
std::string validatorOf(const NSHTTPURLResponse& response)
{
    auto tag = response.valueForHTTPHeaderField("ETag");
    if (tag && !tag->empty() && !tag->starts_with("W/"))
        return *tag;
    return response.valueForHTTPHeaderField("Last-Modified").value_or("");
}

std::string validatorPath(const std::string& filePath) { return filePath + ".validator"; }

NSError urlError(int code, std::string description) { return NSError { NSURLErrorDomain, code, std::move(description), {} }; }

int64_t numberOr(const std::optional<std::string>& value, int64_t fallback)
{
    if (!value)
        return fallback;
    int64_t number = fallback;
    auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
    return error == std::errc() && end != value->data() ? number : fallback;
}

} // namespace

std::shared_ptr<DownloadOperation> DownloadOperation::queueDataLoadWithURL(NSURLRef url, std::string filePath, bool appendIfExist)
{
    auto operation = alloc_init<DownloadOperation>();
    operation->setDownURL(std::move(url));
    operation->setFilePath(std::move(filePath));
    operation->setAppendIfExist(appendIfExist);
    return operation;
}

void DownloadOperation::forceStop()
{
    std::lock_guard lock(m_breakLock);
    m_operationBreaked = true;
}

bool DownloadOperation::operationBreaked()
{
    std::lock_guard lock(m_breakLock);
    return m_operationBreaked;
}

bool DownloadOperation::openOutputFile()
{
    // Appending creates a missing file, so the first attempt and a resume
    // after the file was removed take the same road.
    m_downFile = NSFileHandle::fileHandleForWritingCreatingAtPath(m_filePath, !m_appendIfExist);
    if (!m_downFile)
        return false;
    m_didDownloadBytes = m_appendIfExist ? static_cast<int64_t>(m_downFile->seekToEndOfFile()) : 0;
    return true;
}

void DownloadOperation::main()
{
    {
        std::lock_guard lock(m_breakLock);
        m_operationBreaked = false;
    }
    m_operationFinished = false;
    m_operationFailed = false;
    m_alreadyWhole = false;
    m_keptValidator.clear();
    m_failure.reset();
    m_willDownloadBytes = 0;

    if (!openOutputFile()) {
        m_failure = NSError { NSCocoaErrorDomain, 0, "cannot open " + m_filePath, {} };
        postNotificationName(downloadOperationDidFailNotification);
        return;
    }

    auto& loop = NSRunLoop::currentRunLoop();
    double started = loop.now();
    auto request = NSMutableURLRequest::requestWithURL(m_downURL, NSURLRequestReloadIgnoringLocalCacheData, requestTimeout);
    request->setMaximumBodyLength(m_maximumBytes);
    if (m_appendIfExist) {
        request->setValue("bytes=" + std::to_string(m_didDownloadBytes.load()) + "-", "Range");
        if (m_didDownloadBytes > 0) {
            m_keptValidator = stringWithContentsOfFile(validatorPath(m_filePath)).value_or("");
            if (!m_keptValidator.empty())
                request->setValue(m_keptValidator, "If-Range");
        }
    }
    m_theConnection = NSURLConnection::connectionWithRequest(request, self<DownloadOperation>());

    while (!m_operationFinished && !m_operationFailed && !operationBreaked()) {
        if (loop.now() - started >= maximumDuration) {
            fail(urlError(NSURLErrorTimedOut, "The download took too long."));
            break;
        }
        WorkerTurns::count();
        loop.runModeBeforeDate(loop.now() + runLoopSlice);
    }

    m_theConnection->cancel();
    m_theConnection.reset();
    m_downFile->closeFile();
    bool writeFailed = m_downFile->failed();
    m_downFile.reset();

    if (operationBreaked())
        return;
    if (!m_operationFailed && writeFailed)
        fail(NSError { NSCocoaErrorDomain, 0, "cannot write " + m_filePath, {} });
    // A whole file has nothing left to resume.
    if (!m_operationFailed && m_appendIfExist)
        NSFileManager::defaultManager().removeItemAtPath(validatorPath(m_filePath));
    postNotificationName(m_operationFailed ? downloadOperationDidFailNotification : downloadOperationDidSucceedNotification);
}

void DownloadOperation::connection(NSURLConnection*, const NSURLResponseRef& didReceiveResponse)
{
    auto response = std::dynamic_pointer_cast<NSHTTPURLResponse>(didReceiveResponse);
    if (!response || response->allHeaderFields().empty())
        return;
    if (m_appendIfExist && m_didDownloadBytes > 0 && !takesResumeAnswer(*response))
        return;
    if (m_appendIfExist && m_didDownloadBytes == 0 && response->statusCode() < 300)
        keepValidator(validatorOf(*response));

    if (auto contentRange = response->valueForHTTPHeaderField("Content-Range"))
        m_willDownloadBytes = totalOfContentRange(*contentRange);
    else
        m_willDownloadBytes = numberOr(response->valueForHTTPHeaderField("Content-Length"), -1);
    if (m_willDownloadBytes > m_maximumBytes)
        fail(urlError(NSURLErrorDataLengthExceedsMaximum, "The file is larger than allowed."));
}

bool DownloadOperation::takesResumeAnswer(const NSHTTPURLResponse& response)
{
    int status = response.statusCode();
    auto contentRange = response.valueForHTTPHeaderField("Content-Range");
    if (status == statusRangeNotSatisfiable) {
        // Nothing lies past the end of a whole file. Any other size, or none,
        // means the server's file is not the one begun.
        int64_t total = contentRange ? totalOfContentRange(*contentRange) : -1;
        m_alreadyWhole = total == m_didDownloadBytes;
        if (m_alreadyWhole)
            m_willDownloadBytes = total;
        else
            dropPartialFile();
        return false;
    }
    // An error fails the connection; the partial file stays for later.
    if (status >= 400)
        return true;
    if (status != statusPartialContent) {
        // The server ignored the range, or the file changed and If-Range
        // made it send all of it: the whole body replaces the partial file.
        dropPartialFile();
        return true;
    }
    std::string validator = validatorOf(response);
    bool sameVersion = m_keptValidator.empty() || validator.empty() || validator == m_keptValidator;
    if (!contentRange || startOfContentRange(*contentRange) != m_didDownloadBytes || !sameVersion) {
        dropPartialFile();
        fail(urlError(NSURLErrorBadServerResponse, "The server answered with another part of the file."));
        return false;
    }
    return true;
}

void DownloadOperation::dropPartialFile()
{
    m_downFile->truncateFileAtOffset(0);
    m_didDownloadBytes = 0;
    keepValidator("");
}

void DownloadOperation::keepValidator(const std::string& validator)
{
    m_keptValidator = validator;
    auto& files = NSFileManager::defaultManager();
    if (validator.empty())
        files.removeItemAtPath(validatorPath(m_filePath));
    else
        files.createFileAtPath(validatorPath(m_filePath), validator);
}

void DownloadOperation::connection(NSURLConnection*, const Data& didReceiveData)
{
    if (operationBreaked() || m_operationFailed)
        return;
    if (m_didDownloadBytes + static_cast<int64_t>(didReceiveData.size()) > m_maximumBytes) {
        fail(urlError(NSURLErrorDataLengthExceedsMaximum, "The file is larger than allowed."));
        return;
    }
    m_didDownloadBytes += static_cast<int64_t>(didReceiveData.size());
    if (m_downFile)
        m_downFile->writeData(std::string_view(reinterpret_cast<const char*>(didReceiveData.data()), didReceiveData.size()));
    // Progress is posted again only once the main thread has taken the last
    // one: a fast transfer does not queue a notification per piece.
    if (!m_dataNotificationPending.exchange(true)) {
        NSRunLoop::mainRunLoop().post([operation = self<DownloadOperation>()] {
            operation->m_dataNotificationPending = false;
            NSNotificationCenter::defaultCenter().postNotificationName(downloadOperationDidRecieveDataNotification, operation);
        });
    }
}

void DownloadOperation::connection(NSURLConnection*, const NSError& didFailWithError)
{
    if (m_alreadyWhole) {
        m_operationFinished = true;
        return;
    }
    fail(didFailWithError);
}

void DownloadOperation::connectionDidFinishLoading(NSURLConnection*)
{
    // However cleanly the connection closed, a file short of the size the
    // server named is not whole; it stays for a resume. (0 is no size named:
    // an answer without header fields is passed over.)
    if (m_willDownloadBytes > 0 && m_didDownloadBytes != m_willDownloadBytes) {
        fail(urlError(NSURLErrorNetworkConnectionLost, "The server sent less than the file's size."));
        return;
    }
    m_operationFinished = true;
}

void DownloadOperation::fail(NSError error)
{
    // The first reason is the one that ended the transfer.
    if (!m_operationFailed)
        m_failure = std::move(error);
    m_operationFailed = true;
}

void DownloadOperation::postNotificationName(const std::string& name)
{
    NSRunLoop::mainRunLoop().post([operation = self<DownloadOperation>(), name] {
        NSNotificationCenter::defaultCenter().postNotificationName(name, operation);
    });
}
