/*
 * Sends progression events through LocalAnalytics and checks where they end up: in the engine's
 * event log, in memory and in a file with one JSON object per line. The service is added to an
 * Engine as a module and records only after start or initialize. Static calls on Analytics go to
 * the current instance, if there is one. Other tests cover a log file that cannot be used and its
 * rotation at a size limit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/services/Analytics.h"

using namespace ms;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder named after the process and the test, so tests running side by side do
// not meet.
struct AnalyticsFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ms_analytics_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers but does not create the folder. Tests that need something in it
        // beforehand create it themselves; in the others the service has to do so.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A missing file gives an empty list, while a line that is not valid JSON throws and so fails
    // the test.
    std::vector<nlohmann::json> fileLines(const std::string& path) {
        std::vector<nlohmann::json> out;
        std::ifstream in(path);
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
        return out;
    }
};

}  // namespace

TEST_F(AnalyticsFixture, RecordsOnlyOnceStartedToFileAndEventLog) {
    Engine engine;
    std::vector<nlohmann::json> events;
    engine.events().addListener([&](const nlohmann::json& j) {
        if (j["type"] == "analytics") events.push_back(j);
    });
    std::string path = LocalAnalytics::fileIn((dir / "data").string());
    auto* a = engine.addModule<LocalAnalytics>(path);
    ASSERT_EQ(Analytics::instance(), a);

    Analytics::progression(ProgressionStatus::Start, "MainMenu");  // before consent: dropped
    EXPECT_FALSE(fs::exists(path));
    a->start();
    Analytics::progression(ProgressionStatus::Start, "Level 0 Start");
    Analytics::progression(ProgressionStatus::Fail, "Daily Reward  3");

    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["status"], "Start");
    EXPECT_EQ(events[0]["text"], "Level 0 Start");
    EXPECT_EQ(events[1]["status"], "Fail");
    auto lines = fileLines(path);
    // Exactly two lines: the event sent before start was dropped and not kept back for later.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["text"], "Daily Reward  3");
    EXPECT_EQ(lines[1]["status"], "Fail");
    EXPECT_TRUE(lines[0].contains("time"));
}

// The engine is destroyed at the end of each pass, so the second one opens a file that already has
// a line and must add to it.
TEST_F(AnalyticsFixture, FileIsAppendedAcrossRuns) {
    std::string path = LocalAnalytics::fileIn(dir.string());
    for (int run = 0; run < 2; ++run) {
        Engine engine;
        auto* a = engine.addModule<LocalAnalytics>(path);
        a->initialize();
        a->progressionEvent(ProgressionStatus::Complete, "run " + std::to_string(run));
    }
    auto lines = fileLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["text"], "run 0");
    EXPECT_EQ(lines[1]["text"], "run 1");
}

TEST_F(AnalyticsFixture, UnwritableFileKeepsTheRunGoing) {
    fs::create_directories(dir);
    fs::create_directories(dir / "analytics.jsonl");  // a directory where the file should be
    Engine engine;
    auto* a = engine.addModule<LocalAnalytics>(LocalAnalytics::fileIn(dir.string()));
    a->start();
    a->progressionEvent(ProgressionStatus::Start, "x");
    a->progressionEvent(ProgressionStatus::Start, "y");
    EXPECT_FALSE(a->fileHealthy());
    // Both events are still held in memory although neither could be written.
    EXPECT_EQ(a->recorded().size(), 2u);
}

TEST_F(AnalyticsFixture, ALinkInTheLogsPlaceIsNotWrittenThrough) {
    fs::create_directories(dir);
    std::ofstream(dir / "elsewhere") << "kept\n";
    fs::create_symlink(dir / "elsewhere", LocalAnalytics::fileIn(dir.string()));
    Engine engine;
    auto* a = engine.addModule<LocalAnalytics>(LocalAnalytics::fileIn(dir.string()));
    a->start();
    ::testing::internal::CaptureStderr();
    // stderr is captured around this call only to keep the test output quiet; the text is not
    // checked.
    a->progressionEvent(ProgressionStatus::Start, "x");
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(a->fileHealthy());
    std::ifstream in(dir / "elsewhere");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing the whole content shows that the link's target was neither appended to nor
    // emptied.
    EXPECT_EQ(all, "kept\n");
}

TEST(Analytics, WithoutAServiceNothingHappens) {
    Engine engine;
    // When other tests ran earlier in the same process, this also requires that their service was
    // cleared along with its engine.
    EXPECT_EQ(Analytics::instance(), nullptr);
    Analytics::progression(ProgressionStatus::Start, "MainMenu");  // must not crash
}

TEST_F(AnalyticsFixture, FileIsRotatedAtItsSizeLimit) {
    const std::string path = LocalAnalytics::fileIn(dir.string());
    const std::uintmax_t limit = 300;
    Engine engine;
    auto* a = engine.addModule<LocalAnalytics>(path, limit);
    a->start();
    // Forty lines come to several times the limit of 300 bytes, so the file has to rotate more
    // than once and the oldest events are lost.
    for (int i = 0; i < 40; ++i) a->progressionEvent(ProgressionStatus::Start, "Level " + std::to_string(i) + " Start");

    // Neither generation outgrows the limit by more than one line, and the newest events are
    // the last lines of the current file, the ones before them in the older generation.
    for (const std::string& p : {path, path + ".1"}) {
        ASSERT_TRUE(fs::exists(p)) << p;
        EXPECT_LT(fs::file_size(p), limit + 80) << p;
    }
    EXPECT_FALSE(fs::exists(path + ".2"));
    auto current = fileLines(path), older = fileLines(path + ".1");
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back()["text"], "Level 39 Start");
    // Event numbers run from 0 to 39 without gaps. If the current file holds 4 lines, they are 36
    // to 39, and the older file must end with 35.
    const int firstCurrent = 40 - static_cast<int>(current.size());
    EXPECT_EQ(older.back()["text"], "Level " + std::to_string(firstCurrent - 1) + " Start");
}
