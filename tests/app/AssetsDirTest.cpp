// Where the binary finds the game's data: the choice between --assets, $MECHSHIFT_ASSETS and the
// folder beside the binary, and an installed layout run from elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/AssetsDir.h"
#include "app/Version.h"

namespace fs = std::filesystem;
using ms::app::findAssets;

namespace {

struct AssetsDirFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mechshift-assetsdir-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A folder that holds the game's data (its build list), or only a file that is not it.
    fs::path data(const std::string& name, bool valid = true) {
        fs::create_directories(dir / name);
        std::ofstream(dir / name / (valid ? "build.json" : "other.json")) << "{}";
        return dir / name;
    }
};

std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    return out + "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

}  // namespace

TEST_F(AssetsDirFixture, ChoosesTheFolderThePlayerNamedElseTheOneBesideTheBinary) {
    const fs::path flag = data("flag"), env = data("env"), empty = data("empty", false);
    const fs::path exe = dir / "prefix/bin/mechshift";
    const fs::path beside = data("prefix/share/mechshift");
    struct Case {
        std::string flag;
        std::string env;
        fs::path found;    // empty: none
        std::string says;  // in what the search reports when it found none
    };
    const std::vector<Case> cases = {
        {flag, env, flag, ""},
        {"", env, env, ""},
        {"", "", beside, ""},  // an empty variable counts as not set
        // A named folder that is not the data is an error, not a reason to look elsewhere.
        {empty, env, "", empty.string() + " (--assets): no build.json in it"},
        {"", empty, "", empty.string() + " (MECHSHIFT_ASSETS): no build.json in it"},
        {"", (dir / "nope").string(), "", "(MECHSHIFT_ASSETS): no such folder"},
        {"", (flag / "build.json").string(), "", "(MECHSHIFT_ASSETS): not a folder"},
    };
    for (const Case& c : cases) {
        const auto s = findAssets(c.flag, c.env.c_str(), exe);
        EXPECT_EQ(s.dir.value_or(""), c.found) << c.flag << " | " << c.env;
        if (!c.found.empty()) continue;
        const std::string text = ms::app::describeSearch(s);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

TEST_F(AssetsDirFixture, BesideTheBinaryFollowsLinksAndNamesWhereItLooked) {
    // The build tree's share/mechshift is a link to the checkout's data; the session is given
    // the data's own path, so that its errors name the files one edits.
    const fs::path real = data("checkout/assets");
    fs::create_directories(dir / "build/share");
    fs::create_directory_symlink(real, dir / "build/share/mechshift");
    EXPECT_EQ(findAssets("", nullptr, dir / "build/app/mechshift").dir.value_or(""), fs::canonical(real));

    const auto missing = findAssets("", nullptr, dir / "copied/mechshift");
    ASSERT_FALSE(missing.dir);
    const std::string text = ms::app::describeSearch(missing);
    EXPECT_NE(text.find((dir / "share/mechshift").string() + " (beside the binary"), std::string::npos) << text;
    EXPECT_NE(text.find("--assets DIR or MECHSHIFT_ASSETS=DIR"), std::string::npos) << text;
}

TEST_F(AssetsDirFixture, AnInstalledLayoutRunsFromAnyFolder) {
    // bin/mechshift with share/mechshift beside it, run from / with no variable set.
    fs::create_directories(dir / "prefix/bin");
    fs::create_directories(dir / "prefix/share");
    fs::copy_file(MECHSHIFT_BINARY, dir / "prefix/bin/mechshift");
    const std::string bin = "'" + (dir / "prefix/bin/mechshift").string() + "'";
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    const std::string bare = "cd / && env -u MECHSHIFT_ASSETS " + bin;

    const std::string none = run(bare + " run --headless --level 1 --seconds 0.1" + data);
    EXPECT_NE(none.find("no game data found; looked in:\n  " + (dir / "prefix/share/mechshift").string()),
              std::string::npos)
        << none;
    EXPECT_NE(none.find("exit 2"), std::string::npos) << none;

    fs::create_directory_symlink(fs::path(MECHSHIFT_SOURCE_DIR) / "assets", dir / "prefix/share/mechshift");
    const std::string ran = run(bare + " run --headless --level 1 --seconds 0.1" + data);
    EXPECT_NE(ran.find("exit 0"), std::string::npos) << ran;

    // --version is an option of its own, not play's (which takes every other leading option).
    const std::string version = run(bare + " --version");
    EXPECT_EQ(version.rfind(std::string("mechshift ") + ms::app::kVersion + "\nbuild ", 0), 0u) << version;
    EXPECT_NE(version.find("exit 0"), std::string::npos) << version;
}
