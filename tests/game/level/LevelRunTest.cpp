// Whole levels run by the shipped binary, headless and scripted, read back from the event log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the real program as a separate process, so all a test can learn comes from the event log.
// The helpers below pick events out of that log in the order they were written.
struct LevelRun : ::testing::Test {
    fs::path dir;
    std::vector<json> events;

    void SetUp() override {
        // The process id and the test's name keep runs that go on side by side out of each other's
        // files.
        dir = fs::path(::testing::TempDir()) / ("mechshift-levelrun-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, so that no old save data or log is read.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the script for `seconds` and loads the event log.
    void runScript(const json& script, double seconds) {
        const fs::path scriptFile = dir / "script.json", eventsFile = dir / "events.jsonl";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // fully on disk before the program starts.
        std::ofstream(scriptFile) << script.dump();
        std::ostringstream cmd;
        // Paths are quoted because the command goes through the shell, where a space would split
        // them.
        cmd << '"' << MECHSHIFT_BINARY << "\" run --headless --assets \"" << MECHSHIFT_SOURCE_DIR << "/assets\""
            << " --data-dir \"" << (dir / "data").string() << "\" --script \"" << scriptFile.string()
            << "\" --events \"" << eventsFile.string() << "\" --seconds " << seconds << " > \""
            << (dir / "out.txt").string() << "\" 2>&1";
        // A fatal failure leaves this helper but not the test that called it, which then goes on
        // with no events loaded.
        ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
        std::ifstream in(eventsFile);
        // The log holds one JSON object per line. Events are appended, so a test with several runs
        // has to clear the list between them.
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) events.push_back(json::parse(line));
        ASSERT_FALSE(events.empty());
    }
    std::vector<json> storeWrites(const std::string& key) const {
        std::vector<json> out;
        // Values preset by the script are logged as writes as well, so they come first in the
        // result.
        for (auto& e : events)
            if (e["type"] == "store" && e["key"] == key) out.push_back(e);
        return out;
    }
    std::optional<double> firstTimeScaleZero() const {
        // The value is empty when time never stopped, so callers assert it before reading the
        // number.
        for (auto& e : events)
            if (e["type"] == "timescale" && e["value"] == 0) return e["t"].get<double>();
        return std::nullopt;
    }
    // The value read by the n-th probe of `target` (the log's times are game time, which stops).
    json probe(const std::string& target, int n) const {
        // n is lowered only when type and target both match, so n = 0 gives the first probe of
        // this target whatever else was logged; too few probes give null.
        for (auto& e : events)
            if (e["type"] == "probe" && e["target"] == target && n-- == 0) return e["value"];
        return nullptr;
    }
    std::vector<std::string> outcomes() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e["type"] == "result") out.push_back(e["outcome"].get<std::string>());
        return out;
    }
    static json kills(double from, int n) {
        json steps = json::array();
        // Counts 0.1 s apart: kills(1.0, 6) runs from 1.0 to 1.5 s.
        for (int i = 0; i < n; ++i)
            steps.push_back({{"t", from + 0.1 * i}, {"call", "LevelStatistics.UpdateKillCount"}});
        return steps;
    }
};

}  // namespace

TEST_F(LevelRun, WinningPaysAndShowsTheWinScreenTenSecondsAfterTheLastCount) {
    json steps = kills(1.0, 6);  // the level's stages: 3, then 3
    steps.push_back({{"t", 0.5}, {"call", "GameManager.StartingGame"}});
    runScript({{"level", 4}, {"store", {{"totalGolds", 1000}, {"UnlockedLevels", 3}}}, {"steps", steps}}, 13);
    // The sixth count, 1.0 + 5 x 0.1; every time below is measured from it.
    const double last = 1.5;

    auto levels = storeWrites("totalLevel");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["value"], 1);
    EXPECT_NEAR(levels[0]["t"].get<double>(), last + 2.5, 0.03);

    auto golds = storeWrites("totalGolds");
    // Gold goes from 1000 to 1500 at 4.0 s and to 1700 at 11.5 s, when the win screen stops time.
    // The run of 13 s leaves room for both.
    ASSERT_EQ(golds.size(), 3u);  // the preset, +500, +200
    EXPECT_EQ(golds[1]["value"], 1500);
    EXPECT_NEAR(golds[1]["t"].get<double>(), last + 2.5, 0.03);
    EXPECT_EQ(golds[2]["value"], 1700);
    EXPECT_NEAR(golds[2]["t"].get<double>(), last + 10, 0.03);

    auto points = storeWrites("LevelPoints");
    auto unlocked = storeWrites("UnlockedLevels");
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(unlocked.size(), 2u);  // the preset, then the unlock
    EXPECT_NEAR(points[0]["t"].get<double>(), last + 10, 0.03);
    EXPECT_EQ(unlocked[1]["value"], 4);
    EXPECT_NEAR(unlocked[1]["t"].get<double>(), last + 10, 0.03);
    ASSERT_TRUE(firstTimeScaleZero());
    EXPECT_NEAR(*firstTimeScaleZero(), last + 10, 0.03);
    EXPECT_EQ(outcomes(), (std::vector<std::string>{"won"}));
}

TEST_F(LevelRun, DeathShowsTheLossScreenTwoAndAHalfSecondsAfterTheFatalHit) {
    // Hits of 60 and 40 bring 100 to exactly zero at 1.5 s, so the loss screen is due at 4.0 s.
    // The probes at 3.9 and 4.1 s stand on either side of it.
    json steps = {{{"t", 0.5}, {"call", "GameManager.StartingGame"}},
                  {{"t", 1.0}, {"call", "GameManager.ReducePlayerHealth"}, {"args", {60}}},
                  {{"t", 1.5}, {"call", "GameManager.ReducePlayerHealth"}, {"args", {40}}},
                  {{"t", 3.9}, {"probe", "UIManager.LoseDialouge"}},
                  {{"t", 4.1}, {"probe", "UIManager.LoseDialouge"}}};
    runScript({{"level", 6}, {"steps", steps}}, 5);
    ASSERT_TRUE(firstTimeScaleZero());
    EXPECT_NEAR(*firstTimeScaleZero(), 1.5 + 2.5, 0.03);
    EXPECT_EQ(probe("UIManager.LoseDialouge", 0)["active"], false);
    // This probe runs at 4.1 s although game time stopped at 4.0, so script times go on while the
    // log's stand still; that is why probes are picked by count.
    EXPECT_EQ(probe("UIManager.LoseDialouge", 1)["active"], true);
    EXPECT_TRUE(storeWrites("totalLevel").empty());
    EXPECT_EQ(outcomes(), (std::vector<std::string>{"death"}));
}

TEST_F(LevelRun, TimeOverStopsTimeAndRequestsItsScreenOnce) {
    // With one second left from 0.5 s on, time is over near 1.5 s, ahead of the probes at 2.0 s.
    // The Resume at 2.2 s tries to play on with no time left.
    json steps = {
        {{"t", 0.4}, {"call", "GameManager.StartingGame"}}, {{"t", 0.5}, {"set", "TimerUI.myTime"}, {"value", 1.0}},
        {{"t", 2.0}, {"probe", "TimerUI.timertxt.text"}},   {{"t", 2.0}, {"probe", "UIManager.LoseDialouge"}},
        {{"t", 2.2}, {"call", "UIManager.Resume"}},         {{"t", 2.5}, {"probe", "UIManager.LoseDialouge"}}};
    runScript({{"level", 10}, {"steps", steps}}, 3);
    EXPECT_EQ(probe("TimerUI.timertxt.text", 0), "00 : 00");
    EXPECT_EQ(probe("UIManager.LoseDialouge", 0)["active"], true);
    int stops = 0;
    for (auto& e : events) stops += e["type"] == "timescale" && e["value"] == 0;
    EXPECT_EQ(stops, 2);  // the time over, and again right after the resume
    EXPECT_EQ(probe("UIManager.LoseDialouge", 1)["active"], true);
    // Time stops twice but the result is reported once, so the second stop must not count as
    // another loss.
    EXPECT_EQ(outcomes(), (std::vector<std::string>{"time"}));
}

// The gift levels: a player who has not moved has collected nothing, whatever form the level
// starts in (the car waits where the level scene keeps it).
TEST_F(LevelRun, NoGiftIsCollectedBeforeThePlayerMoves) {
    for (int level : {5, 13}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // runScript appends, so without this the first probe found would still be the earlier
        // level's.
        events.clear();
        json steps = {{{"t", 0.5}, {"call", "GameManager.StartingGame"}},
                      {{"t", 3.0}, {"probe", "UIManager.giftcount"}}};
        runScript({{"level", level}, {"steps", steps}}, 3.2);
        EXPECT_EQ(probe("UIManager.giftcount", 0), 0);
    }
}
