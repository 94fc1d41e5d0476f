#pragma once
// The game's persistent key-value store: 32-bit int and float values under case-sensitive string
// keys, kept in SQLite (<data dir>/settings.db).
//
// Reads come from an in-memory copy loaded at open and never touch the database. Every write
// is committed and synced to the disk before the call returns, so neither a killed process nor a
// power cut loses it. Writes made inside a `StoreTransaction` reach the file together, in one
// commit, when the outermost transaction closes: a game action that changes several keys (coins
// paid and a robot owned) is kept whole or not at all.
//
// Trouble with the file never stops the game: a damaged or foreign file (it fails SQLite's full
// integrity check), one whose settings table refuses our writes, or a directory or symbolic link
// in the file's place is moved aside and the store starts empty. A file that can be read but not
// written (read-only, a full disk, locked by another program for longer than the busy timeout)
// keeps its values and the store runs from memory; so does one whose write fails later. Each is
// reported once on stderr, saying that progress will not be saved.
//
// Main thread only, like the rest of the engine.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ms {

using StoreValue = std::variant<int, float>;

// Where the game keeps its data when the command line names no directory:
// $MECHSHIFT_DATA_DIR, else $XDG_DATA_HOME/mechshift, else ~/.local/share/mechshift.
std::string defaultDataDir();

class SettingsStore {
public:
    // Called for every write (presets included) with the key and the value, as it is made and
    // before it is committed; `transaction()` tells which commit it belongs to.
    using WriteListener = std::function<void(const std::string& key, const StoreValue& value)>;
    // Called once a transaction's writes are committed (`saved`), or have stayed in memory only.
    using CommitListener = std::function<void(uint64_t transaction, bool saved)>;
    // How long a write or the opening waits for another program's lock on the file.
    static constexpr int kBusyTimeoutMs = 2000;

    // Opens or creates <dir>/settings.db, creating the directory. Never fails: on trouble the
    // store runs from memory (see `persistent`).
    static std::unique_ptr<SettingsStore> open(const std::string& dir);
    static std::unique_ptr<SettingsStore> inMemory();
    // An in-memory store that starts with these values (not writes: no listener hears them, and
    // the transactions count from 0 as in a store opened from a file).
    static std::unique_ptr<SettingsStore> inMemory(const std::vector<std::pair<std::string, StoreValue>>& values);

    // The store the game's behaviours use; an empty in-memory one until one is installed.
    static SettingsStore& current();
    // Replaces the current store (null installs a fresh in-memory one).
    static void install(std::unique_ptr<SettingsStore> store);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // An absent key, or one holding the other type, reads as `def`.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    bool hasKey(std::string_view key) const;
    // The value under `key`, of either type.
    const StoreValue* find(std::string_view key) const;
    size_t size() const { return values_.size(); }
    // Every key and its value, in key order.
    std::vector<std::pair<std::string, StoreValue>> entries() const;

    // Replace the value under `key`, whatever type it held.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void set(std::string_view key, const StoreValue& value);

    void setWriteListener(WriteListener listener) { listener_ = std::move(listener); }
    void setCommitListener(CommitListener listener) { commitListener_ = std::move(listener); }
    // The transaction of the latest write: a number that grows with every commit, a write made
    // outside a StoreTransaction being a commit of its own.
    uint64_t transaction() const { return transaction_; }
    bool inTransaction() const { return depth_ > 0; }
    // Called after every commit that reached a database file, of any store: a platform whose
    // files are not durable by themselves (the browser's, kept in IndexedDB) writes them through
    // from here. Null removes it.
    static void setPersistHook(std::function<void()> hook);

    // True while writes reach the database file.
    bool persistent() const { return db_ != nullptr; }
    // The database file; empty for an in-memory store.
    const std::string& path() const { return path_; }
    // Why a store opened from a directory does not save (empty while it does, and for an
    // in-memory store, which is not meant to): short words a player can be shown.
    const std::string& notSavingBecause() const { return notSaving_; }

private:
    friend class StoreTransaction;
    SettingsStore() = default;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, StoreValue, KeyHash, std::equal_to<>>;

    enum class OpenResult { Ok, NotSettings, ReadOnly, Busy, Failed };
    enum class Access { Write, Read, Immutable };
    OpenResult openDatabase(std::string& why, Access access = Access::Write);
    // Keeps what the file holds for this run when it cannot be written; false when it cannot even
    // be read.
    bool readOnlyFallback(std::string& why);
    // Writes and rolls back one entry of each type; the SQLite code of the first failure.
    int trialWrite();
    bool moveAside(std::string& aside, std::string& why);
    void closeDatabase();
    bool persist(const std::vector<std::string>& keys);
    void fallBackToMemory(const std::string& why);
    void begin();
    void end();
    static std::function<void()>& persistHook();

    Map values_;
    std::string path_;
    std::string notSaving_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    WriteListener listener_;
    CommitListener commitListener_;
    uint64_t transaction_ = 0;
    int depth_ = 0;
    std::vector<std::string> pending_;  // keys written in the open transaction, first write first
};

// The writes of one game action, kept together: while one is open, writes change what the store
// reads at once, and reach the file in one commit when the outermost closes (a transaction opened
// inside another joins it). Keep it to one action within one frame; the store must outlive it.
class StoreTransaction {
public:
    explicit StoreTransaction(SettingsStore& store = SettingsStore::current()) : store_(store) { store_.begin(); }
    ~StoreTransaction() { store_.end(); }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

private:
    SettingsStore& store_;
};

}  // namespace ms
