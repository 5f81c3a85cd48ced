// The user's files under a kill: a child process saves every kind of user
// file in a loop and is killed with SIGKILL at a random save; afterwards each
// file is whole (the old or the new version), none was set aside as damaged,
// and the program starts on that home.

#include "MainScreenSession.h"

#include "support/TemporaryAppHome.h"
#include "support/TestPaths.h"

#include "content/MainManager.h"
#include "content/Store.h"
#include "kit/support/Localize.h"
#include "kit/utils/RandomSource.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"
#include "quiz/QuizFinishPage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kProgressVariable = "VELMORA_CHURN_FD";
constexpr const char* kMarkKey = "churnMark";
constexpr const char* kScoreKey = "kMultichoiceQuizHighScoresKey";

// The two versions every file alternates between.
Dictionary notesVersion(bool second)
{
    return Dictionary { { "Heart", std::string(second ? "second note" : "first note") } };
}

std::string markVersion(bool second)
{
    return second ? "second" : "first";
}

std::string mainBundle()
{
    return buildDirectory() + "/bundles/reduced/main";
}

// Starts this program again running only the saving loop, in `home`, telling
// its progress (one byte per round of saves) on `progress`.
pid_t startChurn(const std::string& home, int progress)
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string filter = "--gtest_filter=UserFilesChurnChild.SavesInALoop";
    std::vector<char*> argv { self.data(), filter.data(), nullptr };
    std::vector<std::string> settings { "VELMORA_HOME=" + home, std::string(kProgressVariable) + "=" + std::to_string(progress),
        "LANGUAGE=en", "LSAN_OPTIONS=detect_leaks=0" };
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        std::string_view entry = *e;
        if (!entry.starts_with("VELMORA_HOME=") && !entry.starts_with("LANGUAGE=") && !entry.starts_with("LSAN_OPTIONS="))
            envp.push_back(*e);
    }
    for (auto& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return child;
}

std::vector<std::filesystem::path> filesUnder(const std::string& home)
{
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    return files;
}

// Every saved file reads, and holds one of the two versions the loop writes.
void expectWholeFiles(const std::string& home, int round)
{
    SCOPED_TRACE("after kill " + std::to_string(round));
    bool sawFlags = false;
    for (auto& path : filesUnder(home)) {
        std::string name = path.filename().string();
        EXPECT_EQ(name.find(".corrupt"), std::string::npos) << path << " was set aside as damaged";
        if (name.find(".tmp-") != std::string::npos)
            continue; // what a killed save left; cleared at the next start
        if (path.extension() != ".plist" && name != "locale.app")
            continue;
        auto value = PropertyList::read(path.string());
        ASSERT_TRUE(value) << path << " does not read";
        if (name.starts_with(".flagsSettings_")) {
            sawFlags = true;
            // Every flag of the system was switched together in one save.
            std::vector<bool> states;
            for (auto& [system, pins] : *value->asDictionary()) {
                if (auto* table = pins.asDictionary())
                    for (auto& [title, flag] : *table)
                        states.push_back(flag.boolValue());
            }
            ASSERT_FALSE(states.empty());
            EXPECT_TRUE(std::all_of(states.begin(), states.end(), [&](bool s) { return s == states.front(); })) << path << " mixes two saves";
        } else if (name.starts_with("notes_")) {
            EXPECT_TRUE(*value == Value(notesVersion(false)) || *value == Value(notesVersion(true))) << path;
        } else if (name == "Velmora.plist") {
            auto mark = (*value)[kMarkKey].stringValue();
            EXPECT_TRUE(mark == markVersion(false) || mark == markVersion(true)) << path << " holds " << mark;
            EXPECT_GE((*value)[kScoreKey].integerValue(), 1) << path << " lost the best score";
        }
    }
    EXPECT_TRUE(sawFlags) << "the loop never saved the pin flags";
}

}

// Runs only when the test below starts it: saves each user file in turn, for
// ever, alternating two versions.
TEST(UserFilesChurnChild, SavesInALoop)
{
    const char* progressFd = std::getenv(kProgressVariable);
    if (!progressFd)
        GTEST_SKIP();
    int progress = std::atoi(progressFd);
    NSUserDefaults::resetStandardUserDefaults();
    NSBundle::setMainBundlePath(mainBundle());
    auto error = MainManager::center()->loadXMLFileAtPath(mainBundle() + "/Velmora.xml");
    ASSERT_FALSE(error);
    MainManager::center()->getParts();
    auto store = Store::instance();
    store->readDictOfFlags();
    ASSERT_FALSE(store->dictFlags().allKeys().empty());
    std::string system = store->dictFlags().allKeys().front();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    for (long round = 0;; ++round) {
        bool second = round % 2 == 1;
        store->setStateForAllOfSystem(second, system);
        store->saveSettingsFlags();
        store->pinsNotes() = notesVersion(second);
        store->saveCustomPinsToFile();
        Localize::getInstance()->setLocaleForApplication("en", true);
        defaults.setObject(Value(markVersion(second)), kMarkKey);
        defaults.synchronize();
        // A best score beaten every round: the quizzes' own saving road.
        QuizFinishPage::bestScoreAfterGame(kScoreKey, static_cast<int32_t>(round + 1));
        char tick = '.';
        if (write(progress, &tick, 1) != 1)
            return;
    }
}

TEST(UserFilesUnderKill, EveryFileIsOldOrNewAndTheProgramStarts)
{
    TemporaryAppHome folder;
    const std::string& home = folder.path();
    seedRandomGenerator(20261216);
    for (int round = 1; round <= 12; ++round) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        pid_t child = startChurn(home, ends[1]);
        close(ends[1]);
        ASSERT_GT(child, 0);
        // Let it save a random number of rounds, then kill it wherever it is.
        int rounds = randomInRange(1, 40);
        int seen = 0;
        char tick;
        while (seen < rounds && read(ends[0], &tick, 1) == 1)
            ++seen;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ends[0]);
        ASSERT_EQ(seen, rounds) << "the saving loop stopped by itself";
        ASSERT_TRUE(WIFSIGNALED(status));
        expectWholeFiles(home, round);
        if (HasFatalFailure())
            return;
    }

    MainScreenSession session("main", home);
    ASSERT_TRUE(session.started()) << "the program does not start on the saved files";
    // The program itself never reads the language setting: its file is
    // cleared of a killed save at the setting's first use, not at the start.
    ASSERT_EQ(Localize::getInstance()->path(), session.home().file("Documents/locale.app"));
    for (auto& path : filesUnder(session.home().path())) {
        EXPECT_EQ(path.filename().string().find(".corrupt"), std::string::npos) << path;
        EXPECT_EQ(path.filename().string().find(".tmp-"), std::string::npos) << path << " left from a killed save";
    }
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().stringForKey(kMarkKey)) << "the saved defaults were not read";
}
