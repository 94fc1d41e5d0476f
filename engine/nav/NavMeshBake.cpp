/*
 * Keeps baked navigation meshes in memory, looked up by a hash of their build inputs, and moves
 * them to and from a checksummed binary format. Loading goes from folder to file to parse, which
 * checks the file header, then each entry's length, checksum and Detour structure, and hands the
 * meshes to add only once the whole file has passed. Nothing here calls Detour to build or query a
 * mesh; its headers supply the struct layouts and constants that the validation measures against.
 */
#include "engine/nav/NavMeshBake.h"

#include <DetourNavMesh.h>
#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace ms {

namespace {

// "MSNAVBAK", then the layout version and the Detour data version the meshes were made for.
constexpr char kMagic[8] = {'M', 'S', 'N', 'A', 'V', 'B', 'A', 'K'};
// Goes into each file written, and parse refuses any other value, so a change to the order or
// width of the fields needs a new number here.
constexpr uint32_t kLayout = 1;
// Comes to 44 bytes. It must match what serialize writes ahead of each mesh's data, since parse
// relies on it to know that a whole entry head is there before reading it.
constexpr size_t kEntryHead = 8 * 3 + 4 + 8 * 2;  // key (low, high, length), data size, data hash

// Least significant byte first whatever the machine's own byte order, so 1 is written as 01 00 00
// 00. Reader::get undoes it.
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A cursor over the file's bytes. get does no bounds check, so the caller compares left() with
// what it is about to read.
struct Reader {
    std::string_view bytes;
    size_t at = 0;
    size_t left() const { return bytes.size() - at; }
    uint64_t get(int n) {
        uint64_t v = 0;
        // The cast to unsigned char matters: where char is signed, a byte of 0x80 or more would be
        // sign-extended and set all the higher bits of v.
        for (int i = 0; i < n; ++i) v |= uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += static_cast<size_t>(n);
        return v;
    }
};

XXH128_hash_t hashOf(const void* data, size_t size) { return XXH3_128bits(data, size); }

// Rounds up to a multiple of 4, as Detour pads the blocks of its tile data: 5 becomes 8, and 8
// stays 8.
size_t align4(size_t n) { return (n + 3) & ~size_t(3); }

// Copies the value out instead of casting the pointer, because mesh data inside a file can start
// at any address and need not be aligned for T.
template <class T> T readAt(const unsigned char* base, size_t offset) {
    T v;
    std::memcpy(&v, base + offset, sizeof(T));
    return v;
}

// Coordinates within a million metres of the origin: Detour squares distances between them, and
// a query that finds every distance infinite follows a null edge.
bool finiteAll(const unsigned char* base, size_t offset, size_t count) {
    // Written as "not within" so that NaN, for which every comparison is false, is refused along
    // with infinities and large values.
    for (size_t i = 0; i < count; ++i)
        if (!(std::fabs(readAt<float>(base, offset + i * sizeof(float))) <= 1e6f)) return false;
    return true;
}

}  // namespace

NavMeshKey NavMeshKey::of(std::span<const float> inputs) {
    // Hashes the raw bytes, so inputs must match bit for bit: 0.0f and -0.0f compare equal as
    // numbers but give different keys.
    XXH128_hash_t h = hashOf(inputs.data(), inputs.size_bytes());
    return {h.low64, h.high64, inputs.size()};
}

void NavMeshBake::add(const NavMeshKey& key, std::vector<unsigned char> detourData) {
    if (find(key)) return;
    entries_.push_back({key, std::move(detourData)});
}

// A linear search. The pointer leads into entries_, so a later add that makes the vector grow
// leaves it dangling.
const std::vector<unsigned char>* NavMeshBake::find(const NavMeshKey& key) const {
    for (const Entry& e : entries_)
        if (e.key == key) return &e.data;
    return nullptr;
}

std::string NavMeshBake::serialize() const {
    std::string out(kMagic, sizeof kMagic);
    put32(out, kLayout);
    put32(out, static_cast<uint32_t>(DT_NAVMESH_VERSION));
    put32(out, static_cast<uint32_t>(entries_.size()));
    for (const Entry& e : entries_) {
        put64(out, e.key.low);
        put64(out, e.key.high);
        put64(out, e.key.length);
        put32(out, static_cast<uint32_t>(e.data.size()));
        XXH128_hash_t h = hashOf(e.data.data(), e.data.size());
        put64(out, h.low64);
        put64(out, h.high64);
        out.append(reinterpret_cast<const char*>(e.data.data()), e.data.size());
    }
    return out;
}

bool NavMeshBake::parse(std::string_view bytes, std::string& error) {
    Reader r{bytes};
    // The 12 bytes are the layout, the Detour version and the mesh count, so the three reads below
    // stay in bounds. The length test comes first, which keeps memcmp from running past a short
    // file.
    if (r.left() < sizeof kMagic + 12 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a baked navigation mesh file (no MSNAVBAK header)";
        return false;
    }
    r.at = sizeof kMagic;
    const auto layout = static_cast<uint32_t>(r.get(4));
    const auto detour = static_cast<uint32_t>(r.get(4));
    const auto count = static_cast<uint32_t>(r.get(4));
    if (layout != kLayout) {
        error = "file layout " + std::to_string(layout) + ", this build reads " + std::to_string(kLayout);
        return false;
    }
    if (detour != static_cast<uint32_t>(DT_NAVMESH_VERSION)) {
        error = "made for Detour data version " + std::to_string(detour) + ", this build uses " +
                std::to_string(DT_NAVMESH_VERSION) + " (bake again)";
        return false;
    }
    // Meshes gather here first, so a fault in a later one leaves entries_ untouched.
    std::vector<Entry> read;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string which = "mesh " + std::to_string(i + 1) + " of " + std::to_string(count);
        if (r.left() < kEntryHead) {
            error = "cut short in " + which;
            return false;
        }
        Entry e;
        e.key.low = r.get(8);
        e.key.high = r.get(8);
        e.key.length = r.get(8);
        const auto size = static_cast<size_t>(r.get(4));
        XXH128_hash_t want{};
        want.low64 = r.get(8);
        want.high64 = r.get(8);
        // Must come before the hash and the validation, which both read size bytes from the cursor
        // on.
        if (r.left() < size) {
            error = "cut short in " + which + " (" + std::to_string(size) + " bytes of data announced, " +
                    std::to_string(r.left()) + " left)";
            return false;
        }
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data() + r.at);
        if (!XXH128_isEqual(hashOf(data, size), want)) {
            error = which + " is damaged (its checksum does not match)";
            return false;
        }
        std::string why;
        // A matching checksum only shows that the bytes are those that were written; this tests
        // whether they form a mesh that holds together.
        if (!validDetourData(data, size, why)) {
            error = which + ": " + why;
            return false;
        }
        e.data.assign(data, data + size);
        r.at += size;
        read.push_back(std::move(e));
    }
    if (r.left() != 0) {
        error = std::to_string(r.left()) + " bytes after the last mesh";
        return false;
    }
    // Goes through add, so a mesh whose key is already held, from this file or an earlier one, is
    // dropped without an error.
    for (Entry& e : read) add(e.key, std::move(e.data));
    return true;
}

bool NavMeshBake::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The temporary string lives until parse returns, and parse copies the data it keeps. An empty
    // file arrives here as an empty string and is refused for its missing header.
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void NavMeshBake::loadFolder(const std::string& folder, std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    // Directory iteration has no set order; the sorted set gives one, so when two files hold the
    // same key, the one that sorts first wins on every machine.
    std::set<fs::path> files;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".navmesh") files.insert(it->path());
    for (const fs::path& f : files) {
        std::string error;
        if (!load(f.string(), error)) errors.push_back(error);
    }
}

// The order of the checks matters: counts are bounded before they are multiplied into sizes, the
// sizes must add up to the data's length before any block is read, and each index range is checked
// before it is followed.
bool NavMeshBake::validDetourData(const unsigned char* data, size_t size, std::string& why) {
    if (size < sizeof(dtMeshHeader)) {
        why = "Detour data shorter than its header";
        return false;
    }
    const auto h = readAt<dtMeshHeader>(data, 0);
    if (h.magic != DT_NAVMESH_MAGIC) {
        why = "not Detour data (wrong magic)";
        return false;
    }
    if (h.version != DT_NAVMESH_VERSION) {
        why = "Detour data version " + std::to_string(h.version) + ", expected " + std::to_string(DT_NAVMESH_VERSION);
        return false;
    }
    // What our builds make: one tile, no off-mesh links, a bounding-volume tree.
    constexpr int kMax = 1 << 20;
    // The upper limit also keeps the size sums below from overflowing: 1 << 20 vertices of 12
    // bytes take about 12.6 million bytes.
    auto inRange = [](int n, int lo) { return n >= lo && n <= kMax; };
    // Detour writes the last link when it takes the tile, so there must be one.
    if (h.x != 0 || h.y != 0 || h.layer != 0 || !inRange(h.polyCount, 1) || !inRange(h.vertCount, 3) ||
        !inRange(h.maxLinkCount, 1) || h.detailMeshCount != h.polyCount || !inRange(h.detailVertCount, 0) ||
        !inRange(h.detailTriCount, 0) || !inRange(h.bvNodeCount, 0) || h.offMeshConCount != 0 ||
        h.offMeshBase != h.polyCount) {
        why = "Detour header counts out of range";
        return false;
    }
    if (!std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) ||
        !std::isfinite(h.bvQuantFactor) || !finiteAll(data, offsetof(dtMeshHeader, bmin), 6)) {
        why = "Detour header holds a number that is not finite, or bounds past a million metres";
        return false;
    }
    // Offsets of the blocks in the order Detour lays them out, each starting where the padded one
    // before it ends. Three vertices, for example, put polys 36 bytes after verts.
    const size_t header = align4(sizeof(dtMeshHeader));
    const size_t verts = header;
    const size_t polys = verts + align4(sizeof(float) * 3 * size_t(h.vertCount));
    const size_t links = polys + align4(sizeof(dtPoly) * size_t(h.polyCount));
    const size_t details = links + align4(sizeof(dtLink) * size_t(h.maxLinkCount));
    const size_t detailVerts = details + align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
    const size_t detailTris = detailVerts + align4(sizeof(float) * 3 * size_t(h.detailVertCount));
    const size_t bvNodes = detailTris + align4(4 * size_t(h.detailTriCount));
    const size_t end = bvNodes + align4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
    // An exact match, so every block computed above lies wholly inside data and the loops below
    // can read any element whose index is under its count.
    if (end != size) {
        why = "Detour data is " + std::to_string(size) + " bytes, its header accounts for " + std::to_string(end);
        return false;
    }
    if (!finiteAll(data, verts, 3 * size_t(h.vertCount)) ||
        !finiteAll(data, detailVerts, 3 * size_t(h.detailVertCount))) {
        why = "Detour vertex that is not finite or lies past a million metres";
        return false;
    }
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = readAt<dtPoly>(data, polys + sizeof(dtPoly) * size_t(i));
        const auto d = readAt<dtPolyDetail>(data, details + sizeof(dtPolyDetail) * size_t(i));
        // Every polygon has a detail triangle: Detour's height and edge queries take one for granted.
        bool ok = p.getType() == DT_POLYTYPE_GROUND && p.vertCount >= 3 && p.vertCount <= DT_VERTS_PER_POLYGON &&
                  d.triCount >= 1 && size_t(d.vertBase) + d.vertCount <= size_t(h.detailVertCount) &&
                  size_t(d.triBase) + d.triCount <= size_t(h.detailTriCount);
        // Stops at the first bad index. In a mesh of 10 polygons, a neighbour value of 0 means
        // none, 10 means polygon 9, and 11 is refused.
        for (int j = 0; ok && j < p.vertCount; ++j) {
            ok = p.verts[j] < h.vertCount;
            // Inside the tile a neighbour is a polygon number plus one; outside it, a flagged side.
            if (!(p.neis[j] & DT_EXT_LINK)) ok = ok && p.neis[j] <= h.polyCount;
        }
        // ... and one of them on the polygon's outline: the closest point off the polygon is
        // sought on those edges only.
        bool outline = false;
        // Runs only if the triangle range passed above, so tri stays inside its block. Corner
        // numbers below p.vertCount mean the polygon's own vertices and the rest its detail
        // vertices: a quad with 2 detail vertices allows 0 to 5. The fourth byte holds the edge
        // flags.
        for (unsigned t = 0; ok && t < d.triCount; ++t) {
            const unsigned char* tri = data + detailTris + (d.triBase + t) * 4;
            for (size_t k = 0; k < 3; ++k) {
                ok = ok && tri[k] < p.vertCount + d.vertCount;
                outline = outline || (dtGetDetailTriEdgeFlags(tri[3], static_cast<int>(k)) & DT_DETAIL_EDGE_BOUNDARY);
            }
        }
        ok = ok && outline;
        if (!ok) {
            why = "Detour polygon " + std::to_string(i) + " points outside the mesh";
            return false;
        }
    }
    // Detour skips a subtree by adding its span to the node's index, so that jump may reach the
    // end of the array but not pass it. With 5 nodes, -5 is accepted at node 0 (0 + 5) and refused
    // at node 1 (1 + 5).
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const auto n = readAt<dtBVNode>(data, bvNodes + sizeof(dtBVNode) * size_t(i));
        // A leaf names a polygon; an inner node tells how many nodes its subtree spans.
        if (n.i >= 0 ? n.i >= h.polyCount : n.i < -kMax || i + int64_t(-n.i) > h.bvNodeCount) {
            why = "Detour bounding-volume node " + std::to_string(i) + " points outside the mesh";
            return false;
        }
    }
    return true;
}

}  // namespace ms
