// Writing a recording: through its part file, made afresh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Replay.h"

namespace fs = std::filesystem;

// Saves a one-frame recording while its part file's name is already taken by a link to another
// file, then checks that the other file keeps its text, that no part file stays behind and that
// the recording loads back with its end frame and its input.
TEST(ReplayFile, ARecordingIsNeverWrittenThroughALinkLeftAtItsPartFile) {
    const fs::path dir = fs::temp_directory_path() / ("ms_replay_part_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "victim") << "not a recording";
    const fs::path rec = dir / "run.replay";
    fs::create_symlink(dir / "victim", rec.string() + ".part");

    ms::app::ReplayHeader header;
    header.build = "0123456789abcdef";
    ms::app::ReplayRecorder recorder(header);
    recorder.addFrame({3, {ms::InputRecord{ms::InputRecord::Kind::PressKey, "A"}}, std::nullopt});
    std::string error;
    ASSERT_TRUE(recorder.save(rec.string(), 10, 0, error)) << error;

    std::stringstream victim;
    victim << std::ifstream(dir / "victim").rdbuf();
    EXPECT_EQ(victim.str(), "not a recording");
    // exists() follows links, and the victim is still there, so a link left behind would be seen.
    EXPECT_FALSE(fs::exists(rec.string() + ".part"));
    auto back = ms::app::loadReplay(rec.string(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->endFrame, 10);
    EXPECT_EQ(back->frames.at(3).inputs.size(), 1u);
    fs::remove_all(dir);
}
