// End-to-end runs of the mechshift binary: command line, scripts, event log, settings on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "engine/store/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int code = -1;
    std::string out;  // stdout and stderr together
};

std::string quote(const std::string& s) { return "'" + s + "'"; }

RunResult runMechshift(const std::string& args) {
    std::string cmd = quote(MECHSHIFT_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<nlohmann::json> readEvents(const fs::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

struct RunFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mechshift-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    std::string common() {
        return "--assets " + quote(std::string(MECHSHIFT_SOURCE_DIR) + "/assets") + " --data-dir " + quote((dir / "data").string());
    }
};

}  // namespace

TEST_F(RunFixture, BadInputExitsTwo) {
    auto bad = write("bad.json", R"({"steps": [{"t": 1, "hold": 3}]})");
    RunResult r = runMechshift("run --headless " + common() + " --script " + quote(bad.string()));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("/steps/0/hold"), std::string::npos) << r.out;
    EXPECT_EQ(runMechshift("run --headless --fps 0").code, 2);
    EXPECT_EQ(runMechshift("run --headless --level 25").code, 2);
    EXPECT_EQ(runMechshift("--level 30").code, 2) << "play is the default command and checks its options";
    EXPECT_EQ(runMechshift("run --headless --level 2 --scene MainMenu").code, 2);
    EXPECT_EQ(runMechshift("run --headless " + common() + " --scene NoSuchScene --seconds 1").code, 1);
}

TEST_F(RunFixture, ScriptPresetsStoreAndFailingStepsAreLoggedAndSkipped) {
    // A small assets folder of its own: one scene with a camera to probe and set.
    fs::create_directories(dir / "assets/scenes");
    write("assets/build.json", R"({"scenes": ["Probe"]})");
    write("assets/scenes/Probe.json", R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fields": {"fieldOfView": 50}}]}]})");
    auto script = write("s.json", R"({"store": {"totalGolds": 700, "MusicSensitivity": 0.25},
        "steps": [{"t": 0.1, "call": "NoSuchType.Op"}, {"t": 0.2, "set": "Cam:Camera.fieldOfView", "value": 70},
                  {"t": 0.3, "probe": "Camera.fieldOfView"}]})");
    auto events = dir / "events.jsonl";
    RunResult r = runMechshift("run --headless --assets " + quote((dir / "assets").string()) + " --data-dir " +
                               quote((dir / "data").string()) + " --seconds 0.5 --script " + quote(script.string()) +
                               " --events " + quote(events.string()));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("script step 0"), std::string::npos) << r.out;
    auto lines = readEvents(events);
    bool sawScene = false, sawGolds = false, sawError = false, sawProbe = false;
    for (auto& l : lines) {
        ASSERT_TRUE(l.contains("frame") && l.contains("t") && l.contains("type")) << l.dump();
        if (l["type"] == "scene" && l["name"] == "Probe" && l["build"] == 0) sawScene = true;
        if (l["type"] == "store" && l["key"] == "totalGolds" && l["value"] == 700) sawGolds = true;
        if (l["type"] == "error") sawError = true;
        if (l["type"] == "probe" && l["target"] == "Camera.fieldOfView" && l["value"] == 70) sawProbe = true;
    }
    EXPECT_TRUE(sawScene);
    EXPECT_TRUE(sawGolds);
    EXPECT_TRUE(sawError);
    EXPECT_TRUE(sawProbe) << "the set step changed what the probe reads";
}

TEST_F(RunFixture, SettingsSurviveBetweenRunsAndGarbageIsMovedAside) {
    fs::create_directories(dir / "data");
    write("data/settings.db", "this is not a database, just some garbage bytes that fill a page");
    auto script = write("s.json", R"({"scene": "Splash", "store": {"LevelPoints": 42}})");
    RunResult r = runMechshift("run --headless " + common() + " --seconds 0.2 --script " + quote(script.string()));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("settings.db"), std::string::npos) << "the message names the file: " << r.out;
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename() != "settings.db" && e.path().filename().string().rfind("settings.db", 0) == 0) ++aside;
    EXPECT_GE(aside, 1);
    auto store = ms::SettingsStore::open((dir / "data").string());
    EXPECT_EQ(store->getInt("LevelPoints"), 42);
}

TEST_F(RunFixture, LevelOptionStoresCurrentLevelAndStartsGamePlay) {
    auto events = dir / "events.jsonl";
    RunResult r = runMechshift("run --headless " + common() + " --level 3 --seconds 0.2 --events " + quote(events.string()));
    EXPECT_EQ(r.code, 0) << r.out;
    bool stored = false, started = false;
    for (auto& l : readEvents(events)) {
        if (l["type"] == "store" && l["key"] == "CurrentLevel" && l["value"] == 2) stored = true;
        if (l["type"] == "scene" && l["name"] == "GamePlay") started = true;
    }
    EXPECT_TRUE(stored);
    EXPECT_TRUE(started);
}

TEST_F(RunFixture, AutopilotWinsTheFirstLevelsAndTheSameSeedGivesTheSameRun) {
    for (int level : {1, 2, 3}) {
        auto events = dir / ("level" + std::to_string(level) + ".jsonl");
        std::string args = "run --headless --assets " + quote(std::string(MECHSHIFT_SOURCE_DIR) + "/assets") +
                           " --data-dir " + quote((dir / ("data" + std::to_string(level))).string()) + " --level " +
                           std::to_string(level) + " --autopilot --seed 3 --seconds 600 --events ";
        RunResult r = runMechshift(args + quote(events.string()));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("result: won"), std::string::npos) << "level " << level << ": " << r.out;
        // Every coin the run paid is in the log, and the last balance is what the store holds.
        int last = -1;
        bool result = false;
        for (auto& l : readEvents(events)) {
            if (l["type"] == "store" && l["key"] == "totalGolds") last = l["value"];
            if (l["type"] == "result") result = l["outcome"] == "won";
        }
        EXPECT_TRUE(result);
        auto store = ms::SettingsStore::open((dir / ("data" + std::to_string(level))).string());
        EXPECT_EQ(store->getInt("totalGolds"), last);
        if (level == 1) {
            auto again = dir / "again.jsonl";
            fs::remove_all(dir / "data1");
            runMechshift(args + quote(again.string()));
            std::ifstream a(events), b(again);
            std::stringstream sa, sb;
            sa << a.rdbuf();
            sb << b.rdbuf();
            EXPECT_EQ(sa.str(), sb.str()) << "the same seed and inputs give the same event log";
        }
    }
}
