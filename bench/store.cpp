// What saving progress costs on the main thread: one write of the settings store (a commit of its
// own, synced to the disk before it returns), one game action's three writes in a transaction,
// and for comparison the same single write with SQLite's NORMAL sync, which leaves the sync to
// the next checkpoint and so may lose the last writes in a power cut. The files go to a scratch
// directory under $MECHSHIFT_BENCH_DIR (default: the current directory, so that they sit on a
// real disk rather than in memory).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchMain.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path dir;
    Scratch() {
        const char* base = std::getenv("MECHSHIFT_BENCH_DIR");
        std::string tmpl = (fs::path(base && *base ? base : ".") / "mechshift-bench-store-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_StoreWrite(benchmark::State& state) {
    Scratch s;
    auto store = ms::SettingsStore::open(s.dir.string());
    int coins = 0;
    for (auto _ : state) store->setInt("totalGolds", coins += 10);
    if (!store->persistent()) state.SkipWithError("the store could not be written");
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

void BM_StoreActionOfThreeWrites(benchmark::State& state) {
    Scratch s;
    auto store = ms::SettingsStore::open(s.dir.string());
    int n = 0;
    for (auto _ : state) {
        ms::StoreTransaction action(*store);
        store->setInt("totalGolds", ++n);
        store->setInt("LevelPoints", n);
        store->setInt("UnlockedLevels", n % 24);
    }
    if (!store->persistent()) state.SkipWithError("the store could not be written");
}
BENCHMARK(BM_StoreActionOfThreeWrites)->Unit(benchmark::kMicrosecond);

void BM_WriteWithNormalSync(benchmark::State& state) {
    Scratch s;
    sqlite3* db = nullptr;
    sqlite3_open((s.dir / "settings.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO settings (key, kind, value) VALUES ('totalGolds', 'int', ?1) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &up, nullptr);
    int coins = 0;
    for (auto _ : state) {
        sqlite3_bind_int(up, 1, coins += 10);
        sqlite3_step(up);
        sqlite3_reset(up);
    }
    sqlite3_finalize(up);
    sqlite3_close(db);
}
BENCHMARK(BM_WriteWithNormalSync)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return msbench::runBenchmarks(argc, argv); }
