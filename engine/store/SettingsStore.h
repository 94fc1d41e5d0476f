#pragma once
// The game's persistent key-value store: 32-bit int and float values under case-sensitive string
// keys, kept in SQLite (<data dir>/settings.db).
//
// Reads come from an in-memory copy loaded at open and never touch the database. Every write
// reaches the database file before the call returns, so a process killed right after a write
// keeps it; a power cut leaves the file consistent. Trouble with the file never stops the game: a
// damaged or foreign file, one whose settings table refuses our writes, or a directory in the
// file's place is moved aside and the store starts empty; a directory that cannot be written, or
// a write that fails (full disk), leaves the store running from memory for the rest of the run.
// Each is reported once on stderr.
//
// Main thread only, like the rest of the engine.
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
    // Called after every write (presets included) with the key and the value written.
    using WriteListener = std::function<void(const std::string& key, const StoreValue& value)>;

    // Opens or creates <dir>/settings.db, creating the directory. Never fails: on trouble the
    // store runs from memory (see `persistent`).
    static std::unique_ptr<SettingsStore> open(const std::string& dir);
    static std::unique_ptr<SettingsStore> inMemory();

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

    // True while writes reach the database file.
    bool persistent() const { return db_ != nullptr; }
    // The database file; empty for an in-memory store.
    const std::string& path() const { return path_; }

private:
    SettingsStore() = default;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, StoreValue, KeyHash, std::equal_to<>>;

    enum class OpenResult { Ok, NotSettings, ReadOnly, Failed };
    OpenResult openDatabase(std::string& why, bool immutable = false);
    // Writes and rolls back one entry of each type; the SQLite code of the first failure.
    int trialWrite();
    bool moveAside(std::string& aside, std::string& why);
    void closeDatabase();
    void persist(const std::string& key, const StoreValue& value);
    void fallBackToMemory(const std::string& why);

    Map values_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    WriteListener listener_;
};

}  // namespace ms
