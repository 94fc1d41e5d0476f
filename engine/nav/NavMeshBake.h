#pragma once
// Baked navigation meshes: Detour data worked out ahead of time, keyed by the exact inputs of the
// build that makes it (static collider triangles, carving obstacles, settings: the flat list of
// numbers Navigation compares). A build whose inputs are in the bake loads the stored data
// instead of running Recast; anything else (an edited level) builds as usual.
//
// The file (assets/navmesh/*.navmesh, written by tools/bake_navmesh.py) is read from disk, so
// everything in it is checked before use: a truncated or damaged file, or Detour data that does
// not hold together, is refused with a message naming the file and what is wrong.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ms {

// A build's inputs, as a 128-bit hash of their bytes and their length in numbers.
struct NavMeshKey {
    uint64_t low = 0, high = 0;
    uint64_t length = 0;
    static NavMeshKey of(std::span<const float> inputs);
    bool operator==(const NavMeshKey&) const = default;
};

class NavMeshBake {
public:
    // Adds a mesh; a key already held keeps its first mesh.
    void add(const NavMeshKey& key, std::vector<unsigned char> detourData);
    // The stored Detour data for these inputs, or null.
    const std::vector<unsigned char>* find(const NavMeshKey& key) const;
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The file's bytes, meshes in the order they were added.
    std::string serialize() const;
    // Adds every mesh of a file's bytes; false with the reason (and nothing added) when any part
    // of it is damaged.
    bool parse(std::string_view bytes, std::string& error);
    // Reads and parses a file; the error names it.
    bool load(const std::string& path, std::string& error);
    // Loads every "*.navmesh" file of a folder, in name order; a broken file is left out and
    // reported in `errors`. A missing folder is no error (nothing is baked).
    void loadFolder(const std::string& folder, std::vector<std::string>& errors);

    // Whether `data` is a single-tile Detour mesh of the version this build links, whose counts
    // match its size and whose indices all stay inside it (so Detour may take it as it is).
    static bool validDetourData(const unsigned char* data, size_t size, std::string& why);

    struct Entry {
        NavMeshKey key;
        std::vector<unsigned char> data;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace ms
