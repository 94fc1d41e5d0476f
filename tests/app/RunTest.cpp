// End-to-end runs of the mechshift binary: command line, scripts, event log, settings on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "engine/store/DataDirLock.h"
#include "engine/store/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// Each test runs the game binary as a child process and judges it from outside: by its exit code,
// its printed text, its event log of one JSON object a line, or the settings store it leaves. The
// fixture gives a test a directory of its own for scripts, logs, copied assets and game data;
// runMechshift runs one command to its end, and readEvents then parses the log. A data directory
// carries its state from one run to the next, so tests remove it where a run must start afresh and
// keep it where that carrying over is what they check.
struct RunResult {
    // Stays -1 when popen fails or the shell it started ends by a signal. No exit code has that
    // value, so a check for 0, 1 or 2 fails then.
    int code = -1;
    std::string out;  // stdout and stderr together
};

// Single quotes make the shell pass spaces and signs such as `{level}` through unchanged. The text
// must hold no single quote itself, as that would end the quoting early.
std::string quote(const std::string& s) { return "'" + s + "'"; }

// `prefix`: a command that runs the binary, such as a timeout.
RunResult runMechshift(const std::string& args, const std::string& prefix = "") {
    // popen reads only standard output, so 2>&1 sends the errors into the same pipe. The prefix is
    // put straight before the quoted binary and must end in a space, as "timeout 20 " does.
    std::string cmd = prefix + quote(MECHSHIFT_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // The pipe is read to its end before pclose waits for the child: one that prints more than the
    // pipe holds would otherwise block on its write and never exit.
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    // pclose gives a wait status, not the exit code; WEXITSTATUS takes the code out of it and has
    // a meaning only when WIFEXITED is true.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A line that is not JSON throws out of parse and fails the test. A missing file gives an empty
// list, since getline fails at once on a stream that did not open; callers that need events must
// therefore check that they found them.
std::vector<nlohmann::json> readEvents(const fs::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The directory's name holds the process id and the test's name, so that tests which ctest runs
// side by side do not meet in the same files.
struct RunFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mechshift-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left, such as a test that was
        // killed before its TearDown.
        fs::remove_all(dir);
        // The name of a parameterised test holds a slash, so its directory lies one level deeper;
        // create_directories makes the parent too.
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces a file that is already there, so a loop can use one name for each of its cases. The
    // temporary stream closes at the end of its statement, which puts the text on disk before a
    // run starts. Folders within `name` must exist already.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // The assets are read in place from the source tree, while the data directory lies inside the
    // test's own, so no run touches a player's settings. Runs of one test share that data
    // directory until the test removes it.
    std::string common() {
        return "--assets " + quote(std::string(MECHSHIFT_SOURCE_DIR) + "/assets") + " --data-dir " +
               quote((dir / "data").string());
    }
};

}  // namespace

TEST_F(RunFixture, BadInputExitsTwo) {
    // This is good JSON, but "hold" has a number where a button's name belongs. The message must
    // point to the place: the member "hold" of step 0.
    auto bad = write("bad.json", R"({"steps": [{"t": 1, "hold": 3}]})");
    RunResult r = runMechshift("run --headless " + common() + " --script " + quote(bad.string()));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("/steps/0/hold"), std::string::npos) << r.out;

    // Each bad option is refused before anything runs, with the option and the reason on one
    // line. A run that started would time out here: none has --seconds it could honour.
    struct Case {
        // `says` may be any part of the message. It is checked along with the exit code, since
        // code 2 alone would not tell which option was refused, or why.
        std::string args, says;
    };
    // The numbers lie at the edges of the ranges or are forms that a lenient parser would let by.
    // 18446744073709551616 is one more than 64 unsigned bits hold, and 1e999 is too large for a
    // double. C's own number parsers can accept '0x10', '+5' and ' 5', and would read '2x' as 2.
    // NaN needs a check of its own: comparisons such as "below the minimum" or "above the maximum"
    // are both false for it.
    const std::vector<Case> cases = {
        {"run --headless --fps 0", "--fps: 0 is out of range (1 to 1000)"},
        {"run --headless --fps nan --seconds 1", "--fps: 'nan' is not a finite number"},
        {"run --headless --fps -nan", "--fps: '-nan' is not a finite number"},
        {"run --headless --seconds NaN", "--seconds: 'NaN' is not a finite number"},
        {"run --headless --seconds inf", "--seconds: 'inf' is not a finite number"},
        {"run --headless --seconds -infinity", "--seconds: '-infinity' is not a finite number"},
        {"run --headless --seconds 1e999", "--seconds: '1e999' is not a finite number"},
        {"run --headless --seconds -1", "--seconds: -1 is out of range (more than 0, at most 86400)"},
        {"run --headless --seconds 0", "--seconds: 0 is out of range"},
        {"run --headless --seconds 2x", "--seconds: '2x' is not a number"},
        {"play --seconds nan", "--seconds: 'nan' is not a finite number"},
        {"play --size 1280", "'1280' is not WIDTHxHEIGHT"},
        {"play --render-scale 0.4", "--render-scale: 0.4 is out of range (0.5 to 1)"},
        {"play --render-scale fast", "--render-scale: 'fast' is not a number"},
        {"play --frame-budget 0", "--frame-budget: 0 is out of range (1 to 1000)"},
        {"play --size 10x10", "'10x10' is not WIDTHxHEIGHT"},
        {"play --size 1280x-720", "is not WIDTHxHEIGHT"},
        {"run --headless --seed -1", "--seed: -1 is out of range (0 to 18446744073709551615)"},
        {"run --headless --seed 18446744073709551616", "--seed: 18446744073709551616 is out of range"},
        {"run --headless --seed 1.5", "--seed: '1.5' is not a number"},
        {"run --headless --level 25", "--level: 25 is out of range (1 to 24)"},
        {"run --headless --level 0", "--level: 0 is out of range (1 to 24)"},
        {"run --headless --level -3", "--level: -3 is out of range (1 to 24)"},
        {"run --headless --level 0x10", "--level: '0x10' is not a number"},
        {"run --headless --level abc", "--level: 'abc' is not a number"},
        {"run --headless --level ' 5'", "--level: ' 5' is not a number"},
        {"run --headless --level +5", "--level: '+5' is not a number"},
        {"--level 30", "--level: 30 is out of range"},  // play is the default command and checks its options
        {"run --headless --level 2 --scene MainMenu", "excludes"},
        {"run --headless " + common() + " --scene Nope", "no scene named 'Nope'"},
        {"run --bogus --level 2", "unknown option '--bogus'"},
        {"run --level 3 --bogus", "unknown option '--bogus'"},
        {"run --level 3", "needs --headless"},
        {"run --headless --levels 0", "--levels: '0' is not a level"},
        {"run --headless --levels 25", "--levels: '25' is not a level"},
        {"run --headless --levels 3-1", "--levels: '3-1' is not a level"},
        {"run --headless --levels 1,,2", "--levels: '' is not a level"},
        {"run --headless --levels 1-", "--levels: '1-' is not a level"},
        {"run --headless --levels 1-3 --level 2", "excludes"},
        {"run --headless --levels 1-3 --events " + quote((dir / "one.jsonl").string()), "needs {level}"},
    };
    for (const Case& c : cases) {
        // `timeout` exits with 124 when it has to end the command, so a run that was not refused
        // fails the check for 2 instead of holding up the test.
        RunResult r = runMechshift(c.args, "timeout 20 ");
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST_F(RunFixture, IntegerOptionsAreDecimal) {
    // "010" is level 10, not octal 8: the store holds CurrentLevel 9 once the run has started.
    auto events = dir / "events.jsonl";
    // The short run need only reach the store write. The seed's leading zeros just have to be
    // accepted here; the log is checked for the level alone.
    RunResult r = runMechshift("run --headless " + common() + " --level 010 --seconds 0.05 --seed 007 --events " +
                               quote(events.string()));
    ASSERT_EQ(r.code, 0) << r.out;
    bool stored = false;
    // The last write of the key decides: a later one with another value would turn `stored` false
    // again.
    for (auto& e : readEvents(events))
        if (e["type"] == "store" && e["key"] == "CurrentLevel") stored = e["value"] == 9;
    EXPECT_TRUE(stored);
}

TEST_F(RunFixture, ScriptPresetsStoreAndFailingStepsAreLoggedSkippedAndExitTwo) {
    // A small assets folder of its own: one scene with a camera to probe and set.
    fs::create_directories(dir / "assets/scenes");
    // The scene's place in this list is its build index, so Probe must be logged with build 0.
    write("assets/build.json", R"({"scenes": ["Probe"]})");
    write("assets/scenes/Probe.json",
          R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fields": {"fieldOfView": 50}}]}]})");
    // Step 0 names an object that is not there and must fail. Step 1 then changes the camera's
    // field from 50 to 70, and step 2 reads it back through a target without an object path.
    // Reading 70 shows that the failed step did not stop the ones after it.
    auto script = write("s.json", R"({"store": {"totalGolds": 700, "MusicSensitivity": 0.25},
        "steps": [{"t": 0.1, "probe": "NoSuchObject:Camera.fieldOfView"}, {"t": 0.2, "set": "Cam:Camera.fieldOfView", "value": 70},
                  {"t": 0.3, "probe": "Camera.fieldOfView"}]})");
    auto events = dir / "events.jsonl";
    RunResult r = runMechshift("run --headless --assets " + quote((dir / "assets").string()) + " --data-dir " +
                               quote((dir / "data").string()) + " --seconds 0.5 --script " + quote(script.string()) +
                               " --events " + quote(events.string()));
    EXPECT_EQ(r.code, 2) << "a script with a step that failed does not pass\n" << r.out;
    EXPECT_NE(r.out.find("script step 0"), std::string::npos) << r.out;
    auto lines = readEvents(events);
    bool sawScene = false, sawGolds = false, sawError = false, sawProbe = false;
    for (auto& l : lines) {
        // Each event must carry these three members, whatever its type. The others depend on the
        // type, so the conditions below test the type first.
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

TEST_F(RunFixture, SetStepsRefuseValuesTheFieldCannotHold) {
    fs::create_directories(dir / "assets/scenes");
    write("assets/build.json", R"({"scenes": ["Probe"]})");
    write("assets/scenes/Probe.json", R"({"objects": [{"name": "Cam", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 50}}, {"type": "CapsuleCollider", "fields": {"direction": 1}}]}]})");
    struct Case {
        // `value` is JSON text that is parsed before it goes into the step: "wide" with its inner
        // quotes becomes a string, true a bool and 2.5 a number.
        std::string target, value, says;
    };
    // The large values pass one type but not the field's own. 1e300 is a good double but above
    // float's limit of about 3.4e38; 1099511627776 is 2 to the 40th, and -2147483649 is one below
    // the smallest 32-bit int. 18446744073709551615 fits only an unsigned 64-bit number and would
    // turn into -1 if it were cut to 32 bits.
    const std::vector<Case> cases = {
        {"Camera.fieldOfView", R"("wide")", "is float; cannot set it to \"wide\""},
        {"Camera.fieldOfView", "1e300", "out of the float range"},
        {"Camera.fieldOfView", "true", "is float"},
        {"CapsuleCollider.direction", "1099511627776", "out of the integer range"},
        {"CapsuleCollider.direction", "-2147483649", "out of the integer range"},
        {"CapsuleCollider.direction", "18446744073709551615", "out of the integer range"},
        {"CapsuleCollider.direction", "2.5", "is int"},
        {"Camera.orthographic", "1", "is bool"},
    };
    nlohmann::json steps = nlohmann::json::array();
    // Steps 0.01 s apart put the errors into the log in the order of the cases. The eight run from
    // 0.1 to 0.17 s, ahead of the probes at 0.3 and the end at 0.4.
    for (size_t i = 0; i < cases.size(); ++i)
        steps.push_back({{"t", 0.1 + 0.01 * static_cast<double>(i)},
                         {"set", cases[i].target},
                         {"value", nlohmann::json::parse(cases[i].value)}});
    for (const char* probe : {"Camera.fieldOfView", "CapsuleCollider.direction", "Camera.orthographic"})
        steps.push_back({{"t", 0.3}, {"probe", probe}});
    auto script = write("s.json", nlohmann::json{{"steps", steps}}.dump());
    auto events = dir / "events.jsonl";
    RunResult r = runMechshift("run --headless --assets " + quote((dir / "assets").string()) + " --data-dir " +
                               quote((dir / "data").string()) + " --seconds 0.4 --script " + quote(script.string()) +
                               " --events " + quote(events.string()));
    ASSERT_EQ(r.code, 2) << r.out;
    std::vector<std::string> errors;
    std::map<std::string, nlohmann::json> probes;
    for (auto& l : readEvents(events)) {
        if (l["type"] == "error") errors.push_back(l["text"]);
        if (l["type"] == "probe") probes[l["target"]] = l["value"];
    }
    // Exactly one error a case: the loop below pairs them by index, so a missing or extra one
    // would hold messages against the wrong case.
    ASSERT_EQ(errors.size(), cases.size()) << r.out;
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NE(errors[i].find(cases[i].says), std::string::npos) << cases[i].value << ": " << errors[i];
    // Nothing was changed by a refused value.
    EXPECT_EQ(probes["Camera.fieldOfView"], 50);
    EXPECT_EQ(probes["CapsuleCollider.direction"], 1);
    // The scene file does not set this field, so false is its default, which the refused 1 must
    // leave in place.
    EXPECT_EQ(probes["Camera.orthographic"], false);
}

// A step that could never work is refused before the run starts, naming it; one that fails in
// the run (an axis nothing reads, an object not there) is logged and the run exits 2.
TEST_F(RunFixture, ScriptStepsWithTyposFailTheRun) {
    struct Case {
        std::string step;
        // The cases show where the line runs: types, operations, fields and key names are known
        // without a scene, so a typo in them is found early. Axes, virtual buttons and object
        // paths can only be looked up in the running game.
        bool beforeTheRun;
        std::string says;
    };
    const std::vector<Case> cases = {
        {R"({"t": 0.1, "call": "GameManagr.StartingGame"})", true, "unknown behaviour type 'GameManagr'"},
        {R"({"t": 0.1, "call": "GameManager.StartingGam"})", true, "GameManager has no operation 'StartingGam'"},
        {R"({"t": 0.1, "probe": "GameManager.playerHealh"})", true, "GameManager has no field 'playerHealh'"},
        {R"({"t": 0.1, "set": "UIManager:GameManager.playerHealh", "value": 3})", true, "has no field 'playerHealh'"},
        {R"({"t": 0.1, "key": "Escap"})", true, "unknown key 'Escap'"},
        {R"({"t": 0.1, "axis": {"Horizontl": 0.5}})", false, "no axis 'Horizontl'"},
        {R"({"t": 0.1, "hold": "FireBulets"})", false, "no virtual button 'FireBulets'"},
        {R"({"t": 0.1, "click": "Canvas/NoSuchButton"})", false, "Canvas/NoSuchButton"},
        {R"({"t": 0.1, "probe": "Nowhere:GameManager.playerHealth"})", false, "no object at 'Nowhere'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The typo comes second, after a good axis step, so the message must count from 0 and name
        // step 1 with its time. For the early cases it also shows that a good first step is not
        // played before the bad one is refused.
        auto script =
            write("typo.json", R"({"level": 1, "steps": [{"t": 0.05, "axis": {"Horizontal": 0.2}}, )" + c.step + "]}");
        auto events = dir / "typo.jsonl";
        // Without this, a case that is refused before it writes a log would be judged by the log
        // of the case before it.
        fs::remove(events);
        RunResult r = runMechshift("run --headless " + common() + " --seconds 0.3 --script " + quote(script.string()) +
                                   " --events " + quote(events.string()));
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find("script step 1 (t=0.1): "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        // A scene event shows that the game got as far as loading a scene. After an early refusal
        // there may be no log at all, which counts as not having run.
        bool ran = false;
        for (auto& e : fs::exists(events) ? readEvents(events) : std::vector<nlohmann::json>{})
            ran = ran || e["type"] == "scene";
        EXPECT_EQ(ran, !c.beforeTheRun);
    }
}

TEST_F(RunFixture, SettingsSurviveBetweenRunsAndGarbageIsMovedAside) {
    fs::create_directories(dir / "data");
    // The file has the store's name but not its format. The run must still start and pass, with a
    // new store in its place and the old file kept under a longer name.
    write("data/settings.db", "this is not a database, just some garbage bytes that fill a page");
    auto script = write("s.json", R"({"scene": "Splash", "store": {"LevelPoints": 42}})");
    RunResult r = runMechshift("run --headless " + common() + " --seconds 0.2 --script " + quote(script.string()));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("settings.db"), std::string::npos) << "the message names the file: " << r.out;
    // Counts the files whose names begin with settings.db and go on after it; rfind with position
    // 0 tests for the prefix only.
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename() != "settings.db" && e.path().filename().string().rfind("settings.db", 0) == 0) ++aside;
    EXPECT_GE(aside, 1);
    // The store is opened after the run has exited, so 42 must come from disk: the new store was
    // saved and not just held in memory.
    auto store = ms::SettingsStore::open((dir / "data").string());
    EXPECT_EQ(store->getInt("LevelPoints"), 42);
}

// Players count levels from 1, the store from 0, so --level 3 must be stored as 2. The log must
// show both that write and the GamePlay scene, with no menu step from a script to lead there.
TEST_F(RunFixture, LevelOptionStoresCurrentLevelAndStartsGamePlay) {
    auto events = dir / "events.jsonl";
    RunResult r =
        runMechshift("run --headless " + common() + " --level 3 --seconds 0.2 --events " + quote(events.string()));
    EXPECT_EQ(r.code, 0) << r.out;
    bool stored = false, started = false;
    for (auto& l : readEvents(events)) {
        if (l["type"] == "store" && l["key"] == "CurrentLevel" && l["value"] == 2) stored = true;
        if (l["type"] == "scene" && l["name"] == "GamePlay") started = true;
    }
    EXPECT_TRUE(stored);
    EXPECT_TRUE(started);
}

// A direct start of a level plays it as a player who got there would: the powers of the levels
// before it are open and the level list reaches it, without lowering what is stored already.
TEST_F(RunFixture, ADirectStartHasTheStoreOfAPlayerWhoReachedTheLevel) {
    struct Case {
        int level;
        std::map<std::string, int> preset;
        std::map<std::string, int> want;  // after the run; 0 for a key never written
        // In the order in which LevelTriggers.powers lists its covers. A cover lies over a power
        // that is still closed, so an open power means an inactive cover.
        bool powersOpen[4];
    };
    // UnlockedLevels ends as the index of the level started, so 16 gives 15 and 7 gives 6, unless
    // the store already holds more: level 3 would give 2, but the preset 20 stays.
    const Case cases[] = {
        {16, {}, {{"p", 1}, {"p1", 1}, {"p2", 1}, {"p3", 1}, {"UnlockedLevels", 15}}, {true, true, true, true}},
        // Level 7 (index 6) comes after the stomp's level and is the kick's own, before the laser's.
        {7, {}, {{"p", 1}, {"p1", 1}, {"p2", 0}, {"p3", 0}, {"UnlockedLevels", 6}}, {true, true, false, false}},
        {1, {}, {{"p", 0}, {"UnlockedLevels", 0}}, {false, false, false, false}},
        {3, {{"UnlockedLevels", 20}}, {{"p", 0}, {"UnlockedLevels", 20}}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // The powers that one case opens are kept in the store and would still be open in the
        // next.
        fs::remove_all(dir / "data");
        // The number of braces matters: nlohmann makes an object of a list only when each of its
        // items is a pair that starts with a string. The extra pair here makes "steps" an array
        // with one object in it.
        nlohmann::json script = {{"level", c.level}, {"steps", {{{"t", 0.5}, {"probe", "LevelTriggers.powers"}}}}};
        if (!c.preset.empty()) script["store"] = c.preset;
        auto file = write("direct.json", script.dump());
        auto events = dir / "direct.jsonl";
        RunResult r = runMechshift("run --headless " + common() + " --script " + quote(file.string()) +
                                   " --seconds 1 --events " + quote(events.string()));
        ASSERT_EQ(r.code, 0) << r.out;
        auto store = ms::SettingsStore::open((dir / "data").string());
        for (auto& [key, value] : c.want) EXPECT_EQ(store->getInt(key, 0), value) << key;
        nlohmann::json covers;
        for (auto& l : readEvents(events))
            if (l["type"] == "probe") covers = l["value"];
        // With no probe in the log `covers` stays null and has size 0, so the test stops here
        // before the loop indexes it.
        ASSERT_EQ(covers.size(), 4u) << covers.dump();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(covers[i]["active"], !c.powersOpen[i]) << "power cover " << i;
    }
}

// The story levels are built when played: a broken level template stops a run of that level
// with its errors, and no result, while the other levels still play.
TEST_F(RunFixture, ABrokenLevelStopsTheRunThatBuildsIt) {
    fs::path assets = dir / "assets";
    // The run needs a full assets folder, so the whole tree is copied and the source tree stays as
    // it is.
    fs::copy(std::string(MECHSHIFT_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    nlohmann::json level;
    // Level2.json belongs to level 3, as the files count from 0. The template is read in full
    // before it is opened for writing, which empties it.
    std::ifstream(assets / "templates/Level2.json") >> level;
    // The new component goes to the end of the first object's list. The message expected below
    // gives it index 4, so the list holds four before this; a change to that template's components
    // changes the number.
    level["objects"][0]["components"].push_back({{"type", "Nope"}});
    std::ofstream(assets / "templates/Level2.json") << level.dump();
    // Ends in "--level " so that a number can be put after it. The run of two levels cuts those
    // eight characters off again and puts "--levels 3,1" in their place.
    const std::string args = "run --headless --assets " + quote(assets.string()) + " --data-dir " +
                             quote((dir / "data").string()) + " --autopilot --seconds 1 --level ";

    RunResult broken = runMechshift(args + "3");
    EXPECT_EQ(broken.code, 1) << broken.out;
    EXPECT_NE(broken.out.find("Template \"Level2\" of \"Level2\" has errors; the scene stops"), std::string::npos)
        << broken.out;
    EXPECT_NE(broken.out.find("templates/Level2.json: /objects/0/components/4/type: unknown component type \"Nope\""),
              std::string::npos)
        << broken.out;
    EXPECT_EQ(broken.out.find("result:"), std::string::npos) << broken.out;

    RunResult other = runMechshift(args + "1");
    EXPECT_EQ(other.code, 0) << other.out;

    // Played together, the broken level is reported and the next one still plays.
    RunResult both = runMechshift(args.substr(0, args.size() - std::string("--level ").size()) + "--levels 3,1");
    // One broken level is enough for exit code 1, although level 1 plays without errors. That
    // level ends with no result because a second is too short to win it, which is no failure by
    // itself: alone, it exits 0 above.
    EXPECT_EQ(both.code, 1) << both.out;
    EXPECT_NE(both.out.find("has errors; the scene stops"), std::string::npos) << both.out;
    EXPECT_EQ(both.out.find("level 3 result"), std::string::npos) << both.out;
    EXPECT_NE(both.out.find("level 1: no result after 1.00 s"), std::string::npos) << both.out;
}

// Several levels in one process: each level's log is byte for byte the log of a run of its own
// from the same data directory, so a level played after another sees none of its progress, and
// the data directory's store is left as it was.
TEST_F(RunFixture, SeveralLevelsInOneProcessPlayEachAsItsOwnRunWould) {
    {
        // The block closes the store before its directory is copied. `single` then keeps the
        // starting state, both for the comparison with the store afterwards and as the source for
        // the runs of one level.
        auto store = ms::SettingsStore::open((dir / "data").string());
        store->setInt("totalGolds", 777);
    }
    fs::copy(dir / "data", dir / "single", fs::copy_options::recursive);
    const std::string assets = " --assets " + quote(std::string(MECHSHIFT_SOURCE_DIR) + "/assets");
    const std::string play = " --autopilot --seed 3 --seconds 600";
    // The levels are given out of order on purpose of the checks below, which expect them played
    // as listed. `{level}` in the log's name becomes the number, giving many-2.jsonl and
    // many-1.jsonl.
    RunResult many = runMechshift("run --headless" + assets + " --data-dir " + quote((dir / "data").string()) +
                                  " --levels 2,1" + play + " --events " + quote((dir / "many-{level}.jsonl").string()));
    EXPECT_EQ(many.code, 0) << many.out;
    // The search for level 1's result starts from this position, so it proves the order of the two
    // as well as both wins.
    const size_t second = many.out.find("level 2 result: won");
    EXPECT_NE(second, std::string::npos) << many.out;
    EXPECT_NE(many.out.find("level 1 result: won", second), std::string::npos) << many.out;
    // All entries are compared with the copy made before the run, so any progress that slipped in
    // from either level would show, not just coins.
    EXPECT_EQ(ms::SettingsStore::open((dir / "data").string())->entries(),
              ms::SettingsStore::open((dir / "single").string())->entries());
    // Reads the log as raw text. Parsed JSON would compare equal even if spacing or the order of
    // members differed, and the logs must agree in every byte.
    auto text = [](const fs::path& p) {
        std::stringstream s;
        s << std::ifstream(p).rdbuf();
        return s.str();
    };
    for (int level : {1, 2}) {
        // Without a new copy, level 2 would start with what level 1 had won, and its log could not
        // match the one from the joint run.
        fs::remove_all(dir / "fresh");
        fs::copy(dir / "single", dir / "fresh", fs::copy_options::recursive);
        const auto own = dir / ("own-" + std::to_string(level) + ".jsonl");
        RunResult r = runMechshift("run --headless" + assets + " --data-dir " + quote((dir / "fresh").string()) +
                                   " --level " + std::to_string(level) + play + " --events " + quote(own.string()));
        EXPECT_EQ(r.code, 0) << r.out;
        // Only the first balance counts, since later ones are higher anyway once coins are paid.
        // If none is logged it stays -1 and fails the check below too.
        int firstGolds = -1;
        for (auto& l : readEvents(own))
            if (firstGolds < 0 && l["type"] == "store" && l["key"] == "totalGolds") firstGolds = l["value"];
        EXPECT_GT(firstGolds, 777) << "the level starts from the data directory's store";
        EXPECT_EQ(text(dir / ("many-" + std::to_string(level) + ".jsonl")), text(own)) << "level " << level;
    }
}

// Every story level, one test each so that ctest plays them side by side: the autopilot wins it
// from a fresh data directory in the form it starts in, and the coins in the log are what the
// store keeps.
struct StoryLevelRun : RunFixture, ::testing::WithParamInterface<int> {};

TEST_P(StoryLevelRun, AutopilotWinsAndTheSameSeedGivesTheSameRun) {
    const int level = GetParam();
    auto events = dir / "level.jsonl";
    auto data = dir / "data";
    // Ends in "--events " so that the second run further down differs from the first in nothing
    // but the name of its log.
    std::string args = "run --headless --assets " + quote(std::string(MECHSHIFT_SOURCE_DIR) + "/assets") +
                       " --data-dir " + quote(data.string()) + " --level " + std::to_string(level) +
                       " --autopilot --seed 3 --seconds 600 --events ";
    RunResult r = runMechshift(args + quote(events.string()));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("result: won"), std::string::npos) << "level " << level << ": " << r.out;
    // Every coin the run paid is in the log, and the last balance is what the store holds.
    int last = -1;
    bool result = false, byStages = false;
    for (auto& l : readEvents(events)) {
        if (l["type"] == "store" && l["key"] == "totalGolds") last = l["value"];
        if (l["type"] == "result") result = l["outcome"] == "won";
        // The last stage's win signal counts a level won; a gift level's time over does not.
        if (l["type"] == "store" && l["key"] == "totalLevel") byStages = true;
    }
    EXPECT_TRUE(result);
    EXPECT_TRUE(byStages) << "won by its stages, not by the clock";
    // `last` is the final balance in the log. A coin stored without an event, or logged without
    // being stored, would make the two numbers differ.
    auto store = ms::SettingsStore::open(data.string());
    EXPECT_EQ(store->getInt("totalGolds"), last);
    // The first level, a car, a jet and a gift level are played twice: the same log each time.
    if (level == 1 || level == 5 || level == 8 || level == 13) {
        auto again = dir / "again.jsonl";
        // The second run must start from the same empty state; coins and progress kept from the
        // first would change its store events.
        fs::remove_all(data);
        runMechshift(args + quote(again.string()));
        std::ifstream a(events), b(again);
        std::stringstream sa, sb;
        sa << a.rdbuf();
        sb << b.rdbuf();
        EXPECT_EQ(sa.str(), sb.str()) << "the same seed and inputs give the same event log";
    }
}

// Range leaves out its end, so this gives levels 1 to 24.
INSTANTIATE_TEST_SUITE_P(Campaign, StoryLevelRun, ::testing::Range(1, 25));

// The dragon levels: the autopilot's guns bring the dragon down, its body falls and is gone three
// seconds later, and the kill counter holds only the stages' enemies (a dragon is no kill).
TEST_F(RunFixture, AutopilotBringsDownTheDragonWhichCountsNoKill) {
    struct Case {
        int level, stageEnemies;
    };
    for (const Case c : {Case{16, 7}, Case{23, 9}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        fs::remove_all(dir / "data");
        // Object names count from 0 like the files: the dragon of level 16 is found under
        // Levels/Level15.
        const std::string dragon = "Levels/Level" + std::to_string(c.level - 1) + "/Dragon1";
        nlohmann::json steps = nlohmann::json::array();
        // A probe each 0.25 s: the kill counter for 60 s (240 steps, the last at 59.75), the
        // dragon's health and position for the first 30 s only. The dragon must fall and be gone
        // within those 30 s, or the times below are not found.
        for (int i = 0; i < 240; ++i) {
            steps.push_back({{"t", i * 0.25}, {"probe", "GameManager.robotdestroycounter"}});
            if (i >= 120) continue;
            steps.push_back({{"t", i * 0.25}, {"probe", dragon + ":DamageManager_Dragon.health"}});
            steps.push_back({{"t", i * 0.25}, {"probe", dragon + ":DragonArtificialIntelligence.missileai.position"}});
        }
        auto file =
            write("dragon.json",
                  nlohmann::json{{"level", c.level}, {"autopilot", true}, {"seed", 3}, {"steps", steps}}.dump());
        auto events = dir / "dragon.jsonl";
        RunResult r = runMechshift("run --headless " + common() + " --script " + quote(file.string()) +
                                   " --seconds 70 --events " + quote(events.string()));
        // The probes after the dragon is gone fail (exit 2) and say so in the log.
        ASSERT_NE(r.out.find("result: won"), std::string::npos) << r.out;
        // The values of -1 mean "not seen yet". downAt is the first probe that reads a health of 0
        // or less, goneAt the first error after it, when a probe no longer finds the dragon.
        // `lowest` starts far above any height, so a fall that no probe saw fails its check.
        double downAt = -1, goneAt = -1, heightAtDeath = -1, lowest = 1e9;
        nlohmann::json kills;
        for (auto& l : readEvents(events)) {
            const double t = l["t"];
            // The probes are told apart by their target and the kind of value: the counter by its
            // full name, the health by its ending, and the position by being an array. `kills` is
            // overwritten each time and so ends as the last count.
            if (l["type"] == "probe" && l["target"] == "GameManager.robotdestroycounter") kills = l["value"];
            else if (l["type"] == "probe" && l["target"].get<std::string>().ends_with(".health")) {
                if (downAt < 0 && l["value"].get<double>() <= 0) downAt = t;
            } else if (l["type"] == "probe" && downAt >= 0 && l["value"].is_array()) {
                const double y = l["value"][1].get<double>();  // its head, where the fire comes out
                // Positions count only once the dragon is down. The first one after that is the
                // height from which the fall is measured.
                if (heightAtDeath < 0) heightAtDeath = y;
                lowest = std::min(lowest, y);
            } else if (l["type"] == "error" && downAt >= 0 && goneAt < 0) {
                goneAt = t;
            }
        }
        ASSERT_GE(downAt, 0) << "the dragon never fell to the guns";
        EXPECT_LT(lowest, heightAtDeath - 0.5) << "its body falls";
        // Both moments are seen up to one probe step late, so their difference can be off by
        // almost 0.25 s either way; 0.3 leaves room for that.
        EXPECT_NEAR(goneAt - downAt, 3.0, 0.3);
        EXPECT_EQ(kills, c.stageEnemies);
    }
}

// Each form's course (tests/app/courses) put in place of its level: the autopilot drives the car
// onto turrets it must shoot down, and flies the jet through rings it must pass.
TEST_F(RunFixture, AutopilotWinsTheCarAndJetCourses) {
    const fs::path source = fs::path(MECHSHIFT_SOURCE_DIR);
    fs::copy(source / "assets", dir / "assets", fs::copy_options::recursive);
    struct Case {
        int level;
        const char* course;
        const char* levelFile;
    };
    for (const Case& c : {Case{5, "CarCourse.json", "Level4.json"}, Case{8, "JetCourse.json", "Level7.json"}}) {
        // copy_file fails on an existing target unless told to overwrite, and the level's own
        // template is there already. Level 5 reads Level4.json and level 8 reads Level7.json.
        fs::copy_file(source / "tests/app/courses" / c.course, dir / "assets/templates" / c.levelFile,
                      fs::copy_options::overwrite_existing);
        // The log and the data directory carry the level's number, so the jet's course does not
        // start with what the car's course stored.
        auto events = dir / (std::to_string(c.level) + ".jsonl");
        RunResult r = runMechshift("run --headless --assets " + quote((dir / "assets").string()) + " --data-dir " +
                                   quote((dir / ("data" + std::to_string(c.level))).string()) + " --level " +
                                   std::to_string(c.level) + " --autopilot --seed 3 --seconds 240 --events " +
                                   quote(events.string()));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("result: won"), std::string::npos) << "level " << c.level << ": " << r.out;
    }
}

// The arena of the second menu generation: its first entry can be fought to a win by each
// character the menus offer, with the hits of the fight in the log.
TEST_F(RunFixture, AutopilotWinsTheFirstArenaEntryWithEachFighter) {
    for (int form : {0, 1, 2}) {
        SCOPED_TRACE(form);
        fs::remove_all(dir / "data");
        auto events = dir / ("arena" + std::to_string(form) + ".jsonl");
        // "Level" 0 is the first fight, and ArenaForm chooses the fighter. The probe reads the
        // form back a second into the fight, so a win with some other fighter does not pass.
        auto script = write("arena.json", R"({"store": {"Level": 0, "ArenaForm": )" + std::to_string(form) +
                                              R"(}, "scene": "GameScene", "autopilot": true, "steps": [
                                                 {"t": 1, "probe": "ArenaManager.form"}]})");
        RunResult r = runMechshift("run --headless " + common() + " --seconds 120 --seed 4 --script " +
                                   quote(script.string()) + " --events " + quote(events.string()));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("result: won"), std::string::npos) << r.out;
        std::vector<std::string> defeats;
        bool formProbed = false;
        for (auto& l : readEvents(events)) {
            if (l["type"] == "probe") formProbed = l["value"] == form;
            if (l["type"] == "log" && l["text"].get<std::string>().rfind("Arena: defeated", 0) == 0)
                defeats.push_back(l["text"]);
        }
        EXPECT_TRUE(formProbed);
        // The whole list is compared, so a defeat that is missing, logged twice or out of order
        // fails, as does a fight against another number of enemies.
        EXPECT_EQ(defeats, (std::vector<std::string>{"Arena: defeated 1 of 3", "Arena: defeated 2 of 3",
                                                     "Arena: defeated 3 of 3"}));
    }
}

// Every fight of the arena is won by every fighter under the autopilot, each defeat in the log
// up to the fight's count. One test a fighter and three fights, so that ctest runs them side by
// side.
struct ArenaFights : RunFixture, ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ArenaFights, AutopilotWinsEachFightWithTheFighter) {
    const auto [form, first] = GetParam();
    // Each test plays three fights in a row: one that starts at 12 plays 12, 13 and 14. The data
    // directory is removed before each, so no fight builds on the one before.
    for (int level = first; level < first + 3; ++level) {
        SCOPED_TRACE(testing::Message() << "fighter " << form << ", fight " << level);
        fs::remove_all(dir / "data");
        auto events = dir / "fight.jsonl";
        auto script = write("fight.json", nlohmann::json{{"store", {{"Level", level}, {"ArenaForm", form}}},
                                                         {"scene", "GameScene"},
                                                         {"autopilot", true}}
                                              .dump());
        RunResult r = runMechshift("run --headless " + common() + " --seconds 200 --seed 4 --script " +
                                   quote(script.string()) + " --events " + quote(events.string()));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("result: won"), std::string::npos) << r.out;
        // The two start at different values, so a log without a single defeat line fails the last
        // check instead of passing as 0 of 0.
        int defeats = 0, goal = -1;
        for (auto& l : readEvents(events)) {
            if (l["type"] != "log") continue;
            int k = 0, n = 0;
            // sscanf returns how many numbers it filled in. 2 means a defeat line with both of its
            // counts; other log lines give less and are passed by.
            if (std::sscanf(l["text"].get<std::string>().c_str(), "Arena: defeated %d of %d", &k, &n) == 2) {
                EXPECT_EQ(k, defeats + 1) << "one line a defeat, in order";
                defeats = k;
                goal = n;
            }
        }
        EXPECT_EQ(defeats, goal);
    }
}

// Gives names such as PantherFrom0 or FlyerFrom12 in place of a running index. GoogleTest needs
// each name to be unique and made of letters, digits or underscores, which holds as each fighter
// and first fight come together only once.
std::string fightName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    // Indexed by the fighter's number, so the order must stay that of the forms 0, 1 and 2 given
    // to Values below.
    static const char* const kNames[] = {"Panther", "Crocodile", "Flyer"};
    return std::string(kNames[std::get<0>(info.param)]) + "From" + std::to_string(std::get<1>(info.param));
}

// Three fighters by five starting fights make 15 tests of three fights, which cover fights 0 to 14
// for each fighter.
INSTANTIATE_TEST_SUITE_P(Arena, ArenaFights,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0, 3, 6, 9, 12)), fightName);

// The keys work each arena fighter's moves as they work the robot's powers: 2 swipes the
// panther's paw and starts the crocodile's sweep, Q takes the flyer off and lands it, 1 throws
// its blast ring once it is back on its feet (ready again 6 s later) and 2 launches its rocket.
TEST_F(RunFixture, KeysWorkTheArenaFightersMoves) {
    struct Case {
        int form;
        std::vector<std::pair<double, const char*>> keys;
        std::vector<std::pair<double, const char*>> probes;
        // One value for each probe, in the order of their times.
        std::vector<nlohmann::json> want;
    };
    const nlohmann::json pawOut = {{"object", "Paw"}, {"active", true}};
    // The flyer's case traced: Q at 1.0 has it flying at 1.2, Q at 4.5 has it down by 4.7. The
    // blast timer is off at 6.9 and on at 7.2, after key 1 at 7.0. It is still on at 12.8, 5.8 s
    // after the throw, and off at 13.3, 6.3 s after it, which puts the 6 s between the two probes.
    const Case cases[] = {
        {0, {{1.0, "Alpha2"}}, {{1.4, "PantherController.AttackpawCollider"}}, {pawOut}},
        {1,
         {{1.0, "Alpha2"}},
         {{0.9, "CrocShootingControls.sweeptimer"}, {1.2, "CrocShootingControls.sweeptimer"}},
         {false, true}},
        {2,
         {{1.0, "Q"}, {4.5, "Q"}, {7.0, "Alpha1"}, {7.5, "Alpha2"}},
         {{1.2, "FlyingController.fly"},
          {4.7, "FlyingController.fly"},
          {6.9, "FlyerFighter.blastTimer"},
          {7.2, "FlyerFighter.blastTimer"},
          {7.7, "FlyerFighter.rocketTimer"},
          {12.8, "FlyerFighter.blastTimer"},
          {13.3, "FlyerFighter.blastTimer"}},
         {true, false, false, true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        nlohmann::json steps = nlohmann::json::array();
        // All keys go in ahead of the probes, so the array is not sorted by time. The expected
        // values come out only if steps run by their "t" and not by their place in the list.
        for (auto [t, key] : c.keys) steps.push_back({{"t", t}, {"key", key}});
        for (auto [t, what] : c.probes) steps.push_back({{"t", t}, {"probe", what}});
        fs::remove_all(dir / "data");
        auto script = write(
            "keys.json",
            nlohmann::json{{"store", {{"Level", 0}, {"ArenaForm", c.form}}}, {"scene", "GameScene"}, {"steps", steps}}
                .dump());
        auto events = dir / "keys.jsonl";
        // 14 s reaches past the last probe at 13.3. There is no autopilot, so the moves seen can
        // only come from the keys in the script.
        RunResult r = runMechshift("run --headless " + common() + " --seconds 14 --script " + quote(script.string()) +
                                   " --events " + quote(events.string()));
        ASSERT_EQ(r.code, 0) << r.out;
        std::vector<nlohmann::json> got;
        for (auto& l : readEvents(events))
            if (l["type"] == "probe") got.push_back(l["value"]);
        EXPECT_EQ(got, c.want) << r.out;
    }
}

// One scripted run through every change of form: the probes show, after each change, the form
// played, which control sets are on screen and that skin 4 is on the forms and on the models.
TEST_F(RunFixture, ChangesOfFormKeepControlsAndSkinsInTheEventLog) {
    nlohmann::json steps = {{{"t", 0.5}, {"call", "GameManager.StartingGame"}}};
    // As the table further down shows, 2 leads to the car, 3 from there to the robot, 0 to the jet
    // and 1 back to the robot.
    const int numbers[] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i) {
        // The changes start at 1, 5, 9 and 13 s. A probe 1.5 s later falls within the change, the
        // others 3.5 s later come after its end and before the next one starts. For the last
        // change that is 16.5 s, just inside the run of 17.
        double t = 1 + 4.0 * i;
        steps.push_back({{"t", t}, {"call", "GameManager.Transformation"}, {"args", {numbers[i]}}});
        steps.push_back({{"t", t + 1.5}, {"probe", "UIManager.Controls"}});
        // The checks below find these probes by place, as p[1] to p[7] after the one taken during
        // the change. A target added, removed or moved here must be followed there.
        for (const char* what :
             {"GameManager.activePlayer", "UIManager.Controls", "GameManager.car_Canvas",
              "FormulaCar 2/Body:MeshRenderer.materials", "JetModel/JetBody:MeshRenderer.materials",
              "CarTransformAnim/CarBody:MeshRenderer.materials", "TransformAnim/RobotBody:MeshRenderer.materials"})
            steps.push_back({{"t", t + 3.5}, {"probe", what}});
    }
    auto script =
        write("forms.json",
              nlohmann::json{{"level", 1}, {"store", {{"VehicleIndex", 4}, {"v4", 1}}}, {"steps", steps}}.dump());
    auto events = dir / "events.jsonl";
    RunResult r = runMechshift("run --headless " + common() + " --seconds 17 --script " + quote(script.string()) +
                               " --events " + quote(events.string()));
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> probes;
    for (auto& l : readEvents(events))
        if (l["type"] == "probe") probes.push_back(l);
    // Four changes with eight probes each. The loop below steps through them by pointer, so it
    // must not start with fewer.
    ASSERT_EQ(probes.size(), 4u * 8u) << r.out;
    struct After {
        const char* form;
        bool robotControls, jetControls, carCanvas;
    };
    const After after[] = {{"FormulaCar 2", false, false, true},
                           {"ArmaturePilot_Robot Instance", true, false, false},
                           {"JetModel", false, true, false},
                           {"ArmaturePilot_Robot Instance", true, false, false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(numbers[i]);
        const nlohmann::json* p = &probes[8 * i];
        // Entry 0 of UIManager.Controls is compared with the robot's controls and entry 1 with the
        // jet's; the car has a canvas of its own, probed apart.
        auto controlShown = [](const nlohmann::json& v, int k) { return v["value"][k]["active"].get<bool>(); };
        EXPECT_FALSE(controlShown(p[0], 0) || controlShown(p[0], 1)) << "no control set while changing";
        EXPECT_EQ(p[1]["value"]["object"], after[i].form);
        EXPECT_TRUE(p[1]["value"]["active"].get<bool>());
        EXPECT_EQ(controlShown(p[2], 0), after[i].robotControls);
        EXPECT_EQ(controlShown(p[2], 1), after[i].jetControls);
        EXPECT_EQ(p[3]["value"]["active"].get<bool>(), after[i].carCanvas);
        // The four materials are checked after each change, also those of the forms not being
        // played, so a skin that is lost on the way shows at once. The first material's name must
        // end in the skin's number.
        for (int k = 4; k < 8; ++k) {
            std::string skin = p[k]["value"][0].get<std::string>();
            EXPECT_EQ(skin.back(), '4') << p[k].dump();
        }
    }
}

namespace {

// Keeps the order of loading and any repeats: a scene loaded twice in a row stands in the list
// twice, which is how going on to the next level shows.
std::vector<std::string> sceneLoads(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (auto& e : events)
        if (e["type"] == "scene") out.push_back(e["name"].get<std::string>());
    return out;
}

// Returns the values without their targets, so a caller must know its script's order. It should
// check the count before it indexes, since one missing value moves all the later ones up a place.
std::vector<nlohmann::json> probes(const std::vector<nlohmann::json>& events) {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
        if (e["type"] == "probe") out.push_back(e["value"]);
    return out;
}

}  // namespace

// The way a player goes: splash, consent, main menu, level 2 won by its counts, the next level,
// then back to the main menu from the pause screen (Escape pauses, as on the desktop).
TEST_F(RunFixture, TheMenusLeadFromTheSplashIntoALevelAndBack) {
    auto events = dir / "events.jsonl";
    const std::string script = std::string(MECHSHIFT_SOURCE_DIR) + "/tests/app/scripts/front_end_flow.json";
    RunResult r = runMechshift("run --headless " + common() + " --script " + quote(script) +
                               " --seconds 22.5 --events " + quote(events.string()));
    // Code 0 also says that each step of the script worked, since a run with a failed step exits
    // with 2.
    ASSERT_EQ(r.code, 0) << r.out;
    auto ev = readEvents(events);
    // GamePlay stands here twice, for level 2 and for the level after it; the first two probes
    // tell them apart by their index. The list is compared whole, so an extra load fails as well.
    std::vector<std::string> want{"Splash", "LevelSelection", "GamePlay", "GamePlay", "MainMenu"};
    EXPECT_EQ(sceneLoads(ev), want);
    auto p = probes(ev);
    ASSERT_EQ(p.size(), 3u) << r.out;
    EXPECT_EQ(p[0], 1) << "level 2 is level index 1";
    EXPECT_EQ(p[1], 2) << "the next level";
    EXPECT_NE(r.out.find("result: won"), std::string::npos) << r.out;
    bool consented = false;
    for (auto& e : ev)
        if (e["type"] == "store" && e["key"] == "IsFirstTime") consented = e["value"] == 1;
    EXPECT_TRUE(consented);
}

TEST_F(RunFixture, TheMusicVolumeAndTheSoundSwitchHoldAfterARestart) {
    const std::string settings = "MenuCanvas/SettingsPanel/Shade/Box/";
    // The first run changes both settings by clicks, as a player would, then ends. Nothing but the
    // data directory, which stays in place, links it to the second run.
    auto first = write("first.json", R"({"store": {"IsFirstTime": 1}, "scene": "LevelSelection", "steps": [
        {"t": 0.2, "click": "MenuCanvas/MainmenuPanel/SettingsButton"},
        {"t": 0.3, "click": ")" + settings +
                                         R"(MusicSlider"},
        {"t": 0.4, "click": ")" + settings +
                                         R"(SoundButton"}]})");
    RunResult r = runMechshift("run --headless " + common() + " --script " + quote(first.string()) + " --seconds 0.6");
    ASSERT_EQ(r.code, 0) << r.out;

    // This script presets nothing in the store and opens the settings panel only to read it. Its
    // last two probes compare the switch and the menu music's volume with what the first run left.
    auto second = write("second.json", R"({"scene": "LevelSelection", "steps": [
        {"t": 0.2, "click": "MenuCanvas/MainmenuPanel/SettingsButton"},
        {"t": 0.3, "probe": ")" + settings +
                                           R"(MusicSlider:Slider.value"},
        {"t": 0.3, "probe": "MenuCanvas/SettingsPanel:AudioOnOff.muted"},
        {"t": 0.3, "probe": "MenuMusic:AudioSource.volume"}]})");
    auto events = dir / "events.jsonl";
    r = runMechshift("run --headless " + common() + " --script " + quote(second.string()) + " --seconds 0.6 --events " +
                     quote(events.string()));
    ASSERT_EQ(r.code, 0) << r.out;
    auto ev = readEvents(events);
    auto p = probes(ev);
    ASSERT_EQ(p.size(), 3u) << r.out;
    EXPECT_NEAR(p[0].get<double>(), 0.5, 1e-6) << "a click sets the slider to where it lands, its middle";
    EXPECT_EQ(p[1], true);
    EXPECT_NEAR(p[2].get<double>(), 0.5, 1e-6);
    // Ends as the last volume logged; -1 would mean that the run never logged one.
    double listener = -1;
    for (auto& e : ev)
        if (e["type"] == "volume") listener = e["value"].get<double>();
    EXPECT_EQ(listener, 0) << "the game starts muted, as the player left it";
}

// A recorded run replays to the same event log; a replay tells a tampered, foreign or damaged
// recording apart instead of drifting.
TEST_F(RunFixture, ReplaysRepeatTheRecordedRunAndRefuseWhatTheyCannotRepeat) {
    const auto rec = dir / "level2.replay", a = dir / "a.jsonl", b = dir / "b.jsonl";
    RunResult r = runMechshift("run --headless " + common() + " --level 2 --autopilot --seed 5 --record " +
                               quote(rec.string()) + " --events " + quote(a.string()));
    ASSERT_EQ(r.code, 0) << r.out;
    // The replay gets neither the recorded run's store nor its level, seed or autopilot options,
    // so all it needs must come from the recording.
    fs::remove_all(dir / "data");
    r = runMechshift("run --headless " + common() + " --replay " + quote(rec.string()) + " --events " +
                     quote(b.string()));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("the replay matched the recording"), std::string::npos) << r.out;
    std::stringstream sa, sb;
    sa << std::ifstream(a).rdbuf();
    sb << std::ifstream(b).rdbuf();
    EXPECT_EQ(sa.str(), sb.str()) << "the replay writes the recorded run's event log";
    // The replay may leave no store at all or one without this key; both count as untouched, and
    // the store is opened only when its file is there.
    EXPECT_FALSE(fs::exists(dir / "data" / "settings.db") &&
                 ms::SettingsStore::open((dir / "data").string())->hasKey("totalGolds"))
        << "a replay leaves the player's progress alone";

    std::vector<std::string> lines;
    {
        std::ifstream in(rec);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    ASSERT_GT(lines.size(), 100u);
    // Writes a changed copy of the recording under another name. `change` works on a copy of
    // `lines`, so each variant differs from the good recording by its own damage only.
    auto variant = [&](const std::string& name, const std::function<void(std::vector<std::string>&)>& change) {
        auto copy = lines;
        change(copy);
        std::ofstream out(dir / name);
        for (auto& l : copy) out << l << '\n';
        return dir / name;
    };
    // The stick pushed the other way from the tenth second on.
    auto tampered = variant("tampered.replay", [](std::vector<std::string>& ls) {
        for (auto& l : ls) {
            auto j = nlohmann::json::parse(l);
            // Frame 600 is where second 10 begins at 60 frames a second. Lines without a frame
            // number or inputs, such as the header, stay as they are.
            if (j.contains("f") && j["f"] >= 600 && j.contains("in")) {
                for (auto& in : j["in"])
                    if (in[0] == "va") in[2] = -in[2].get<double>();
                l = j.dump();
            }
        }
    });
    r = runMechshift("run --headless " + common() + " --replay " + quote(tampered.string()));
    EXPECT_EQ(r.code, 1) << r.out;
    auto at = r.out.find("differs from the recording at second ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // The text searched for is 37 characters long, so this starts at the number; stoi stops at the
    // first character after its digits.
    int second = std::stoi(r.out.substr(at + 37));
    EXPECT_GE(second, 10);
    EXPECT_LE(second, 12) << "the first second checked after the change";

    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> change;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"foreign",
         [](auto& ls) {
             auto j = nlohmann::json::parse(ls[0]);
             j["build"] = "0123456789abcdef";
             ls[0] = j.dump();
         },
         2, "recorded by another build"},
        {"newer",
         [](auto& ls) {
             auto j = nlohmann::json::parse(ls[0]);
             j["version"] = 9;
             ls[0] = j.dump();
         },
         2, "newer version"},
        {"garbled", [](auto& ls) { ls[40] = "{\"f\": 40, \"in\": [[\"zz\"]]}"; }, 2, ":41: not an input"},
        {"torn", [](auto& ls) { ls[40].resize(ls[40].size() / 2); }, 2, ":41: not a JSON object"},
        {"cut short", [](auto& ls) { ls.resize(ls.size() / 2); }, 0, "cut short"},
        // Fields of the wrong type are damage like any other, never a crash.
        {"replay field a number",
         [](auto& ls) {
             auto j = nlohmann::json::parse(ls[0]);
             j["replay"] = 1;
             ls[0] = j.dump();
         },
         2, ":1: not a Mechshift replay"},
        {"window field a word",
         [](auto& ls) {
             auto j = nlohmann::json::parse(ls[0]);
             j["window"] = "yes";
             ls[0] = j.dump();
         },
         2, ":1: \"window\" is not true or false"},
        // Nothing in a file makes a replay run past what a recording can hold.
        {"end far away", [](auto& ls) { ls.back() = "{\"end\":2000000000}"; }, 2, "bad closing line"},
        {"frame far away", [](auto& ls) { ls.insert(ls.end() - 1, "{\"f\":2000000000,\"in\":[[\"kp\",\"A\"]]}"); }, 2,
         "expected a frame number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = variant(std::string(c.name) + ".replay", c.change);
        r = runMechshift("run --headless " + common() + " --replay " + quote(file.string()));
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    // A huge file is refused by its size, before it is read.
    const auto huge = dir / "huge.replay";
    std::ofstream(huge).put('{');
    // Stretches the file from one byte to 2 to the 30th, 1 GiB, without writing that much; where
    // the file system keeps sparse files it takes hardly any disk space.
    fs::resize_file(huge, std::uintmax_t(1) << 30);
    r = runMechshift("run --headless " + common() + " --replay " + quote(huge.string()));
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("too large for a replay"), std::string::npos) << r.out;
}

TEST_F(RunFixture, ASecondGameOnTheSameDataDirectoryStops) {
    std::string error;
    // The test process takes the lock itself, in place of a first game, so the message must give
    // this process's id.
    auto first = ms::DataDirLock::acquire((dir / "data").string(), error);
    ASSERT_TRUE(first);
    RunResult r = runMechshift("run --headless " + common() + " --level 1 --seconds 0.1", "timeout 20 ");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("another copy of the game (process " + std::to_string(getpid()) + ")"), std::string::npos)
        << r.out;
    // Lets go of the lock. The same command must then run, which shows that it was the lock that
    // stopped it before.
    first.reset();
    EXPECT_EQ(runMechshift("run --headless " + common() + " --level 1 --seconds 0.1").code, 0);
}

// A recording that cannot be written stops the run at its start; a run stopped by a signal
// writes its recording as one that ends does, and it replays to the same state.
TEST_F(RunFixture, RecordingsAreCheckedAtTheStartAndKeptWhenARunIsStopped) {
    // Two paths that cannot be written: one in a folder that does not exist, and one that is
    // itself a directory.
    for (const std::string& bad : {(dir / "no-such-dir" / "x.replay").string(), dir.string()}) {
        RunResult r = runMechshift("run --headless " + common() + " --level 1 --record " + quote(bad), "timeout 20 ");
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find("cannot write the recording '" + bad + "'"), std::string::npos) << r.out;
    }
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const auto rec = dir / "stopped.replay", events = dir / "stopped.jsonl";
        fs::remove(rec);
        fs::remove(events);
        const std::string data = (dir / "data").string(), assets = std::string(MECHSHIFT_SOURCE_DIR) + "/assets";
        // Started by fork and exec, not through runMechshift: kill needs the process id of the
        // game itself, and popen gives none and would put a shell in between.
        pid_t pid = fork();
        if (pid == 0) {
            // No autopilot and no --seconds: the run goes on until it is stopped.
            execl(MECHSHIFT_BINARY, MECHSHIFT_BINARY, "run", "--headless", "--level", "1", "--assets", assets.c_str(),
                  "--data-dir", data.c_str(), "--record", rec.c_str(), "--events", events.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child without running the test
            // program's own exit handlers, and 127 then fails the check of the exit code.
            _exit(127);
        }
        // Stopped once the level is under way.
        for (int i = 0; i < 600 && !(fs::exists(events) && fs::file_size(events) > 0); ++i) usleep(10000);
        // The loop above waits at most 600 times 10 ms, 6 s in all, for the first event. A tenth
        // of a second more lets the run go on a little, so the recording has something to hold.
        usleep(100000);
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        // The game must catch the signal and exit by itself; if the signal killed it, WIFEXITED
        // would be false. Its code follows the shell's custom of 128 plus the signal: 143 for
        // SIGTERM and 130 for SIGINT.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        ASSERT_TRUE(fs::exists(rec));
        RunResult r = runMechshift("run --headless " + common() + " --replay " + quote(rec.string()));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("the replay matched the recording"), std::string::npos) << r.out;
    }
}

// A scripted run's probes and calls are kept with the recording and run again on replay.
TEST_F(RunFixture, AScriptedRunReplaysItsStepsToo) {
    auto script = write("s.json", R"({"store": {"totalGolds": 700}, "level": 1, "steps": [
        {"t": 0.5, "call": "GameManager.StartingGame"}, {"t": 1.0, "axis": {"Vertical": 1}},
        {"t": 2.0, "hold": "Jump"}, {"t": 3.0, "probe": "GameManager.playerHealth"},
        {"t": 3.5, "set": "GameManager.playerHealth", "value": 50}, {"t": 4.0, "key": "Escape"}]})");
    const auto rec = dir / "s.replay", a = dir / "a.jsonl", b = dir / "b.jsonl";
    RunResult r = runMechshift("run --headless " + common() + " --seconds 6 --script " + quote(script.string()) +
                               " --record " + quote(rec.string()) + " --events " + quote(a.string()));
    ASSERT_EQ(r.code, 0) << r.out;
    // No --script is given here, so the call, the probe and the set must come out of the
    // recording, at the same frames as before.
    r = runMechshift("run --headless " + common() + " --replay " + quote(rec.string()) + " --events " +
                     quote(b.string()));
    EXPECT_EQ(r.code, 0) << r.out;
    std::stringstream sa, sb;
    sa << std::ifstream(a).rdbuf();
    sb << std::ifstream(b).rdbuf();
    EXPECT_EQ(sa.str(), sb.str());
    // Makes sure that the logs do not agree just because the probe is missing from both.
    EXPECT_NE(sa.str().find("\"probe\""), std::string::npos);
}

// The baked navigation meshes: a check fails on a file that another run made (a level edited
// since its bake looks the same), and a damaged file costs only time: the level builds its
// meshes, says which file it left out, and plays as with the bake.
TEST_F(RunFixture, BakedNavMeshesAreCheckedAndADamagedOneIsBuiltInstead) {
    const fs::path source = MECHSHIFT_SOURCE_DIR;
    const std::string level1 = " --level 1 --autopilot --seed 3 --seconds 600";
    // Plays level 1 but checks it against level 2's file, which takes the part of an outdated
    // bake: its meshes are not the ones this run builds. The check must report both sides, a build
    // that the file lacks and a mesh that the run never made.
    RunResult stale = runMechshift("run --headless " + common() + level1 + " --check-navmesh " +
                                   quote((source / "assets/navmesh/level02.navmesh").string()));
    EXPECT_EQ(stale.code, 1) << stale.out;
    EXPECT_NE(stale.out.find("build 1 of the run is not in"), std::string::npos) << stale.out;
    EXPECT_NE(stale.out.find("holds a mesh that the run never built"), std::string::npos) << stale.out;
    EXPECT_NE(stale.out.find("is stale; bake again"), std::string::npos) << stale.out;

    auto baked = dir / "baked.jsonl";
    fs::remove_all(dir / "data");
    RunResult good = runMechshift("run --headless " + common() + level1 + " --events " + quote(baked.string()));
    EXPECT_EQ(good.code, 0) << good.out;
    fs::copy(source / "assets", dir / "assets", fs::copy_options::recursive);
    // 1000 bytes cut the file off inside a mesh, as the message expected below says. Only the
    // test's copy of the assets is touched.
    fs::resize_file(dir / "assets/navmesh/level01.navmesh", 1000);
    // Both runs must start without a store, or the coins of the first would make the two logs
    // differ.
    fs::remove_all(dir / "data");
    auto built = dir / "built.jsonl";
    RunResult damaged = runMechshift("run --headless --assets " + quote((dir / "assets").string()) + " --data-dir " +
                                     quote((dir / "data").string()) + level1 + " --events " + quote(built.string()));
    EXPECT_EQ(damaged.code, 0) << damaged.out;
    EXPECT_NE(damaged.out.find("level01.navmesh: cut short in mesh"), std::string::npos) << damaged.out;
    EXPECT_NE(damaged.out.find("result: won"), std::string::npos) << damaged.out;
    // Equal events, with their frames and times, show that building the meshes in the run changes
    // nothing in play. The note about the damaged file is looked for in the printed output.
    EXPECT_EQ(readEvents(built), readEvents(baked));
}
