#include "catalogue/DownloadOperation.h"

#include "platform/foundation/NSFileHandle.h"
#include "platform/foundation/NSHTTPURLResponse.h"
#include "platform/foundation/NSMutableURLRequest.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURLConnection.h"
#include "platform/foundation/NSURLError.h"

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
    m_failure.reset();
    m_willDownloadBytes = 0;

    if (!openOutputFile()) {
        m_failure = NSError { NSCocoaErrorDomain, 0, "cannot open " + m_filePath, {} };
        postNotificationName(downloadOperationDidFailNotification);
        return;
    }

    auto request = NSMutableURLRequest::requestWithURL(m_downURL, NSURLRequestReloadIgnoringLocalCacheData, requestTimeout);
    if (m_appendIfExist)
        request->setValue("bytes=" + std::to_string(m_didDownloadBytes.load()) + "-", "Range");
    m_theConnection = NSURLConnection::connectionWithRequest(request, self<DownloadOperation>());

    auto& loop = NSRunLoop::currentRunLoop();
    while (!m_operationFinished && !m_operationFailed && !operationBreaked())
        loop.runModeBeforeDate(loop.now() + runLoopSlice);

    m_theConnection->cancel();
    m_theConnection.reset();
    m_downFile->closeFile();
    bool writeFailed = m_downFile->failed();
    m_downFile.reset();

    if (operationBreaked())
        return;
    if (!m_operationFailed && writeFailed)
        fail(NSError { NSCocoaErrorDomain, 0, "cannot write " + m_filePath, {} });
    postNotificationName(m_operationFailed ? downloadOperationDidFailNotification : downloadOperationDidSucceedNotification);
}

void DownloadOperation::connection(NSURLConnection*, const NSURLResponseRef& didReceiveResponse)
{
    auto response = std::dynamic_pointer_cast<NSHTTPURLResponse>(didReceiveResponse);
    if (!response || response->allHeaderFields().empty())
        return;
    int status = response->statusCode();
    auto contentRange = response->valueForHTTPHeaderField("Content-Range");

    if (m_appendIfExist && m_didDownloadBytes > 0) {
        if (status == statusRangeNotSatisfiable) {
            // Nothing lies past the end of a whole file; a server that names
            // another size has changed the file, and that stays a failure.
            int64_t total = contentRange ? totalOfContentRange(*contentRange) : -1;
            m_alreadyWhole = total < 0 || total == m_didDownloadBytes;
            if (m_alreadyWhole)
                m_willDownloadBytes = m_didDownloadBytes.load();
            return;
        }
        if (status < 400 && status != statusPartialContent) {
            // The server ignored the range and sends the whole body: it
            // replaces the partial file instead of being appended to it.
            m_downFile->truncateFileAtOffset(0);
            m_didDownloadBytes = 0;
        }
    }

    if (contentRange)
        m_willDownloadBytes = totalOfContentRange(*contentRange);
    else
        m_willDownloadBytes = numberOr(response->valueForHTTPHeaderField("Content-Length"), -1);
}

void DownloadOperation::connection(NSURLConnection*, const Data& didReceiveData)
{
    if (operationBreaked())
        return;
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
    m_operationFinished = true;
}

void DownloadOperation::fail(NSError error)
{
    m_failure = std::move(error);
    m_operationFailed = true;
}

void DownloadOperation::postNotificationName(const std::string& name)
{
    NSRunLoop::mainRunLoop().post([operation = self<DownloadOperation>(), name] {
        NSNotificationCenter::defaultCenter().postNotificationName(name, operation);
    });
}
