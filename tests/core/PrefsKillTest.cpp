// The preference store killed in the middle of saving: a child process saves in a loop and is
// killed with SIGKILL at a random moment, a few hundred times (VORTELAK_KILLS sets how many). After
// every kill the store loads whole, from the file or its backup, with values written together, and
// never older than before that child started.
#include "Fixture.h"

#include "engine/app/Prefs.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using engine::Prefs;

namespace {

[[noreturn]] void SaveForever(const std::string& path) {
    Prefs::ResetForTests();
    Prefs::Open(path);
    int counter = Prefs::GetInt("Counter", 0);
    for (;;) {
        ++counter;
        // Two keys a save: a file from a torn write would show them out of step.
        Prefs::SetInt("Counter", counter);
        Prefs::SetString("Note", "written with " + std::to_string(counter));
        Prefs::Save();
    }
}

TEST(PrefsKill, EveryKillDuringASaveLeavesAWholeStoreNoOlderThanBefore) {
    vtest::Fixture f;
    const std::string path = f.dataDir() + "/prefs.json";
    const char* env = std::getenv("VORTELAK_KILLS");
    const int kills = env ? std::max(1, std::atoi(env)) : 200;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> wait(0, 4000); // microseconds before the kill
    int before = 0, restoredFromBackup = 0;
    for (int k = 0; k < kills; ++k) {
        const pid_t child = fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) SaveForever(path);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << k << ": the child ended on its own";

        f.ClearLog();
        Prefs::ResetForTests();
        Prefs::Open(path);
        const int counter = Prefs::GetInt("Counter", 0);
        if (counter > 0) {
            EXPECT_EQ(Prefs::GetString("Note"), "written with " + std::to_string(counter)) << "kill " << k;
        }
        EXPECT_GE(counter, before) << "kill " << k << ": older than before this child";
        EXPECT_FALSE(f.LogContains("damaged")) << "kill " << k;
        restoredFromBackup += f.LogContains("restored") ? 1 : 0;
        before = counter;
        Prefs::Save(); // a restored store writes itself back, as the game does at its next save
    }
    Prefs::ResetForTests();
    std::printf("  %d kills survived; the store reached %d saves; %d loads came from the backup\n", kills,
                before, restoredFromBackup);
}

} // namespace
