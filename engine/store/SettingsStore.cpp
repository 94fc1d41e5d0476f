#include "engine/store/SettingsStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace ms {

namespace {

constexpr const char* kFileName = "settings.db";

void report(const std::string& line) { std::cerr << "mechshift: settings: " << line << '\n'; }

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// RAII for one statement; finalize never fails in a way we could act on.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Immutable: no locks and no shared-memory file, so a read-only directory is no obstacle. (It
// also skips a leftover write-ahead log; that log could not have been written without write
// access anyway.)
std::string readOnlyUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

std::string describe(fs::file_type t) {
    switch (t) {
        case fs::file_type::directory: return "a directory";
        case fs::file_type::fifo: return "a named pipe";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        default: return "not a regular file";
    }
}

// Codes that say the database itself is unfit for our writes (its layout, constraints or
// triggers), as opposed to trouble with the disk or a lock, which moving it aside would not mend.
const char* const kUpsert =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

bool isLayoutFault(int rc) {
    rc &= 0xff;
    return rc == SQLITE_ERROR || rc == SQLITE_CONSTRAINT || rc == SQLITE_MISMATCH || rc == SQLITE_AUTH ||
           rc == SQLITE_SCHEMA || rc == SQLITE_RANGE;
}

// The files SQLite keeps beside the database.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace

std::string defaultDataDir() {
    if (std::string d = env("MECHSHIFT_DATA_DIR"); !d.empty()) return d;
    // Relative values of XDG_DATA_HOME are invalid and to be ignored.
    if (std::string x = env("XDG_DATA_HOME"); !x.empty() && x.front() == '/')
        return (fs::path(x) / "mechshift").string();
    std::string home = env("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) return (fs::current_path() / ".mechshift").string();
    return (fs::path(home) / ".local" / "share" / "mechshift").string();
}

// ---- the current store

namespace {
std::unique_ptr<SettingsStore>& slot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

SettingsStore& SettingsStore::current() {
    auto& s = slot();
    if (!s) s = inMemory();
    return *s;
}

void SettingsStore::install(std::unique_ptr<SettingsStore> store) { slot() = store ? std::move(store) : inMemory(); }

// ---- opening

std::unique_ptr<SettingsStore> SettingsStore::inMemory() { return std::unique_ptr<SettingsStore>(new SettingsStore()); }

std::unique_ptr<SettingsStore> SettingsStore::inMemory(const std::vector<std::pair<std::string, StoreValue>>& values) {
    auto store = inMemory();
    for (auto& [key, value] : values) store->values_[key] = value;
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& dir) {
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    fs::path file = fs::path(dir.empty() ? "." : dir) / kFileName;
    store->path_ = file.string();

    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        store->notSaving_ = "the data folder cannot be made";
        report("cannot create the data directory " + file.parent_path().string() + " (" + ec.message() +
               "); settings changed in this run will not be kept");
        return store;
    }

    std::string why;
    // A directory, pipe or device in the file's place: SQLite cannot use it (and would block
    // reading a pipe), so it is moved aside like a damaged file. So is a symbolic link, at the
    // file or at one SQLite writes beside it: our writes must not land wherever it points.
    OpenResult r = OpenResult::Ok;
    const fs::file_type type = fs::symlink_status(file, ec).type();
    std::string linked;
    for (const char* suffix : kSideFiles) {
        std::error_code sideEc;
        if (fs::is_symlink(fs::symlink_status(store->path_ + suffix, sideEc))) linked = store->path_ + suffix;
    }
    if (type == fs::file_type::symlink) {
        why = "it is a symbolic link";
        r = OpenResult::NotSettings;
    } else if (!linked.empty()) {
        why = linked + " is a symbolic link";
        r = OpenResult::NotSettings;
    } else if (type != fs::file_type::regular && type != fs::file_type::not_found && type != fs::file_type::none) {
        why = "it is " + describe(type) + ", not a file";
        r = OpenResult::NotSettings;
    } else {
        r = store->openDatabase(why);
    }
    // Another program holding the file's lock: wait for it, within the busy timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (r == OpenResult::Busy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        r = store->openDatabase(why);
    }
    if (r == OpenResult::NotSettings) {
        std::string aside;
        if (!store->moveAside(aside, why)) {
            store->notSaving_ = "the settings file is damaged";
            report(store->path_ + " is not a readable settings database and could not be moved aside (" + why +
                   "); progress will not be saved in this run");
            return store;
        }
        report(store->path_ + " was damaged or not a settings database (" + why + "); moved it to " + aside +
               " and started with empty settings");
        r = store->openDatabase(why);
    }
    if (r == OpenResult::Ok) return store;
    // A file we may read but not write (read-only, its directory read-only, a full disk, a lock
    // held past the timeout): keep its values for this run rather than start as a new player.
    const std::string writeWhy = r == OpenResult::Busy ? "it is locked by another program: " + why : why;
    if (store->readOnlyFallback(why)) {
        store->notSaving_ =
            r == OpenResult::Busy ? "another program holds the settings file" : "the settings file cannot be written";
        report(store->path_ + " cannot be written (" + writeWhy +
               "); playing with the progress it holds, but progress will not be saved in this run");
        return store;
    }
    store->closeDatabase();
    store->values_.clear();
    store->notSaving_ = "the settings file cannot be opened";
    report("cannot open " + store->path_ + " (" + writeWhy + (why != writeWhy ? "; " + why : std::string()) +
           "); starting with empty settings, and progress will not be saved in this run");
    return store;
}

bool SettingsStore::readOnlyFallback(std::string& why) {
    // Read-only first, which sees a write-ahead log the last run left; immutable when even that
    // needs what is missing (a writable directory for the shared-memory file, free space).
    for (Access a : {Access::Read, Access::Immutable}) {
        std::string readWhy;
        if (openDatabase(readWhy, a) == OpenResult::Ok) {
            closeDatabase();
            return true;
        }
        if (a == Access::Read) why = readWhy;
    }
    return false;
}

SettingsStore::OpenResult SettingsStore::openDatabase(std::string& why, Access access) {
    const bool immutable = access == Access::Immutable;
    const bool readOnly = access != Access::Write;
    closeDatabase();
    values_.clear();
    auto fail = [&](OpenResult r) {
        why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        closeDatabase();
        values_.clear();
        return r;
    };
    // Damage shows up as these codes from the first statement that reads the file.
    auto classify = [&](int rc) {
        rc &= 0xff;
        if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) return OpenResult::NotSettings;
        if (isBusy(rc)) return OpenResult::Busy;
        if (!readOnly && (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN) && ::access(path_.c_str(), R_OK) == 0)
            return OpenResult::ReadOnly;
        return OpenResult::Failed;
    };

    // No symbolic link is followed to the file (one was moved aside before we came here).
    const int flags =
        SQLITE_OPEN_NOFOLLOW | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int opened = immutable ? sqlite3_open_v2(readOnlyUri(path_).c_str(), &db_, flags | SQLITE_OPEN_URI, nullptr)
                           : sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (opened != SQLITE_OK) return fail(classify(opened));
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    {
        // The full check: the quick one misses damage such as keys out of order, after which the
        // game would read a new player's values and write duplicate rows. The file is small.
        Stmt check;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &check.s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check.s);
        if (rc != SQLITE_ROW) return fail(classify(rc));
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
        if (!verdict || std::string(verdict) != "ok") {
            // The verdict spans lines; the report must stay on one.
            std::string detail = verdict ? verdict : "integrity check failed";
            std::replace(detail.begin(), detail.end(), '\n', ' ');
            if (detail.size() > 160) detail = detail.substr(0, 157) + "...";
            closeDatabase();
            why = detail;
            return OpenResult::NotSettings;
        }
    }

    // Another program's database in our place: keep it intact rather than write into it.
    {
        Stmt foreign;
        int rc =
            sqlite3_prepare_v2(db_,
                               "SELECT name FROM sqlite_schema WHERE type IN ('table','view') AND name <> 'settings' "
                               "AND name NOT LIKE 'sqlite_%' LIMIT 1",
                               -1, &foreign.s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(foreign.s);
        if (rc == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(foreign.s, 0));
            closeDatabase();
            why = "it holds a table \"" + name + "\" that is not ours";
            return OpenResult::NotSettings;
        }
        if (rc != SQLITE_DONE) return fail(classify(rc));
    }

    if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) {
        closeDatabase();
        why = "the file or its directory is read-only";
        return OpenResult::ReadOnly;
    }
    // A `settings` that reads well may still refuse our writes: a view, a table without its key,
    // other columns or constraints, a trigger. Such a file would never keep progress again, so it
    // goes aside like a damaged one. Checked before anything is changed in the file (the trial
    // writes are rolled back), so that what goes aside is what was found.
    if (!readOnly) {
        Stmt existing;
        int rc =
            sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'settings'", -1, &existing.s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(existing.s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(classify(rc));
        if (rc == SQLITE_ROW) {
            auto unusable = [&] {
                why = std::string("its settings table cannot be written: ") + sqlite3_errmsg(db_);
                closeDatabase();
                return OpenResult::NotSettings;
            };
            if (sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK) {
                if (!isLayoutFault(sqlite3_extended_errcode(db_))) return fail(OpenResult::Failed);
                return unusable();
            }
            if (int trial = trialWrite(); trial != SQLITE_OK) {
                if (!isLayoutFault(trial)) return fail(classify(trial));
                return unusable();
            }
        }
    }
    if (!readOnly) {
        // WAL with FULL sync: every commit is on the disk before the call returns, so neither a
        // killed process nor a power cut loses it (bench/store.cpp measures what the sync costs).
        // Without WAL (a file system that has no shared memory) the rollback journal with FULL
        // keeps the same promise.
        {
            Stmt journal;
            if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &journal.s, nullptr) == SQLITE_OK)
                sqlite3_step(journal.s);
        }
        if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(OpenResult::Failed);
        int rc = sqlite3_exec(db_,
                              "CREATE TABLE IF NOT EXISTS settings ("
                              " key TEXT PRIMARY KEY NOT NULL,"
                              " kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),"
                              " value"  // INTEGER for ints, REAL for floats, NULL for a float NaN
                              ") WITHOUT ROWID",
                              nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (!isLayoutFault(sqlite3_extended_errcode(db_))) return fail(classify(sqlite3_extended_errcode(db_)));
            why = std::string("its settings table cannot be made: ") + sqlite3_errmsg(db_);
            closeDatabase();
            return OpenResult::NotSettings;
        }
    }

    {
        Stmt load;
        int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &load.s, nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = sqlite3_errmsg(db_);
            if (readOnly && msg.rfind("no such table", 0) == 0) {
                // A read-only empty database: nothing to load.
            } else if (msg.rfind("no such column", 0) == 0) {
                closeDatabase();
                why = "its settings table has another layout";
                return OpenResult::NotSettings;
            } else {
                return fail(classify(sqlite3_extended_errcode(db_)));
            }
        } else {
            int skipped = 0;
            while ((rc = sqlite3_step(load.s)) == SQLITE_ROW) {
                const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(load.s, 0));
                std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(load.s, 0)));
                const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(load.s, 1));
                std::string_view kind = kindText ? kindText : "";
                int type = sqlite3_column_type(load.s, 2);
                if (kind == "int" && type == SQLITE_INTEGER) {
                    sqlite3_int64 v = sqlite3_column_int64(load.s, 2);
                    if (v < INT32_MIN || v > INT32_MAX) {
                        ++skipped;
                        continue;
                    }
                    values_[key] = static_cast<int>(v);
                } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
                    values_[key] = static_cast<float>(sqlite3_column_double(load.s, 2));
                } else if (kind == "float" && type == SQLITE_NULL) {
                    values_[key] = std::nanf("");
                } else {
                    ++skipped;
                }
            }
            if (rc != SQLITE_DONE) return fail(classify(rc));
            if (skipped)
                report("ignored " + std::to_string(skipped) + " unreadable entr" + (skipped == 1 ? "y" : "ies") +
                       " in " + path_);
        }
    }

    if (readOnly) return OpenResult::Ok;  // the caller closes it and says why

    if (!upsert_ && sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK)
        return fail(OpenResult::Failed);
    return OpenResult::Ok;
}

int SettingsStore::trialWrite() {
    if (int rc = sqlite3_exec(db_, "SAVEPOINT trial", nullptr, nullptr, nullptr); rc != SQLITE_OK) return rc;
    int rc = SQLITE_OK;
    const std::string key("\x01trial", 6);
    for (int kind = 0; kind < 2 && rc == SQLITE_OK; ++kind) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, kind == 0 ? "int" : "float", -1, SQLITE_STATIC);
        if (kind == 0) sqlite3_bind_int(upsert_, 3, 1);
        else sqlite3_bind_null(upsert_, 3);  // how a NaN is kept
        rc = sqlite3_step(upsert_);
        rc = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    sqlite3_exec(db_, "ROLLBACK TO trial", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE trial", nullptr, nullptr, nullptr);
    return rc;
}

bool SettingsStore::moveAside(std::string& aside, std::string& why) {
    closeDatabase();
    std::string base = path_ + ".corrupt-" + timestamp();
    aside = base;
    for (int n = 2; exists(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // A journal left beside the old file would be replayed into the new database.
    for (const char* suffix : {"-wal", "-journal"})
        if (exists(path_ + suffix)) fs::rename(path_ + suffix, aside + suffix, ec);
    fs::remove(path_ + "-shm", ec);  // a link is removed, not what it points to
    return true;
}

void SettingsStore::closeDatabase() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

SettingsStore::~SettingsStore() { closeDatabase(); }

// ---- reads

const StoreValue* SettingsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int SettingsStore::getInt(std::string_view key, int def) const {
    const StoreValue* v = find(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    const StoreValue* v = find(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
}

std::vector<std::pair<std::string, StoreValue>> SettingsStore::entries() const {
    std::vector<std::pair<std::string, StoreValue>> out(values_.begin(), values_.end());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

bool SettingsStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

// ---- writes

void SettingsStore::setInt(std::string_view key, int value) { set(key, StoreValue(value)); }
void SettingsStore::setFloat(std::string_view key, float value) { set(key, StoreValue(value)); }

void SettingsStore::set(std::string_view key, const StoreValue& value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
    else it->second = value;
    if (depth_ > 0) {
        if (std::find(pending_.begin(), pending_.end(), it->first) == pending_.end()) pending_.push_back(it->first);
        if (listener_) listener_(it->first, value);
        return;
    }
    ++transaction_;
    if (listener_) listener_(it->first, value);
    const bool saved = persist({it->first});
    if (commitListener_) commitListener_(transaction_, saved);
}

void SettingsStore::begin() {
    if (depth_++ == 0) ++transaction_;
}

void SettingsStore::end() {
    if (--depth_ > 0) return;
    if (pending_.empty()) return;
    std::vector<std::string> keys = std::move(pending_);
    pending_.clear();
    const bool saved = persist(keys);
    if (commitListener_) commitListener_(transaction_, saved);
}

bool SettingsStore::persist(const std::vector<std::string>& keys) {
    if (!db_) return false;
    auto fault = [&](const std::string& what, int rc) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        fallBackToMemory(what + " failed: " + sqlite3_errstr(rc));
        return false;
    };
    // IMMEDIATE takes the write lock first, so that the busy timeout applies to the whole commit.
    const bool group = keys.size() > 1;
    if (group)
        if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return fault("starting a transaction", sqlite3_extended_errcode(db_));
    for (const std::string& key : keys) {
        const StoreValue& value = values_.find(key)->second;
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (std::holds_alternative<int>(value)) {
            sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert_, 3, std::get<int>(value));
        } else {
            float f = std::get<float>(value);
            sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
            if (std::isnan(f)) sqlite3_bind_null(upsert_, 3);
            else sqlite3_bind_double(upsert_, 3, f);
        }
        int rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (rc != SQLITE_DONE) return fault("writing \"" + key + "\"", rc);
    }
    if (group)
        if (int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return fault("committing \"" + keys.front() + "\" and " + std::to_string(keys.size() - 1) + " more", rc);
    if (persistHook()) persistHook()();
    return true;
}

std::function<void()>& SettingsStore::persistHook() {
    static std::function<void()> hook;
    return hook;
}

void SettingsStore::setPersistHook(std::function<void()> hook) { persistHook() = std::move(hook); }

void SettingsStore::fallBackToMemory(const std::string& why) {
    closeDatabase();
    notSaving_ = "writing the settings file failed";
    report("cannot write to " + path_ + " (" + why +
           "); keeping settings in memory, progress from now on will not be saved in this run");
}

}  // namespace ms
