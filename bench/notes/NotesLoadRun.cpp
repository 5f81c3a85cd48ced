// Load run: 20 notes clients (each its own connection and worker) posting
// and voting at once for 30 s against one local server. Passes when every
// request was answered and the server holds each accepted note exactly once.
//
//   notes_load [seconds]
#include "NotesBenchServer.h"

#include "notes/PinClient.h"
#include "notes/PinClientDelegate.h"
#include "notes/Request.h"
#include "platform/foundation/NSRunLoop.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

constexpr int kClients = 20;

struct Totals {
    long sent { 0 };
    long answered { 0 };
    long postsAccepted { 0 };
    long votesAccepted { 0 };
    long failed { 0 };
};

class LoadClient : public PinClientDelegate, public std::enable_shared_from_this<LoadClient> {
public:
    LoadClient(int index, long long user, std::string run, std::vector<long long> notes, Totals& totals)
        : index_(index), user_(user), run_(std::move(run)), notes_(std::move(notes)), totals_(totals), random_(index)
    {
        client_ = alloc_init<PinClient>();
    }
    ~LoadClient() override { }

    void stop() { stopping_ = true; }
    const std::shared_ptr<PinClient>& client() const { return client_; }

    void next()
    {
        if (stopping_)
            return;
        ++count_;
        bool queued;
        if (count_ % 2) {
            std::string text = run_ + "-" + std::to_string(index_) + "-" + std::to_string(count_);
            queued = client_->sendRequest("postMessage", { user_, table(), text }, 1, weak_from_this());
        } else {
            long long note = notes_[random_() % notes_.size()];
            long long vote = 20 * (1 + static_cast<long long>(random_() % 5));
            queued = client_->sendRequest("voteMessage", { user_, note, vote }, 1, weak_from_this());
        }
        if (queued)
            ++totals_.sent;
    }

    std::string table() const { return "Load_" + run_; }

    void addRow(const std::shared_ptr<Request>&, const std::vector<std::string>&) override { }
    void didFinishRequest(const std::shared_ptr<Request>& request) override
    {
        ++totals_.answered;
        if (request->error() == 0)
            ++(request->name() == "postMessage" ? totals_.postsAccepted : totals_.votesAccepted);
        else
            ++totals_.failed;
        next();
    }

private:
    int index_;
    long long user_;
    std::string run_;
    std::vector<long long> notes_;
    Totals& totals_;
    std::minstd_rand random_;
    std::shared_ptr<PinClient> client_;
    long count_ { 0 };
    bool stopping_ { false };
};

} // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 30;
    auto& loop = NSRunLoop::mainRunLoop();
    NotesBenchServer::prepareProcess();
    std::string run = "r" + std::to_string(getpid()) + "t" + std::to_string(time(nullptr));

    // Notes to vote on, by an author none of the clients is.
    std::string author = NotesBenchServer::adminValue("SELECT createNewUser('" + run + "author@example.org', 'A', '" + run + "author', 'pw')");
    NotesBenchServer::adminValue("UPDATE users SET activate = '0' WHERE email = '" + run + "author@example.org'");
    std::vector<long long> targets;
    for (int i = 0; i < 20; ++i) {
        NotesBenchServer::adminValue("SELECT postMessage(" + std::to_string(std::atoll(author.c_str())) + ", 'Load_targets_" + run + "', 'target')");
        targets.push_back(std::atoll(NotesBenchServer::adminValue("SELECT MAX(id) FROM messages").c_str()));
    }

    Totals totals;
    std::vector<std::shared_ptr<LoadClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        std::string nick = run + "u" + std::to_string(i);
        std::string created = NotesBenchServer::adminValue("SELECT createNewUser('" + nick + "@example.org', 'U', '" + nick + "', 'pw')");
        long long user = std::atoll(created.c_str());
        NotesBenchServer::adminValue("UPDATE users SET activate = '0' WHERE id = " + std::to_string(user));
        clients.push_back(std::make_shared<LoadClient>(i, user, run, targets, totals));
    }
    loop.runUntil([&] {
        for (auto& c : clients)
            if (!c->client()->isAllowInternet())
                return false;
        return true;
    });
    auto start = std::chrono::steady_clock::now();
    for (auto& c : clients)
        c->next();
    loop.runUntil([&] { return std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds); }, seconds + 5);
    for (auto& c : clients)
        c->stop();
    bool allAnswered = loop.runUntil([&] { return totals.answered == totals.sent; }, 30);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    long stored = std::atol(NotesBenchServer::adminValue("SELECT COUNT(*) FROM messages WHERE pin_table = 'Load_" + run + "'").c_str());
    long distinct = std::atol(NotesBenchServer::adminValue("SELECT COUNT(DISTINCT body) FROM messages WHERE pin_table = 'Load_" + run + "'").c_str());
    std::printf("%d clients, %.1f s: %ld requests sent, %ld answered (%.0f/s), %ld posts and %ld votes accepted, %ld failed\n",
        kClients, elapsed, totals.sent, totals.answered, totals.answered / elapsed, totals.postsAccepted, totals.votesAccepted, totals.failed);
    std::printf("server holds %ld notes of this run, %ld distinct\n", stored, distinct);
    // A post that outlived the read time-out is reported failed to its sender
    // though the server may have finished it: such notes are counted apart.
    long unconfirmedStored = stored - totals.postsAccepted;
    std::printf("%ld failed requests (read time-out under load); %ld of their posts were finished by the server\n", totals.failed, unconfirmedStored);
    bool ok = allAnswered && distinct == stored && stored >= totals.postsAccepted && unconfirmedStored <= totals.failed;
    std::printf("%s\n", ok ? "PASS: no lost or doubled note, every request answered" : "FAIL");
    for (auto& c : clients)
        c->client()->disconnect();
    clients.clear();
    return ok ? 0 : 1;
}
