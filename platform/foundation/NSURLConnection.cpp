/*
 * Runs each transfer on a detached worker thread and turns what it reports into tasks for the run
 * loop of the thread that called start(). Response, body and outcome all pass through deliver(),
 * which checks for cancellation and finds the delegate when the task runs. The worker, the queued
 * tasks and the connection share one Transfer record. The synchronous call skips all of this and
 * performs the transfer on the caller's thread, while the asynchronous one is an ordinary
 * connection with a collecting delegate.
 */
#include "platform/foundation/NSURLConnection.h"

#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/CurlTransfer.h"
#include "platform/foundation/NSHTTPURLResponse.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURLConnectionDelegate.h"

#include <atomic>
#include <mutex>
#include <thread>

// State shared across threads. The flag is atomic because cancel() may set it while the worker
// reads it; started, onMainLoop and loop are written before the worker exists, and pendingBody is
// touched only under pendingMutex.
struct NSURLConnection::Transfer {
    std::atomic<bool> cancelled { false };
    bool started { false };
    bool onMainLoop { false };
    std::weak_ptr<NSRunLoop> loop;
    // Body bytes that arrived while the last piece still waited for the
    // loop: they join it, so a loop that lags takes one message, not one per
    // network read.
    std::mutex pendingMutex;
    std::shared_ptr<Data> pendingBody;

    void post(std::function<void()> task) const
    {
        if (onMainLoop) {
            NSRunLoop::mainRunLoop().post(std::move(task));
        } else if (auto target = loop.lock()) {
            // The loop is held weakly, so once the starting thread's loop is gone the message is
            // dropped.
            target->post(std::move(task));
        }
    }
};

std::shared_ptr<NSURLConnection> NSURLConnection::connectionWithRequest(NSURLRequestRef request, std::shared_ptr<NSURLConnectionDelegate> delegate)
{
    auto connection = alloc<NSURLConnection>();
    connection->initWithRequest(std::move(request), std::move(delegate), true);
    return connection;
}

void NSURLConnection::initWithRequest(NSURLRequestRef request, std::shared_ptr<NSURLConnectionDelegate> delegate, bool startImmediately)
{
    request_ = std::move(request);
    delegate_ = std::move(delegate);
    transfer_ = std::make_shared<Transfer>();
    if (startImmediately)
        start();
}

void NSURLConnection::start()
{
    // A call before initWithRequest, or a second call, does nothing.
    if (!transfer_ || transfer_->started)
        return;
    transfer_->started = true;
    transfer_->onMainLoop = NSRunLoop::isMainThread();
    if (!transfer_->onMainLoop)
        transfer_->loop = NSRunLoop::currentRunLoopPointer();
    // The worker and every message it posts hold the connection, so it stays
    // alive while it runs, as on the phone.
    auto self = this->self<NSURLConnection>();
    // A null request is replaced by one with a null URL, because the worker dereferences it.
    auto request = request_ ? request_ : NSURLRequest::requestWithURL(nullptr);
    auto transfer = transfer_;
    // Counted until its last message is posted: a transfer ends by itself,
    // at the latest at its time-out.
    std::thread([transfer, request, self, work = BackgroundWork()] {
        CurlTransfer::Callbacks callbacks;
        callbacks.response = [self](std::shared_ptr<NSHTTPURLResponse> response) {
            NSURLResponseRef answer = std::move(response);
            self->deliver([self, answer](NSURLConnectionDelegate& d) { d.connection(self.get(), answer); }, false);
        };
        callbacks.data = [self, transfer](const uint8_t* bytes, size_t length) {
            {
                std::lock_guard lock(transfer->pendingMutex);
                if (transfer->pendingBody) {
                    transfer->pendingBody->insert(transfer->pendingBody->end(), bytes, bytes + length);
                    // The message already queued will pick these bytes up. If three reads of 1000
                    // bytes arrive before the loop turns, the first posts a message, the other two
                    // append, and the delegate gets one piece of 3000.
                    return;
                }
                transfer->pendingBody = std::make_shared<Data>(bytes, bytes + length);
            }
            self->deliver([self, transfer](NSURLConnectionDelegate& d) {
                std::shared_ptr<Data> body;
                {
                    std::lock_guard lock(transfer->pendingMutex);
                    // The move leaves pendingBody null, so the next read posts a new message. The
                    // delegate is called after the lock is released, so its work does not hold up
                    // the worker.
                    body = std::move(transfer->pendingBody);
                }
                if (body)
                    d.connection(self.get(), *body);
            }, false);
        };
        auto error = CurlTransfer::perform(*request, callbacks, transfer->cancelled);
        // Posted after perform() has returned, so the response and body messages were posted
        // before it. The error is copied into the message because the local one dies with the
        // worker.
        if (error)
            self->deliver([self, e = *error](NSURLConnectionDelegate& d) { d.connection(self.get(), e); }, true);
        else
            self->deliver([self](NSURLConnectionDelegate& d) { d.connectionDidFinishLoading(self.get()); }, true);
    }).detach();
}

void NSURLConnection::deliver(std::function<void(NSURLConnectionDelegate&)> message, bool last)
{
    // Runs on the worker; the message itself runs on the connection's loop.
    auto transfer = transfer_;
    // The raw `this` stays valid because each message passed in captures a shared pointer to the
    // connection; a new message must do the same.
    transfer->post([this, transfer, message = std::move(message), last] {
        // Tested when the task runs, not when it is posted, so messages already queued at the time
        // of a cancel are silenced too.
        if (transfer->cancelled)
            return;
        // Held for the call: the delegate may drop its last reference to us.
        auto delegate = delegate_;
        // Cleared before the final message runs, which breaks the cycle when delegate and
        // connection hold each other.
        if (last)
            delegate_.reset();
        if (delegate)
            message(*delegate);
    });
}

void NSURLConnection::cancel()
{
    if (!transfer_)
        return;
    // Does not wait for the worker, which keeps the connection alive until perform() returns.
    transfer_->cancelled = true;
    delegate_.reset();
}

std::optional<Data> NSURLConnection::sendSynchronousRequest(const NSURLRequest& request, NSURLResponseRef* response, NSError* error)
{
    Data body;
    CurlTransfer::Callbacks callbacks;
    // Both out parameters may be null. The response can be filled in even when the call then
    // fails, whereas a partly received body is discarded.
    callbacks.response = [response](std::shared_ptr<NSHTTPURLResponse> answer) {
        if (response)
            *response = std::move(answer);
    };
    callbacks.data = [&body](const uint8_t* bytes, size_t length) { body.insert(body.end(), bytes, bytes + length); };
    // Stays false for the whole call: a synchronous transfer cannot be cancelled.
    std::atomic<bool> never { false };
    if (auto failure = CurlTransfer::perform(request, callbacks, never)) {
        if (error)
            *error = *failure;
        return std::nullopt;
    }
    return body;
}

namespace {

// Gathers a connection's messages into one completion call.
class CompletionCollector : public NSURLConnectionDelegate {
public:
    explicit CompletionCollector(NSURLConnection::CompletionHandler handler)
        : handler_(std::move(handler))
    {
    }

    void connection(NSURLConnection*, const NSURLResponseRef& response) override { response_ = response; }
    void connection(NSURLConnection*, const Data& data) override { body_.insert(body_.end(), data.begin(), data.end()); }
    // Body bytes gathered before the failure are not passed on, and the error pointer is good only
    // during the call. A finish without a body gives empty data instead, so nullopt always means
    // failure.
    void connection(NSURLConnection*, const NSError& error) override { handler_(response_, std::nullopt, &error); }
    void connectionDidFinishLoading(NSURLConnection*) override { handler_(response_, body_, nullptr); }

private:
    NSURLConnection::CompletionHandler handler_;
    NSURLResponseRef response_;
    Data body_;
};

} // namespace

void NSURLConnection::sendAsynchronousRequest(NSURLRequestRef request, CompletionHandler handler)
{
    // The returned connection is dropped on purpose: the worker and its messages keep it alive,
    // and the caller has no handle for cancelling.
    connectionWithRequest(std::move(request), std::make_shared<CompletionCollector>(std::move(handler)));
}
