// Under the sanitizers a windowed run of the game is clean on its own: with no preloaded
// libraries and no suppressions from the environment, `mechshift play` ends with exit 0. (Outside
// sanitizer builds there is no leak checker to satisfy, and the test is skipped.)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/WindowLibraries.h"

namespace fs = std::filesystem;

TEST(SanitizedWindow, APlayedWindowLeavesNoLeakReportedOfItsOwn) {
    if (!mstest::kLeakChecked) GTEST_SKIP() << "not a sanitizer build";
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path dir = fs::temp_directory_path() / ("ms_sanitized_window_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path log = dir / "play.log";
    const std::string cmd =
        "env -u LSAN_OPTIONS -u LD_PRELOAD SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 "
        "640x480x24' '" MECHSHIFT_BINARY "' play --data-dir '" +
        (dir / "data").string() + "' --level 1 --seconds 0.5 > '" + log.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::stringstream out;
    out << std::ifstream(log).rdbuf();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2 && out.str().find("OpenGL") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 3.3 here: " << out.str();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.str();
    EXPECT_EQ(out.str().find("LeakSanitizer"), std::string::npos) << out.str();
    fs::remove_all(dir);
}
