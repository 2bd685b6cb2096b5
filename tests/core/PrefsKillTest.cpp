// The preference store killed in the middle of saving: a child process saves in a loop and is
// killed with SIGKILL at a random moment, a few hundred times (VORTELAK_KILLS sets how many); then
// the same on a tiny disk kept nearly full, so that many saves fail for want of space
// (VORTELAK_FULL_DISK_KILLS). The child tells over a pipe which save it began and which it
// finished; after every kill the store loads whole, from the file or its backup, with either the
// last finished save or the one in flight, and no half-written temporary file is left behind.
#include "Fixture.h"
#include "PrivateTmpfs.h"

#include "engine/app/Prefs.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using engine::Prefs;
namespace fs = std::filesystem;

namespace {

constexpr long long kPage = 4096;

void Report(int fd, int value) {
    // A failed write only loses the report; the child is killed soon anyway.
    (void)!::write(fd, &value, sizeof value);
}

std::string Note(int counter, size_t padding) {
    return "written with " + std::to_string(counter) + std::string(padding, '.');
}

// Saves forever: before each save it reports the counter, after a save that went through its
// negative, so the parent knows what the file may hold.
[[noreturn]] void SaveForever(const std::string& path, size_t padding, int reportFd) {
    Prefs::ResetForTests();
    Prefs::Open(path);
    int counter = Prefs::GetInt("Counter", 0);
    for (;;) {
        ++counter;
        // Two keys a save: a file from a torn write would show them out of step.
        Prefs::SetInt("Counter", counter);
        Prefs::SetString("Note", Note(counter, padding));
        Report(reportFd, counter);
        if (Prefs::Save()) Report(reportFd, -counter);
    }
}

struct KillPlan {
    std::string path;
    int kills = 0;
    size_t padding = 0;               ///< extra bytes in each save, to make the file span pages
    int maxWaitUs = 4000;             ///< the kill comes at random up to this long after the fork
    std::function<void()> beforeEach; ///< e.g. fill the disk again
};

struct KillTally {
    int saves = 0, failedSaves = 0, fromBackup = 0, reached = 0;
};

KillTally KillDuringSaves(vtest::Fixture& f, const KillPlan& plan) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> wait(0, plan.maxWaitUs);
    KillTally tally;
    int before = 0;
    for (int k = 0; k < plan.kills && !::testing::Test::HasFatalFailure(); ++k) {
        if (plan.beforeEach) plan.beforeEach();
        int fds[2];
        if (::pipe(fds) != 0) {
            ADD_FAILURE() << "pipe failed";
            return tally;
        }
        const pid_t child = fork();
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            return tally;
        }
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(plan.path, plan.padding, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "kill " << k << ": the child ended on its own";
        int begun = 0, finished = before, value = 0, begunCount = 0, finishedCount = 0;
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            if (value > 0)
                begun = value, ++begunCount;
            else
                finished = -value, ++finishedCount;
        }
        ::close(fds[0]);
        tally.saves += finishedCount;
        // A begun save left unfinished at the end was cut by the kill, not refused by the disk.
        tally.failedSaves += begunCount - finishedCount - (begun > finished ? 1 : 0);

        f.ClearLog();
        Prefs::ResetForTests();
        Prefs::Open(plan.path);
        const int counter = Prefs::GetInt("Counter", 0);
        EXPECT_TRUE(counter == finished || (begun > finished && counter == begun))
            << "kill " << k << ": the store holds save " << counter << ", not the last finished (" << finished
            << ") nor the one in flight (" << begun << ")";
        if (counter > 0) {
            EXPECT_EQ(Prefs::GetString("Note"), Note(counter, plan.padding)) << "kill " << k;
        }
        EXPECT_FALSE(f.LogContains("damaged")) << "kill " << k;
        EXPECT_FALSE(fs::exists(plan.path + ".tmp")) << "kill " << k << ": a half-written save was left";
        tally.fromBackup += f.LogContains("restored") ? 1 : 0;
        before = counter;
        Prefs::Save(); // a restored store writes itself back, as the game does at its next save
    }
    Prefs::ResetForTests();
    tally.reached = before;
    return tally;
}

int KillsFromEnv(const char* name, int fallback) {
    const char* env = std::getenv(name);
    return env ? std::max(1, std::atoi(env)) : fallback;
}

TEST(PrefsKill, EveryKillDuringASaveLeavesAWholeStoreWithTheLastOrTheInFlightSave) {
    vtest::Fixture f;
    KillPlan plan;
    plan.path = f.dataDir() + "/prefs.json";
    plan.kills = KillsFromEnv("VORTELAK_KILLS", 200);
    plan.maxWaitUs = 20000; // a real disk's sync takes milliseconds: let some saves go through
    const KillTally t = KillDuringSaves(f, plan);
    std::printf(
        "  %d kills survived; %d saves went through, the store reached %d; %d loads came from the backup\n",
        plan.kills, t.saves, t.reached, t.fromBackup);
}

TEST(PrefsKill, OnANearlyFullDiskEveryKillStillLeavesAWholeStoreAndNoTempFile) {
    vtest::Fixture f;
    const std::string disk = f.dataDir() + "/disk";
    fs::create_directories(disk);
    vtest::PrivateTmpfs tmpfs(disk, "64k");
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tiny disk to fill: " << tmpfs.error()
                     << "; run as root or where user namespaces are allowed";
    KillPlan plan;
    plan.path = disk + "/prefs.json";
    plan.kills = KillsFromEnv("VORTELAK_FULL_DISK_KILLS", 40);
    plan.padding = 5000; // two pages a copy: a save needs two free pages beside the file and its backup
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> freePages(0, 4);
    plan.beforeEach = [&] {
        ASSERT_TRUE(tmpfs.LeaveFree(freePages(rng) * kPage)) << "cannot fill the tiny disk";
    };
    const KillTally t = KillDuringSaves(f, plan);
    EXPECT_GT(t.failedSaves, 0) << "the disk was never full enough to refuse a save";
    EXPECT_GT(t.saves, 0) << "the disk was never free enough to take a save";
    std::printf(
        "  %d kills on a nearly full disk survived; %d saves went through, %d were refused for want of "
        "space; the store reached %d; %d loads came from the backup\n",
        plan.kills, t.saves, t.failedSaves, t.reached, t.fromBackup);
}

} // namespace
