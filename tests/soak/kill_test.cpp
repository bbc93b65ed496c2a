// The kill test: a child process saves the preferences store in a loop and is
// killed (SIGKILL) at a random moment; after every kill the store must load
// without a damage line and hold, for every key, the value of one whole save
// no older than the one before. WARDLARK_KILLS sets how many kills (CI runs a
// few dozen; scripts/soak runs thousands).
#include "TestWorld.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKeys = 8;

std::string Key(int k) {
    return "key" + std::to_string(k);
}

// Saves forever, each save giving every key the next round's value (even keys
// as ints, odd keys as strings).
[[noreturn]] void SaveUntilKilled(const std::filesystem::path& file, int from) {
    wl::Log::SetEcho(false);
    wl::Preferences::Open(file);
    wl::Preferences& store = wl::Preferences::Instance();
    for (int round = from;; ++round) {
        for (int k = 0; k < kKeys; ++k) {
            if (k % 2 == 0)
                store.SetInt(Key(k), round);
            else
                store.SetString(Key(k),
                                "round " + std::to_string(round) + std::string(k * 40, 'x'));
        }
        store.Save();
    }
}

TEST(KillTest, SavesKilledAtRandomNeverDamageTheStore) {
    const char* env = std::getenv("WARDLARK_KILLS");
    const int kills = env && *env ? std::atoi(env) : 40;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("wardlark-kill-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "preferences.json";
    std::mt19937 random(2121);
    std::uniform_int_distribution<int> wait(0, 20000); // microseconds

    wl::test::TestWorld w; // captures the log lines of each reload
    int lastRound = -1;
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveUntilKilled(file, lastRound + 1);
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        w.ClearLog();
        wl::Preferences::Open(file);
        ASSERT_TRUE(w.Errors().empty()) << "kill " << kill << ": " << w.Errors().front();
        const wl::Preferences& store = wl::Preferences::Instance();
        if (!store.HasKey(Key(0))) {
            ASSERT_EQ(lastRound, -1) << "kill " << kill << ": the saved keys are gone";
            continue; // killed before its first save
        }
        const int round = store.GetInt(Key(0), -1);
        ASSERT_GE(round, lastRound) << "kill " << kill << ": an older store came back";
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_TRUE(store.HasKey(Key(k))) << "kill " << kill << ": " << Key(k) << " is lost";
            if (k % 2 == 0)
                EXPECT_EQ(store.GetInt(Key(k), -1), round) << "kill " << kill;
            else
                EXPECT_EQ(store.GetString(Key(k)),
                          "round " + std::to_string(round) + std::string(k * 40, 'x'))
                    << "kill " << kill;
        }
        lastRound = round;
    }
    wl::Preferences::Open({});
    std::printf("kill test: %d kills, last whole save %d\n", kills, lastRound);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace
