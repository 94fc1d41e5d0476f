// Every game action that changes several stored keys is saved whole or not at all: each one is
// played in forked children killed before each of its disk writes in turn, and what the file
// holds afterwards is checked against the values before the action and after it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/services/DailyRewards.h"
#include "engine/ui/UISystem.h"
#include "game/frontend/SceneSelection.h"
#include "game/frontend/VehicleSelection.h"
#include "tests/support/GamePlayFixture.h"
#include "tests/support/KillAtDiskWrite.h"

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, int>;  // -1: absent

// A test brings the game to the point just before an action and hands that action to
// killAtEveryWrite. The parent process never plays the action itself; the file store in `dir` is
// filled afresh for each child.
class ActionKill : public mstest::GamePlayFixture {
protected:
    fs::path dir;
    void SetUp() override {
        GamePlayFixture::SetUp();
        // mkdtemp writes the final name over the X's in place, so it needs a writable string, and
        // `tmpl` holds the real path afterwards.
        std::string tmpl = (fs::temp_directory_path() / "mechshift-actionkill-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed cleanup there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
        GamePlayFixture::TearDown();
    }
    void click(const std::string& path) {
        std::string error;
        ASSERT_TRUE(ms::UISystem::of(*engine).click(path, error)) << error;
        frames(1);
        // An ad opened by the click is closed here, so the next click finds the menu without an
        // overlay. The ASSERT above leaves just this helper, not the test that called it.
        if (ads->overlayActive()) ads->closeOverlay();
    }
    void openMenu(const std::string& scene, int coins) {
        // A new store drops whatever an earlier case in the same test left behind. It has to be
        // installed and filled before the scene loads.
        ms::SettingsStore::install(ms::SettingsStore::inMemory());
        store().setInt("IsFirstTime", 1);
        store().setInt("totalGolds", coins);
        ASSERT_TRUE(engine->loadScene(scene));
        frames(2);
        ASSERT_FALSE(engine->sceneFailed());
    }

    Values onDisk(const std::vector<std::string>& keys) {
        // Opens the store anew from its folder, so the values are those that reached the disk and
        // not those held in memory. -1 keeps an absent key apart from a stored 0.
        auto s = ms::SettingsStore::open(dir.string());
        Values v;
        for (auto& k : keys) v[k] = s->hasKey(k) ? s->getInt(k) : -1;
        return v;
    }

    // Plays `act` on the file store again and again, killed before its first, second, ... disk
    // write, until it runs to its end; returns how many kills it took.
    int killAtEveryWrite(const std::function<void()>& act, const std::vector<std::string>& keys) {
        // Taken once in the parent. What a child changes in memory stays in the child after fork,
        // so each round plays the action from the same scene and the same values.
        const auto start = store().entries();
        Values before, after;
        std::vector<Values> killed;
        // The limit ends the loop if the children keep being killed.
        for (long n = 1; n < 200; ++n) {
            fs::remove_all(dir);
            {
                // This handle lives just for the block, so it is gone before the file is read back
                // and before the fork.
                auto file = ms::SettingsStore::open(dir.string());
                for (auto& [k, v] : start) file->set(k, v);
            }
            if (n == 1) before = onDisk(keys);
            pid_t pid = fork();
            if (pid == 0) {
                mstest::killAtDiskWrite(0);
                ms::SettingsStore::install(ms::SettingsStore::open(dir.string()));
                // Set after the store is opened, so that n counts the writes of the action and not
                // those of opening the file.
                mstest::killAtDiskWrite(n);
                act();
                // _exit ends the child without running exit handlers or static destructors copied
                // from the parent. Status 3 reports a store that is no longer persistent, which
                // the parent counts as a failure.
                _exit(ms::SettingsStore::current().persistent() ? 0 : 3);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            // A normal exit means the action made fewer than n writes. With two writes, n = 1 and
            // n = 2 are killed, n = 3 runs through and gives `after`, and the result is 2.
            if (WIFEXITED(status)) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                after = onDisk(keys);
                break;
            }
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
            killed.push_back(onDisk(keys));
        }
        // A key the action leaves alone would make the comparison below prove nothing about it.
        for (auto& k : keys) EXPECT_NE(before[k], after[k]) << k << " is not changed by the action";
        for (size_t i = 0; i < killed.size(); ++i) {
            std::string seen;
            for (auto& [k, v] : killed[i]) seen += k + "=" + std::to_string(v) + " ";
            // The maps are compared whole, so a mix of old and new fails: a bought "v3" beside a
            // totalGolds still at 4100 matches neither side.
            EXPECT_TRUE(killed[i] == before || killed[i] == after) << "killed at write " << i + 1 << ": " << seen;
        }
        EXPECT_FALSE(killed.empty());
        return static_cast<int>(killed.size());
    }
};

}  // namespace

TEST_F(ActionKill, ShopPurchasesAreSavedWhole) {
    openMenu("LevelSelection", 4100);
    click("MenuCanvas/MainmenuPanel/RobotsButton");
    auto* panel = VehicleSelection::instance.get();
    ASSERT_TRUE(panel);
    panel->RobotClickEvent(3);
    // Just the confirming press is played in the children; opening the panel and picking the robot
    // happen once, in the parent.
    killAtEveryWrite([&] { panel->ButtonClick("yes"); }, {"v3", "totalGolds"});

    openMenu("ArenaMenu", 20500);
    click("MenuCanvas/MainMenuPanel/ModesButton");
    auto* scenes = SceneSelection::instance.get();
    ASSERT_TRUE(scenes);
    killAtEveryWrite([&] { scenes->ButtonClick("yes"); }, {"totalGolds", "unlockScenes"});
}

TEST_F(ActionKill, DailyClaimsAreSavedWithTheirPrize) {
    const int64_t now = ms::DailyRewards::kStoreEpoch + 200 * ms::DailyRewards::kDay;
    for (int day : {1, 3}) {
        SCOPED_TRACE(day);
        openMenu("LevelSelection", 1000);
        if (day > 1) {
            // Day 3 needs a past: the day before it was claimed 30 hours ago. The time is stored
            // as an offset from kStoreEpoch, here 200 * kDay - 108000.
            store().setInt(ms::DailyRewards::kLastDayKey, day - 1);
            store().setInt(ms::DailyRewards::kLastClaimKey,
                           static_cast<int>(now - 30 * 3600 - ms::DailyRewards::kStoreEpoch));
        }
        auto* daily = at("MenuCanvas/DailyRewardPanel")->getComponent<ms::DailyRewards>();
        // A fixed clock gives the same claim time in each child. With a running one, a child
        // killed after saving could hold a time that differs from `after` and fail for no reason.
        daily->setClock([now] { return now; });
        click("MenuCanvas/MainmenuPanel/RobotsButton");  // the robot prize goes through the robot panel
        click("MenuCanvas/RobotPanel/BackButton");
        click("MenuCanvas/MainmenuPanel/DailyButton");
        ASSERT_EQ(daily->claimableDay(), day);
        std::vector<std::string> keys = {ms::DailyRewards::kLastDayKey, ms::DailyRewards::kLastClaimKey};
        // The third day's prize is a robot, so other keys change than for the coins of day 1.
        for (const char* k : day == 3 ? std::vector<const char*>{"v3", "veh"} : std::vector<const char*>{"totalGolds"})
            keys.push_back(k);
        killAtEveryWrite([&] { daily->Claim(); }, keys);
    }
}

// Three actions are played from one loaded level. That works because the parent's state is
// untouched by the children; the points set in between are inherited by the forks that follow.
TEST_F(ActionKill, LevelEndsAreSavedWhole) {
    store().setInt("totalGolds", 300);
    startLevel(0);
    killAtEveryWrite([&] { stats()->SendWinSignal(); }, {"totalLevel", "totalGolds"});
    ui()->currentPoints = 120;
    killAtEveryWrite([&] { ui()->GameOverUI(true); }, {"totalGolds", "LevelPoints", "UnlockedLevels"});
    killAtEveryWrite([&] { ui()->NextLevel(); }, {"CurrentLevel", "Next"});
}
