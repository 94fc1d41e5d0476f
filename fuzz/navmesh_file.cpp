// Any bytes as a baked navigation mesh file, and as the Detour data inside one: refused with a
// message, or taken, in which case Detour must load it and answer a query on it.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/nav/NavMeshBake.h"

namespace {

// Data the bake's check passed goes to Detour as the game's loader gives it.
void loadIntoDetour(const unsigned char* data, size_t size) {
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
    std::memcpy(copy, data, size);
    dtNavMesh* mesh = dtAllocNavMesh();
    if (dtStatusFailed(mesh->init(copy, static_cast<int>(size), DT_TILE_FREE_DATA))) std::abort();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (dtStatusSucceed(query->init(mesh, 256))) {
        const float centre[3] = {0, 0, 0}, extents[3] = {100, 50, 100};
        dtQueryFilter filter;
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(centre, extents, &filter, &ref, nearest);
    }
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    ms::NavMeshBake bake;
    if (!bake.parse(std::string_view(reinterpret_cast<const char*>(data), size), error) && error.empty()) std::abort();
    for (auto& e : bake.entries()) loadIntoDetour(e.data.data(), e.data.size());
    // A file's checksum keeps most random bytes away from the mesh check, so it is fuzzed itself.
    std::string why;
    if (ms::NavMeshBake::validDetourData(data, size, why)) loadIntoDetour(data, size);
    else if (why.empty()) std::abort();
    return 0;
}
