/*
 * Checks the settings store against real SQLite files in a throwaway directory: what a reopen
 * brings back, what becomes of damaged, linked, locked or unwritable files, and how transactions,
 * listeners and the directory lock behave. Closing one store and opening another on the same
 * directory stands for a restart of the game. Where a process has to be killed or lose its disk,
 * the work runs in a forked child, and the parent then opens the directory to see what was left.
 * Many tests count the lines on stderr, so one more message from the store can fail them.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/store/DataDirLock.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/KillAtDiskWrite.h"

using namespace ms;
namespace fs = std::filesystem;

namespace {

// Tests that loop over cases call TearDown and SetUp by hand to get an empty directory for each
// one. The stores they open are local to the loop body, so they are closed before their directory
// is removed.
struct StoreFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the template has to be a writable string, and
        // dir is taken from it only after the call.
        std::string tmpl = (fs::temp_directory_path() / "mechshift-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path db() const { return dir / "settings.db"; }
    // The caller owns the result. In `reopen()->setInt(...)` the store is a temporary that closes
    // at the end of the statement, so the next line finds the file released.
    std::unique_ptr<SettingsStore> reopen() { return SettingsStore::open(dir.string()); }
    // The stream is a temporary too: it is flushed and closed when the statement ends, and an
    // existing file is truncated first.
    void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Leaves out the -wal companions, so one database moved aside counts once. Directory order is
    // unspecified, so callers index the result only after checking that it holds exactly one path.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0 &&
                e.path().filename().string().find("-wal") == std::string::npos)
                out.push_back(e.path());
        return out;
    }
};

// Counts newlines, so a last line without one is not counted: "a\nb" gives 1.
int countLines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// Compares bytes because == calls -0.0f and 0.0f equal, and a lost sign would go unnoticed.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Runs `body` in a forked child with its stderr sent to a pipe; returns the wait status and
// what the child wrote to stderr.
std::pair<int, std::string> inChild(const std::function<int()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, "pipe failed"};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        // _exit ends the child without running exit handlers or flushing stdio buffers copied from
        // the parent. The value returned by `body` becomes the exit code, which is why bodies
        // return a different number for each failure.
        _exit(body());
    }
    // The parent has to give up its own write end, or the read below would never see end of file.
    close(fds[1]);
    std::string err;
    char buf[512];
    // The pipe is drained before waitpid: a child that filled the pipe would block on its write
    // while the parent waited for it to exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {status, err};
}

}  // namespace

TEST_F(StoreFixture, ValuesSurviveReopenExactly) {
    const std::vector<std::pair<std::string, float>> floats = {
        {"half", 0.5f},         {"tenth", 0.1f},   {"negZero", -0.0f},    {"max", FLT_MAX},
        {"tiny", FLT_TRUE_MIN}, {"inf", INFINITY}, {"negInf", -INFINITY}, {"nan", NAN}};
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"min", INT_MIN}, {"max32", INT_MAX}, {"neg", -4000}};
    {
        // The inner scope closes this store before the second one opens, so the values checked
        // below come from the file.
        auto s = reopen();
        ASSERT_TRUE(s->persistent());
        for (auto& [k, v] : floats) s->setFloat(k, v);
        for (auto& [k, v] : ints) s->setInt(k, v);
        s->setInt("overwritten", 1);
        s->setInt("overwritten", 2);
        // The same key is written as an int and then as a float. The later type replaces the
        // earlier one, so getInt falls back to its default and the key counts once.
        s->setInt("retyped", 5);
        s->setFloat("retyped", 2.5f);
    }
    auto s = reopen();
    for (auto& [k, v] : floats) {
        ASSERT_TRUE(s->hasKey(k)) << k;
        // The default 99 is none of the stored values, so a lost value cannot pass for a stored
        // one.
        float got = s->getFloat(k, 99.f);
        // NaN is unequal to itself, and only its being a NaN is required here, not its exact bits.
        if (std::isnan(v)) {
            EXPECT_TRUE(std::isnan(got)) << k;
        } else EXPECT_TRUE(sameBits(got, v)) << k << ": " << got;
    }
    for (auto& [k, v] : ints) EXPECT_EQ(s->getInt(k, 99), v) << k;
    EXPECT_EQ(s->getInt("overwritten"), 2);
    EXPECT_EQ(s->getInt("retyped", -1), -1);
    EXPECT_EQ(s->getFloat("retyped"), 2.5f);
    // 8 floats, 4 ints, "overwritten" and "retyped" make 14 keys.
    EXPECT_EQ(s->size(), floats.size() + ints.size() + 2);
}

TEST_F(StoreFixture, AbsentOrOtherTypeReadsTheDefault) {
    auto s = SettingsStore::inMemory();
    s->setInt("coins", 200);
    s->setFloat("MusicSensitivity", 0.75f);
    EXPECT_EQ(s->getInt("missing"), 0);
    EXPECT_EQ(s->getInt("missing", 7), 7);
    EXPECT_EQ(s->getFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(s->getFloat("coins", -1.f), -1.f);  // an int is not read as a float
    EXPECT_EQ(s->getInt("MusicSensitivity", -1), -1);
    EXPECT_TRUE(s->hasKey("coins"));
    EXPECT_FALSE(s->hasKey("missing"));
    // Reading never creates a key.
    EXPECT_FALSE(s->hasKey("missing"));
    EXPECT_EQ(s->size(), 2u);
}

TEST_F(StoreFixture, KeysAreCaseSensitive) {
    {
        auto s = reopen();
        s->setInt("TotalCash", 100);
        EXPECT_EQ(s->getInt("Totalcash"), 0);
        EXPECT_FALSE(s->hasKey("totalcash"));
        s->setInt("Totalcash", 3);
    }
    // After a reopen the two spellings must still be separate rows, so the file has to compare
    // keys by case just as the lookup in memory does.
    auto s = reopen();
    EXPECT_EQ(s->getInt("TotalCash"), 100);
    EXPECT_EQ(s->getInt("Totalcash"), 3);
    EXPECT_EQ(s->size(), 2u);
}

TEST_F(StoreFixture, KeysAreDataNotSql) {
    // The key with a NUL is built with an explicit length, 3 + 1 + 6 = 10 bytes, because a plain
    // literal would end at the NUL.
    const std::vector<std::string> keys = {
        "a'); DROP TABLE settings;--",  "x' OR '1'='1",        "\"quoted\"", "semi;colon", "", "ключ",
        std::string("nul\0inside", 10), std::string(1000, 'k')};
    {
        auto s = reopen();
        s->setInt("plain", 1);
        // Values start at 10, clear of the default 0 and of the 1 in "plain", and each key has its
        // own, so two keys that were mixed up would show.
        for (size_t i = 0; i < keys.size(); ++i) s->setInt(keys[i], static_cast<int>(i) + 10);
        ASSERT_TRUE(s->persistent());
    }
    auto s = reopen();
    EXPECT_EQ(s->getInt("plain"), 1);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s->getInt(keys[i]), static_cast<int>(i) + 10) << i;
    EXPECT_EQ(s->getInt(std::string("nul")), 0);  // the part before the NUL is another key
    EXPECT_EQ(s->size(), keys.size() + 1);
}

// Each case puts something unusable at the database path. The loop then expects the same result
// for all of them: the old entry renamed and intact, one line on stderr, and an empty store that
// saves.
TEST_F(StoreFixture, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(StoreFixture&)> make;
    };
    // Builds a case from SQL alone. The inner lambda keeps only the pointer, which is enough
    // because the callers pass string literals, and those live as long as the program.
    auto withSql = [](const char* sql) {
        return [sql](StoreFixture& f) {
            sqlite3* raw = nullptr;
            sqlite3_open(f.db().c_str(), &raw);
            ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
            sqlite3_close(raw);
        };
    };
    const std::vector<Case> cases = {
        {"text", [](StoreFixture& f) { f.writeFile(f.db(), "this is not a database\n"); }},
        {"sqlite header then junk",
         [](StoreFixture& f) {
             // The file starts with the 16 bytes that mark a SQLite 3 database, the closing NUL
             // included, so looking at the start of the file is not enough to reject it.
             f.writeFile(f.db(), std::string("SQLite format 3\0", 16) + std::string(4096, '\x5a'));
         }},
        {"damaged pages",
         [](StoreFixture& f) {
             // Lets the store create its own table first, so that the raw INSERT below has one to
             // fill. The 500 rows push the file past its first 4096 bytes, where the damage goes.
             f.reopen()->setInt("first", 1);
             sqlite3* raw = nullptr;
             sqlite3_open(f.db().c_str(), &raw);
             sqlite3_exec(raw,
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                          "INSERT INTO settings SELECT 'key' || i, 'int', i FROM n",
                          nullptr, nullptr, nullptr);
             sqlite3_close(raw);
             std::string bytes = readFile(f.db());
             for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\xff';  // keep the header page
             // A write-ahead log left beside the file could put good pages back over the damaged
             // ones, so the companions go before the bytes are written.
             for (const char* extra : {"-wal", "-shm"}) fs::remove(f.db().string() + extra);
             f.writeFile(f.db(), bytes);
         }},
        {"another program's database", withSql("CREATE TABLE photos(id INTEGER); INSERT INTO photos VALUES (1);")},
        // Layouts that read well but refuse every write: without the table moved aside, progress
        // would never be saved again.
        {"settings without its primary key", withSql("CREATE TABLE settings(key TEXT, kind TEXT, value); INSERT INTO "
                                                     "settings VALUES ('totalGolds', 'int', 5);")},
        {"settings as a view",
         withSql("CREATE VIEW settings AS SELECT 'totalGolds' AS key, 'int' AS kind, 7 AS value;")},
        {"settings with a column we do not fill",
         withSql("CREATE TABLE settings(key TEXT PRIMARY KEY, kind TEXT, value, owner TEXT NOT NULL);")},
        {"settings with a trigger that refuses writes",
         withSql("CREATE TABLE settings(key TEXT PRIMARY KEY, kind TEXT, value);"
                 "CREATE TRIGGER no BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'read only'); END;")},
        {"a directory in its place",
         [](StoreFixture& f) {
             // The file inside lets the check below see that the directory was moved with its
             // contents.
             fs::create_directory(f.db());
             f.writeFile(f.db() / "inside", "kept");
         }},
        {"a named pipe in its place", [](StoreFixture& f) { ASSERT_EQ(mkfifo(f.db().c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.make(*this);
        // Looked up before the open, since afterwards a fresh database stands at this path. Only a
        // regular file is read: opening a named pipe for reading would block with no writer.
        const bool isFile = fs::is_regular_file(db());
        std::string before = isFile ? readFile(db()) : "";

        testing::internal::CaptureStderr();
        auto s = reopen();
        std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(s->size(), 0u);
        EXPECT_TRUE(s->persistent());
        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u) << err;
        // The named pipe matches neither branch. For it, the single moved entry and the message
        // are the whole check.
        if (isFile) {
            EXPECT_EQ(readFile(aside[0]), before);  // nothing of the old file is lost
        } else if (fs::is_directory(aside[0])) {
            EXPECT_EQ(readFile(aside[0] / "inside"), "kept");
        }
        EXPECT_EQ(countLines(err), 1) << err;
        EXPECT_NE(err.find(db().string()), std::string::npos) << err;
        EXPECT_NE(err.find(aside[0].string()), std::string::npos) << err;

        // The fresh database works and keeps what is written next.
        s->setInt("after", 5);
        // Closes the store first, so the second open reads the file. Its silence shows that the
        // replacement is not itself taken for damage.
        s.reset();
        testing::internal::CaptureStderr();
        s = reopen();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(s->getInt("after"), 5);
    }
}

// Each round overwrites the fresh database left by the round before. The moves follow one another
// quickly, so the names must differ even when made at almost the same moment.
TEST_F(StoreFixture, RepeatedDamageGetsDistinctNames) {
    for (int i = 0; i < 3; ++i) {
        writeFile(db(), "garbage " + std::to_string(i));
        testing::internal::CaptureStderr();
        reopen();
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(asideFiles().size(), 3u);
}

TEST_F(StoreFixture, UnwritableDirectoryRunsFromMemory) {
    // A regular file in the middle of the path makes creating the folder fail for any user, root
    // included, which permissions would not do.
    writeFile(dir / "plainfile", "x");
    std::vector<std::string> seen;
    testing::internal::CaptureStderr();
    auto s = SettingsStore::open((dir / "plainfile" / "data").string());
    // Writes are still announced when nothing is saved, so the listener has to see both keys
    // although the store runs from memory.
    s->setWriteListener([&](const std::string& k, const StoreValue&) { seen.push_back(k); });
    s->setInt("totalGolds", 200);
    s->setFloat("MusicSensitivity", 0.3f);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s->persistent());
    EXPECT_EQ(s->notSavingBecause(), "the data folder cannot be made");
    EXPECT_EQ(countLines(err), 1) << err;
    EXPECT_NE(err.find("plainfile"), std::string::npos) << err;
    EXPECT_EQ(s->getInt("totalGolds"), 200);
    EXPECT_EQ(s->getFloat("MusicSensitivity"), 0.3f);
    EXPECT_EQ(seen, (std::vector<std::string>{"totalGolds", "MusicSensitivity"}));
}

TEST_F(StoreFixture, ReadOnlyDatabaseKeepsItsValuesAndRunsFromMemory) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
    for (bool fileWritable : {false, true}) {
        SCOPED_TRACE(fileWritable ? "read-only directory" : "read-only file and directory");
        TearDown();
        SetUp();
        reopen()->setInt("kept", 4);
        if (!fileWritable) fs::permissions(db(), fs::perms::owner_read);
        // Without write permission on the directory, SQLite cannot create its journal or log
        // beside the database, so the case with a writable file cannot save either.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        testing::internal::CaptureStderr();
        auto s = reopen();
        s->setInt("new", 1);
        s->setInt("newer", 2);
        std::string err = testing::internal::GetCapturedStderr();
        // Permissions come back before the checks, so that the last reopen works and the directory
        // can be removed.
        fs::permissions(dir, fs::perms::owner_all);
        fs::permissions(db(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(s->getInt("kept"), 4);
        EXPECT_EQ(s->getInt("new"), 1);
        EXPECT_EQ(countLines(err), 1) << err;
        s.reset();
        EXPECT_EQ(reopen()->getInt("kept"), 4);
    }
}

TEST_F(StoreFixture, FailedWriteSwitchesToMemoryOnce) {
    // A full disk, made real for one process by a file size limit.
    auto [status, err] = inChild([&] {
        auto s = reopen();
        s->setInt("before", 1);
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // an error that the store has to handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{0, 0};
        // Reads the current limits first so that only the soft one changes. The limit covers
        // regular files, not pipes, so the child's messages still reach the parent, and it ends
        // with the child.
        getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = 0;
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 10;
        s->setInt("after", 2);
        s->setFloat("later", 0.5f);
        // Codes 10, 11 and 12 tell the parent which step failed: setting the limit, the switch to
        // memory, or the values read back.
        if (s->persistent() || s->notSavingBecause() != "writing the settings file failed") return 11;
        if (s->getInt("after") != 2 || s->getFloat("later") != 0.5f || s->getInt("before") != 1) return 12;
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status << " " << err;
    ASSERT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(countLines(err), 1) << err;
    // The one message names the key whose write failed first. "later" goes straight to memory and
    // adds no second line.
    EXPECT_NE(err.find("\"after\""), std::string::npos) << err;

    // The parent has no size limit, so this shows what reached the file: the write made before the
    // limit and nothing after it.
    auto s = reopen();
    EXPECT_EQ(s->getInt("before"), 1);
    EXPECT_FALSE(s->hasKey("after"));
    EXPECT_FALSE(s->hasKey("later"));
}

TEST_F(StoreFixture, WriteSurvivesSigkillRightAfter) {
    auto [status, err] = inChild([&] {
        auto s = reopen();
        for (int i = 0; i < 20; ++i) s->setInt("count", i);
        s->setFloat("MusicSensitivity", 0.25f);
        s->setInt("CurrentLevel", 7);
        // SIGKILL runs no destructors, so whatever the parent finds had left the process by the
        // time each set call returned. This covers the death of the process, not a loss of power.
        raise(SIGKILL);
        return 1;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << err;
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    testing::internal::CaptureStderr();
    auto s = reopen();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s->getInt("count"), 19);
    EXPECT_EQ(s->getFloat("MusicSensitivity"), 0.25f);
    EXPECT_EQ(s->getInt("CurrentLevel"), 7);
}

TEST_F(StoreFixture, UnreadableRowsAreSkippedNotFatal) {
    reopen()->setInt("good", 1);
    sqlite3* raw = nullptr;
    sqlite3_open(db().c_str(), &raw);
    // 1099511627776 is 2^40, too large for an int, and 'abc' is no number, so those two rows are
    // skipped. The integer 2 in a float row converts exactly and is kept.
    sqlite3_exec(raw,
                 "INSERT INTO settings VALUES ('huge', 'int', 1099511627776), ('text', 'int', 'abc'),"
                 " ('fine', 'float', 2)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    testing::internal::CaptureStderr();
    auto s = reopen();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->getInt("good"), 1);
    EXPECT_EQ(s->getFloat("fine"), 2.0f);
    EXPECT_FALSE(s->hasKey("huge"));
    EXPECT_FALSE(s->hasKey("text"));
    EXPECT_NE(err.find("ignored 2"), std::string::npos) << err;
    EXPECT_TRUE(s->persistent());
}

TEST_F(StoreFixture, ListenerSeesEveryWriteWithItsType) {
    auto s = SettingsStore::inMemory();
    std::vector<std::pair<std::string, StoreValue>> seen;
    s->setWriteListener([&](const std::string& k, const StoreValue& v) { seen.emplace_back(k, v); });
    s->setInt("totalGolds", 200);
    s->setFloat("MusicSensitivity", 1.0f);
    // The general setter has to reach the listener as the typed ones do, with the int type intact.
    // The getInt after it must add nothing, which leaves three entries.
    s->set("Next", StoreValue(0));
    s->getInt("totalGolds");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::pair<std::string, StoreValue>{"totalGolds", 200}));
    EXPECT_EQ(seen[1], (std::pair<std::string, StoreValue>{"MusicSensitivity", 1.0f}));
    EXPECT_TRUE(std::holds_alternative<int>(seen[2].second));
}

// The browser's files are written through to IndexedDB from this hook: it must come after the
// write is in the file, for every such write, and never for a store that keeps nothing.
TEST_F(StoreFixture, PersistHookFollowsEveryWriteThatReachedTheFile) {
    std::vector<int> inFile;
    auto s = reopen();
    // The hook opens a second store on the same directory and records what the file holds at that
    // moment. A hook that ran before its write was stored would record -1 or the previous level.
    SettingsStore::setPersistHook([&] { inFile.push_back(SettingsStore::open(dir.string())->getInt("level", -1)); });
    s->setInt("level", 1);
    s->setInt("level", 2);
    SettingsStore::inMemory()->setInt("level", 3);
    // The hook belongs to the class, not to one store, and it refers to locals of this test, so it
    // has to be cleared before they go away. The write of 4 then leaves no entry.
    SettingsStore::setPersistHook(nullptr);
    s->setInt("level", 4);
    EXPECT_EQ(inFile, (std::vector<int>{1, 2}));
}

TEST_F(StoreFixture, CurrentStoreIsReplacedByInstall) {
    // With nothing installed, current() still returns a usable store, one that keeps its values in
    // memory only.
    SettingsStore::install(nullptr);
    SettingsStore::current().setInt("scratch", 1);
    EXPECT_FALSE(SettingsStore::current().persistent());

    SettingsStore::install(reopen());
    EXPECT_FALSE(SettingsStore::current().hasKey("scratch"));
    SettingsStore::current().setInt("CurrentLevel", 3);
    // Replacing the store drops its values from current() but not from the file, as the reopen
    // below shows.
    SettingsStore::install(nullptr);
    EXPECT_FALSE(SettingsStore::current().hasKey("CurrentLevel"));
    EXPECT_EQ(reopen()->getInt("CurrentLevel"), 3);
}

TEST(SettingsDataDir, FollowsTheEnvironment) {
    struct Case {
        std::optional<std::string> mechshift, xdg, home;
        std::string expected;
    };
    // Listed in order of precedence. A relative XDG_DATA_HOME is passed over: "relative/xdg" with
    // HOME "/home/u" gives "/home/u/.local/share/mechshift".
    const std::vector<Case> cases = {
        {"/data/ms", "/xdg", "/home/u", "/data/ms"},
        {std::nullopt, "/xdg", "/home/u", "/xdg/mechshift"},
        {"", "/xdg/", "/home/u", "/xdg/mechshift"},
        {std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share/mechshift"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/mechshift"},
    };
    const char* names[] = {"MECHSHIFT_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    // Holds copies, because the pointer from getenv may not stay valid once setenv changes the
    // variable.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    // Expects three values in the order of `names`. An absent one unsets its variable, so the same
    // lambda sets up a case and puts the saved environment back.
    auto apply = [&](const std::optional<std::string>* vals) {
        for (int i = 0; i < 3; ++i) {
            if (vals[i]) setenv(names[i], vals[i]->c_str(), 1);
            else unsetenv(names[i]);
        }
    };
    for (const Case& c : cases) {
        const std::optional<std::string> vals[] = {c.mechshift, c.xdg, c.home};
        apply(vals);
        // Normalising both sides lets "/xdg//mechshift" match "/xdg/mechshift".
        EXPECT_EQ(fs::path(defaultDataDir()).lexically_normal(), fs::path(c.expected).lexically_normal()) << c.expected;
    }
    apply(saved);
}

TEST_F(StoreFixture, ATransactionReachesTheDiskWholeOrNotAtAll) {
    {
        auto s = reopen();
        s->setInt("totalGolds", 4000);
        s->setInt("v3", 0);
    }
    // A kill before each write and sync of the commit in turn, then none at all.
    bool finished = false;
    // Each round moves the kill one step later until a child exits by itself. The bound of 100
    // ends the loop if that never happens, and the check after it then fails.
    for (long n = 1; !finished && n < 100; ++n) {
        SCOPED_TRACE(n);
        auto [status, err] = inChild([&] {
            mstest::killAtDiskWrite(0);
            auto s = reopen();
            // Set only once the store is open, so the steps counted up to the kill are those of
            // the purchase and not those of opening the file.
            mstest::killAtDiskWrite(n);
            {
                // The commit happens when `purchase` goes out of scope, before the return of 0, so
                // a child that exits with 0 has been through the whole commit.
                StoreTransaction purchase(*s);
                s->setInt("v3", 1);
                s->setInt("totalGolds", s->getInt("totalGolds") - 4000);
                s->setInt("VehicleIndex", 3);
                if (s->getInt("v3") != 1 || s->getInt("totalGolds") != 0) return 3;  // reads see the writes
            }
            return 0;
        });
        finished = WIFEXITED(status);
        if (finished) ASSERT_EQ(WEXITSTATUS(status), 0) << err;
        else ASSERT_EQ(WTERMSIG(status), SIGKILL) << err;
        testing::internal::CaptureStderr();
        auto s = reopen();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // The default -1 tells a missing row from a stored 0: before the purchase VehicleIndex has
        // no row, and v3 holds 0.
        const std::vector<int> got = {s->getInt("v3", -1), s->getInt("totalGolds", -1), s->getInt("VehicleIndex", -1)};
        if (finished) EXPECT_EQ(got, (std::vector<int>{1, 0, 3}));
        else
            EXPECT_TRUE(got == (std::vector<int>{0, 4000, -1}) || got == (std::vector<int>{1, 0, 3}))
                << got[0] << " " << got[1] << " " << got[2];
        if (!finished) {
            s->setInt("totalGolds", 4000);  // back to the start for the next kill
            s->setInt("v3", 0);
            s.reset();
            // VehicleIndex has to be absent again, not just reset, or the next round would not
            // start from 0, 4000, -1. The row is deleted with plain SQL once the store is closed.
            sqlite3* raw = nullptr;
            sqlite3_open(db().c_str(), &raw);
            sqlite3_exec(raw, "DELETE FROM settings WHERE key = 'VehicleIndex'", nullptr, nullptr, nullptr);
            sqlite3_close(raw);
        }
    }
    EXPECT_TRUE(finished);
}

TEST_F(StoreFixture, TransactionsNestAndTellTheirWritesThenTheirCommit) {
    auto s = reopen();
    std::vector<std::string> seen;
    // Tags each key with the transaction number current at the time of the write, so the list
    // shows both the order and the grouping.
    s->setWriteListener(
        [&](const std::string& k, const StoreValue&) { seen.push_back(k + "@" + std::to_string(s->transaction())); });
    s->setCommitListener([&](uint64_t txn, bool saved) {
        seen.push_back("commit " + std::to_string(txn) + (saved ? " saved" : " lost"));
    });
    s->setInt("alone", 1);
    // A write outside any transaction gets a number and a commit of its own, and transaction()
    // still gives that number afterwards. The outer transaction below is therefore first + 1.
    const uint64_t first = s->transaction();
    {
        StoreTransaction outer(*s);
        s->setInt("a", 1);
        {
            StoreTransaction inner(*s);
            s->setInt("b", 2);
        }
        // Four entries so far: "alone", its commit, "a" and "b". A commit by the inner scope would
        // make five.
        EXPECT_EQ(seen.size(), 4u) << "the inner one commits nothing of its own";
        s->setInt("a", 3);
    }
    { StoreTransaction empty(*s); }
    // The expected list ends with the outer commit, so the empty transaction must report nothing.
    // Both writes of "a" appear, though only the last value, 3, is read back.
    const std::string t = std::to_string(first + 1);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"alone@" + std::to_string(first), "commit " + std::to_string(first) + " saved",
                                        "a@" + t, "b@" + t, "a@" + t, "commit " + t + " saved"}));
    s.reset();
    s = reopen();
    EXPECT_EQ(s->getInt("a"), 3);
    EXPECT_EQ(s->getInt("b"), 2);
}

TEST_F(StoreFixture, DamageThatOnlyTheFullCheckSeesIsMovedAside) {
    {
        auto s = reopen();
        for (const char* k : {"keyA", "keyB", "keyC"}) s->setInt(k, 7);
    }
    // "keyB" becomes "keyZ" in place: every page reads well, but the keys are out of order.
    std::string bytes = readFile(db());
    // The key text must occur exactly once in the file, so that the patch changes the only copy.
    // Finding it at all also shows that the closed store left its rows in the main file.
    size_t at = bytes.find("keyB");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find("keyB", at + 1), std::string::npos);
    bytes[at + 3] = 'Z';
    writeFile(db(), bytes);
    testing::internal::CaptureStderr();
    auto s = reopen();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->size(), 0u);
    ASSERT_EQ(asideFiles().size(), 1u) << err;
    EXPECT_EQ(readFile(asideFiles()[0]), bytes);
    EXPECT_NE(err.find(asideFiles()[0].string()), std::string::npos) << err;
}

TEST_F(StoreFixture, ALinkInTheFilesPlaceIsMovedAsideAndItsTargetLeftAlone) {
    for (const char* linked : {"settings.db", "settings.db-wal"}) {
        SCOPED_TRACE(linked);
        TearDown();
        SetUp();
        // A link in place of the log only matters beside a real database, so one is made first. It
        // must leave no -wal file when it closes, because create_symlink throws if the name is
        // taken.
        if (std::string(linked) != "settings.db") reopen()->setInt("kept", 1);
        const fs::path victim = dir / "victim";
        // Had the store followed the link, its writes would land in this file, so its text is
        // compared afterwards.
        writeFile(victim, "not the game's");
        fs::create_symlink(victim, dir / linked);
        testing::internal::CaptureStderr();
        auto s = reopen();
        s->setInt("totalGolds", 5);
        // Closed while stderr is still captured, so a message printed on closing would count too.
        s.reset();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(readFile(victim), "not the game's");
        EXPECT_EQ(countLines(err), 1) << err;
        EXPECT_NE(err.find("symbolic link"), std::string::npos) << err;
        EXPECT_FALSE(fs::is_symlink(dir / linked));
        EXPECT_EQ(reopen()->getInt("totalGolds"), 5);
    }
}

TEST_F(StoreFixture, AStoreLockedByAnotherProgramIsWaitedForThenReadWithoutSaving) {
    reopen()->setInt("totalGolds", 2600);
    struct Case {
        int holdMs;
        bool saves;
    };
    // The first lock ends after 400 ms, and the open is expected to wait it out. The second lasts
    // more than twice the store's busy timeout, so even two full waits in a row run out before it
    // ends.
    for (Case c : {Case{400, true}, Case{SettingsStore::kBusyTimeoutMs * 2 + 1500, false}}) {
        SCOPED_TRACE(c.holdMs);
        // Another program holds the write lock with a write of its own under way.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t holder = fork();
        if (holder == 0) {
            sqlite3* raw = nullptr;
            sqlite3_open(db().c_str(), &raw);
            // BEGIN IMMEDIATE takes the write lock at once. The value 1 stays uncommitted, so a
            // reader must still get 2600.
            sqlite3_exec(raw, "BEGIN IMMEDIATE; UPDATE settings SET value = 1 WHERE key = 'totalGolds'", nullptr,
                         nullptr, nullptr);
            // Sent only after the lock is requested. The parent blocks on this byte, so it cannot
            // open the store before the other program has had its turn.
            if (write(ready[1], "x", 1) != 1) _exit(1);
            usleep(static_cast<useconds_t>(c.holdMs) * 1000);
            sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(raw);
            _exit(0);
        }
        char x;
        ASSERT_EQ(read(ready[0], &x, 1), 1);
        close(ready[0]);
        close(ready[1]);
        testing::internal::CaptureStderr();
        auto s = reopen();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s->getInt("totalGolds"), 2600) << "what the file holds is read either way";
        EXPECT_EQ(s->persistent(), c.saves) << err;
        EXPECT_EQ(s->notSavingBecause(), c.saves ? "" : "another program holds the settings file");
        if (c.saves) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(countLines(err), 1) << err;
            EXPECT_NE(err.find("locked"), std::string::npos) << err;
            EXPECT_NE(err.find("will not be saved"), std::string::npos) << err;
        }
        s.reset();
        // In the long case the holder may still be asleep. Killing and reaping it releases the
        // lock before the next round, and its open transaction is dropped with it.
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
    }
}

TEST_F(StoreFixture, AFullDiskAtStartKeepsTheSavedProgressForTheRun) {
    {
        auto s = reopen();
        s->setInt("totalGolds", 1550);
        s->setInt("UnlockedLevels", 9);
    }
    auto [status, err] = inChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{0, 0};
        getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = 0;
        // Here the limit is in force before the store opens, so the open itself meets the full
        // disk. The saved values must still load, and the new 1600 stays in memory: the parent
        // finds 1550.
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 10;
        auto s = reopen();
        if (s->getInt("totalGolds") != 1550 || s->getInt("UnlockedLevels") != 9) return 11;
        s->setInt("totalGolds", 1600);
        return s->persistent() || s->notSavingBecause() != "the settings file cannot be written" ? 12 : 0;
    });
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(countLines(err), 1) << err;
    EXPECT_NE(err.find("will not be saved"), std::string::npos) << err;
    EXPECT_EQ(reopen()->getInt("totalGolds"), 1550);
}

TEST_F(StoreFixture, OneGameHoldsADataDirectoryAtATime) {
    std::string error;
    auto first = DataDirLock::acquire(dir.string(), error);
    ASSERT_TRUE(first && first->held());
    // The refusal has to hold within a single process too, and the message names the process that
    // holds the lock, here the test itself.
    auto second = DataDirLock::acquire(dir.string(), error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("process " + std::to_string(getpid())), std::string::npos) << error;
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
    first.reset();
    // This lock is a temporary, released at the end of the statement, which leaves the directory
    // free for the child below.
    EXPECT_TRUE(DataDirLock::acquire(dir.string(), error));
    // A game that died, however it died, leaves the directory free.
    auto [status, err] = inChild([&] {
        std::string e;
        auto held = DataDirLock::acquire(dir.string(), e);
        // The kill skips the destructor of `held`, so nothing in the child releases the lock. The
        // parent can only take it if the lock ends with its process.
        raise(SIGKILL);
        return held ? 0 : 1;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << err;
    EXPECT_TRUE(DataDirLock::acquire(dir.string(), error));
}
