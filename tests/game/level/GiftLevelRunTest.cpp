// A gift level played by a script through the shipped binary: the objective is typed out in
// full, and walking into the first gift box pays for it once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the real program in its own process, so the script, the store and the event log are checked
// together. The results come back as lines of JSON, one event to a line.
TEST(GiftLevelRun, TheObjectiveIsTypedInFullAndAGiftIsCollectedOnce) {
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("mechshift-giftrun-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The first two probes compare the text on screen with the message set on the level. The game
    // is then started, the player walks forward from 4.7 s, and the gift counters are read at 7.5
    // s.
    const json steps = {{{"t", 4.5}, {"probe", "GameManager.Levelinfopaneltext.text"}},
                        {{"t", 4.5}, {"probe", "Levels/Level12:UserMessages.EnableMessage"}},
                        {{"t", 4.6}, {"call", "GameManager.StartingGame"}},
                        {{"t", 4.7}, {"axis", {{"Vertical", 1}}}},
                        {{"t", 7.5}, {"probe", "UIManager.giftcount"}},
                        {{"t", 7.5}, {"probe", "UIManager.collectcoin"}}};
    // The level number in the script counts from 1, so 13 plays the object "Levels/Level12" probed
    // above. The temporary stream closes at the end of this statement, so the file is complete
    // before the program starts.
    std::ofstream(dir / "script.json") << json{
        {"level", 13},
        {"store", {{"totalGolds", 100}}},
        {"steps", steps}}.dump();
    std::ostringstream cmd;
    cmd << '"' << MECHSHIFT_BINARY << "\" run --headless --assets \"" << MECHSHIFT_SOURCE_DIR
        << "/assets\" --data-dir \"" << (dir / "data").string() << "\" --script \"" << (dir / "script.json").string()
        << "\" --events \"" << (dir / "events.jsonl").string() << "\" --seconds 8 > \"" << (dir / "out.txt").string()
        << "\" 2>&1";
    ASSERT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();

    std::vector<json> probes;
    // Stays at -1 if the total is never written; otherwise the last write wins. One gift gives 100
    // + 50 = 150.
    int lastGolds = -1;
    std::ifstream in(dir / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        json e = json::parse(line);
        if (e["type"] == "probe") probes.push_back(e["value"]);
        if (e["type"] == "store" && e["key"] == "totalGolds") lastGolds = e["value"];
    }
    // The values are used by index below, so a missing probe has to stop the test here.
    ASSERT_EQ(probes.size(), 4u);
    ASSERT_TRUE(probes[1].is_string());
    EXPECT_FALSE(probes[1].get<std::string>().empty());
    EXPECT_EQ(probes[0], probes[1]) << "typed in full";
    EXPECT_EQ(probes[2], 1);
    EXPECT_EQ(probes[3], 50);
    EXPECT_EQ(lastGolds, 150);
    // A failed ASSERT returns before this line and leaves the script and the output in place to
    // look at.
    fs::remove_all(dir);
}
