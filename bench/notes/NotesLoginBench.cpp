// A sign-in on the notes server, whose cost is the password's work factor
// (the stored routine hashes it). It must stay well under 100 ms; the factor
// is passwordRounds() in the schema. A wrong password and an address nobody
// has must cost as much as a sign-in, or the time would tell which addresses
// are registered.
#include "NotesBenchServer.h"

#include "notes/NotesConnection.h"
#include "notes/NotesSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

struct Account {
    std::string email;
    std::string password { "bench password" };
    long long rounds { 0 };
};

const Account& account()
{
    static const Account made = [] {
        NotesBenchServer::prepareProcess();
        Account a;
        std::string nick = "login" + std::to_string(getpid()) + "_" + std::to_string(time(nullptr));
        a.email = nick + "@example.org";
        NotesBenchServer::adminValue("SELECT createNewUser('" + a.email + "', 'Bench', '" + nick + "', '" + a.password + "')");
        a.rounds = std::atoll(NotesBenchServer::adminValue("SELECT passwordRounds()").c_str());
        return a;
    }();
    return made;
}

void signIn(benchmark::State& state, const std::string& email, const std::string& password, size_t expectedRows)
{
    const Account& a = account();
    NotesConnection connection;
    if (auto failure = connection.open(NotesSettings::current())) {
        state.SkipWithError(failure->c_str());
        return;
    }
    for (auto _ : state) {
        auto result = connection.execute("CALL userLogin(?, ?)", { email, password });
        if (result.failed() || result.rows.size() != expectedRows) {
            state.SkipWithError("the sign-in did not answer as expected");
            return;
        }
    }
    state.counters["rounds"] = static_cast<double>(a.rounds);
}

void BM_SignInUnknownAddress(benchmark::State& state)
{
    signIn(state, "nobody-" + account().email, account().password, 0);
}

void BM_SignInWrongPassword(benchmark::State& state)
{
    signIn(state, account().email, "not the " + account().password, 0);
}

void BM_SignIn(benchmark::State& state)
{
    signIn(state, account().email, account().password, 1);
}

} // namespace

BENCHMARK(BM_SignInUnknownAddress)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_SignInWrongPassword)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_SignIn)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
