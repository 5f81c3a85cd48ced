// Load run: 20 notes clients (each its own connection and worker) posting
// and voting at once for 30 s against one local server. Passes when every
// request was answered, at least 95% of them were accepted, the server holds
// each accepted note exactly once and each voter's vote on a note is the last
// one the voter sent there.
//
//   notes_load [seconds]
#include "NotesBenchServer.h"

#include "notes/PinClient.h"
#include "notes/PinClientDelegate.h"
#include "notes/Request.h"
#include "platform/foundation/NSRunLoop.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

constexpr int kClients = 20;
// Below this share of accepted requests the run fails: a server or client
// that refuses or loses work under load is what this run is for.
constexpr double kRequiredSuccessRate = 0.95;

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
        bool accepted = request->error() == 0;
        if (accepted)
            ++(request->name() == "postMessage" ? totals_.postsAccepted : totals_.votesAccepted);
        else
            ++totals_.failed;
        if (request->name() == "voteMessage") {
            // The values the server may hold for this note: the last accepted
            // vote, or one sent after it whose answer was lost (the server
            // may have finished it).
            auto& possible = votes_[request->intParameter(1)];
            if (accepted)
                possible.clear();
            possible.insert(request->intParameter(2));
            if (accepted)
                accepted_.insert(request->intParameter(1));
        }
        next();
    }

    // Each of this voter's stored votes is one it may hold, and every note
    // with an accepted vote has one. Answers the number of mismatches.
    long checkStoredVotes() const
    {
        std::map<long long, long long> stored;
        std::istringstream rows(NotesBenchServer::adminValue(
            "SELECT GROUP_CONCAT(CONCAT(message_id, ' ', vote) SEPARATOR ' ') FROM votes WHERE user_id = " + std::to_string(user_)));
        for (long long note, vote; rows >> note >> vote;)
            stored[note] = vote;
        long mismatches = 0;
        for (auto& [note, vote] : stored) {
            auto possible = votes_.find(note);
            if (possible == votes_.end() || !possible->second.count(vote))
                ++mismatches;
        }
        for (long long note : accepted_)
            if (!stored.count(note))
                ++mismatches;
        return mismatches;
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
    std::map<long long, std::set<long long>> votes_;
    std::set<long long> accepted_;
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
    // A post that outlived the read time-out is reported failed to its sender
    // though the server may have finished it: such notes are counted apart.
    long unconfirmedStored = stored - totals.postsAccepted;
    std::printf("%ld failed requests; %ld of their posts were finished by the server anyway (an answer lost to the read time-out)\n",
        totals.failed, unconfirmedStored);
    long voteMismatches = 0;
    for (auto& c : clients)
        voteMismatches += c->checkStoredVotes();
    std::printf("%ld stored votes differ from the last one their voter sent\n", voteMismatches);
    double successRate = totals.answered > 0 ? double(totals.postsAccepted + totals.votesAccepted) / totals.answered : 0;
    std::printf("%.1f%% of the answered requests accepted (at least %.0f%% required)\n", 100 * successRate, 100 * kRequiredSuccessRate);
    bool ok = allAnswered && totals.sent > 0 && successRate >= kRequiredSuccessRate && distinct == stored
        && stored >= totals.postsAccepted && unconfirmedStored <= totals.failed && voteMismatches == 0;
    std::printf("%s\n", ok ? "PASS: no lost or doubled note or vote, every request answered, enough accepted" : "FAIL");
    for (auto& c : clients)
        c->client()->disconnect();
    clients.clear();
    return ok ? 0 : 1;
}
