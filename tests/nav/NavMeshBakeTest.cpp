/*
 * Checks that navigation meshes stored ahead of time stand in for a build exactly when the build's
 * inputs are the same. A small walled yard is built once, its inputs and mesh are caught by a
 * listener and put in a bake under a key made from the inputs, and later yards are given that bake
 * before they rebuild. The rest damages the serialized bytes in many ways and expects a refusal
 * with a fitting reason, first from the parser and then from the asset check and the folder
 * loader.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/CheckAssets.h"
#include "engine/scene/SceneFile.h"

using namespace ms;

namespace {

// A walled yard, built in a fresh engine each time; what one build stores the next one loads.
struct Yard {
    // Must stay the first member: members are initialised in order, and `nav` is taken from this
    // engine.
    Engine engine;
    Navigation* nav = engine.addModule<Navigation>();
    std::vector<float> inputs;
    std::vector<unsigned char> mesh;

    // The ground's top lies at y = 0 and reaches 15 units each way. The wall runs from x = -10 to
    // 10, leaving 5 units free at both ends; with wallX = 2 it runs from -8 to 12, leaving 7 and
    // 3.
    explicit Yard(float wallX = 0) {
        box({0, -0.5f, 0}, {30, 1, 30});
        box({wallX, 1, 0}, {20, 2, 1});
        // The spans do not own their data, so the listener copies it. It also captures `this`, so
        // a Yard must stay where it was made and not be copied or moved.
        nav->setBuildListener([this](std::span<const float> in, std::span<const unsigned char> m) {
            inputs.assign(in.begin(), in.end());
            mesh.assign(m.begin(), m.end());
        });
    }
    void box(Vec3 pos, Vec3 size) {
        GameObject* go = engine.createObject("Box");
        go->transform()->setPosition(pos);
        go->addComponent<BoxCollider>()->size = size;
    }
};

// A bake holding the yard's mesh, and the file's bytes.
struct Baked {
    NavMeshBake bake;
    std::vector<float> inputs;
    std::vector<unsigned char> mesh;
    std::vector<Vec3> path;
    int polygons = 0;
    // The yard ends with this constructor, so what the tests need later is copied out first. The
    // path goes from one side of the wall to the other and so has to pass round an end, which
    // makes it depend on where the wall stands.
    Baked() {
        Yard y;
        EXPECT_TRUE(y.nav->rebuild());
        inputs = y.inputs;
        mesh = y.mesh;
        path = y.nav->calculatePath({0, 0, -5}, {0, 0, 5});
        polygons = y.nav->polygonCount();
        bake.add(NavMeshKey::of(inputs), mesh);
    }
};

}  // namespace

TEST(NavMeshBake, ABuildFromBakedInputsLoadsTheStoredMeshAndAnythingElseBuilds) {
    Baked b;
    NavMeshBake loaded;
    std::string error;
    ASSERT_TRUE(loaded.parse(b.bake.serialize(), error)) << error;
    auto shared = std::make_shared<NavMeshBake>(loaded);

    Yard same;
    same.nav->setBakedMeshes(shared);
    NavAgent* walker = same.engine.createObject("Walker")->addComponent<NavAgent>();
    ASSERT_TRUE(same.nav->rebuild());
    // The counters tell the two ways apart: no build and one mesh from the bake. The same polygon
    // count and path then show that the loaded mesh is the one that was stored.
    EXPECT_EQ(same.nav->meshBuilds(), 0);
    EXPECT_EQ(same.nav->meshesFromBake(), 1);
    EXPECT_EQ(same.nav->polygonCount(), b.polygons);
    EXPECT_EQ(same.nav->calculatePath({0, 0, -5}, {0, 0, 5}), b.path);
    EXPECT_TRUE(walker->isOnNavMesh());  // placed again, as after a build

    // The wall moved: not in the bake, so Recast builds it, and the mesh really changes.
    Yard edited(2);
    edited.nav->setBakedMeshes(shared);
    ASSERT_TRUE(edited.nav->rebuild());
    EXPECT_EQ(edited.nav->meshBuilds(), 1);
    EXPECT_EQ(edited.nav->meshesFromBake(), 0);
    EXPECT_NE(edited.nav->calculatePath({0, 0, -5}, {0, 0, 5}), b.path);
}

TEST(NavMeshBake, KeysTellInputsApartByEveryBitAndByLength) {
    std::vector<float> a{1, 2, 3}, negZero{1, 2, 3, -0.0f}, zero{1, 2, 3, 0.0f};
    EXPECT_EQ(NavMeshKey::of(a), NavMeshKey::of(std::vector<float>{1, 2, 3}));
    // -0.0f and 0.0f compare equal as floats and differ just in the sign bit, so these keys differ
    // only if the raw bits are used.
    EXPECT_FALSE(NavMeshKey::of(negZero) == NavMeshKey::of(zero));
    EXPECT_FALSE(NavMeshKey::of(a) == NavMeshKey::of(zero));
    // The length counts floats, not bytes: 4 here, not 16.
    EXPECT_EQ(NavMeshKey::of(zero).length, 4u);
}

// Whatever is wrong with a file, it is refused whole, with a reason, and nothing of it is used.
TEST(NavMeshBake, DamagedFilesAreRefusedWithTheReason) {
    Baked b;
    const std::string good = b.bake.serialize();
    // The bake holds one mesh and its data comes last in the file, so the data starts that many
    // bytes before the end.
    const size_t dataAt = good.size() - b.mesh.size();

    // Detour data that passes the checksum but not the checks of its own layout.
    auto withMesh = [&](const std::function<void(std::vector<unsigned char>&)>& change) {
        // The changed mesh goes through a new bake, which gives it a matching checksum. Damage
        // made straight in the file's bytes would be stopped at the checksum and never reach the
        // layout checks.
        std::vector<unsigned char> m = b.mesh;
        change(m);
        NavMeshBake other;
        other.add(NavMeshKey::of(b.inputs), m);
        return other.serialize();
    };
    // `field` is an offset in bytes: the 7th int starts at 6 * 4 = 24, the 8th at 28, and the
    // header's 25 values take 100. memcpy writes an int into a byte buffer without breaking
    // aliasing rules.
    auto headerInt = [](std::vector<unsigned char>& m, size_t field, int v) { std::memcpy(&m[field], &v, 4); };
    // Detour's tile header: 15 ints, then 10 floats; polyCount and vertCount are the 7th and 8th int.
    constexpr size_t kHeaderSize = 100, kPolyCount = 24, kVertCount = 28;

    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string flipped = good;
    // One bit inside the mesh data; the parts of the file before it stay as they were.
    flipped[dataAt + 200] ^= 0x10;
    std::string otherDetour = good;
    otherDetour[12] = 6;
    // Each reason is a piece of the expected message, so a file refused on the wrong grounds fails
    // too. Where two meshes are announced, the first is whole and the reader has to run out at the
    // second.
    const Case cases[] = {
        {"empty", "", "no MSNAVBAK header"},
        {"not ours", "PK\x03\x04 some other file format", "no MSNAVBAK header"},
        {"cut in the entry head", good.substr(0, 30), "cut short in mesh 1 of 1"},
        {"cut in the data", good.substr(0, good.size() - 1), "cut short in mesh 1 of 1"},
        {"bytes after the end", good + "x", "1 bytes after the last mesh"},
        {"a flipped bit", flipped, "checksum does not match"},
        {"another Detour version", otherDetour, "Detour data version 6"},
        {"more meshes announced", std::string(good).replace(16, 1, "\x02"), "cut short in mesh 2 of 2"},
        {"wrong Detour magic", withMesh([&](auto& m) { headerInt(m, 0, 0x12345678); }), "wrong magic"},
        {"vertices the size does not hold", withMesh([&](auto& m) { headerInt(m, kVertCount, 100000); }),
         "header accounts for"},
        {"a negative count", withMesh([&](auto& m) { headerInt(m, kPolyCount, -5); }), "out of range"},
        {"a polygon vertex outside", withMesh([&](auto& m) {
             int verts = 0;
             // The vertex count gives the place of the first polygon: vertices follow the header
             // at 12 bytes each, and a 4-byte link comes before the polygon's vertex numbers. With
             // 10 vertices that is 100 + 120 + 4 = 224. 0xfff0 is 65520, far more vertices than
             // this yard has.
             std::memcpy(&verts, &m[kVertCount], 4);
             const uint16_t v = 0xfff0;
             // The first polygon's first vertex, after its link number.
             std::memcpy(&m[kHeaderSize + size_t(verts) * 12 + 4], &v, 2);
         }),
         "polygon 0 points outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshBake bake;
        std::string error;
        EXPECT_FALSE(bake.parse(c.bytes, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Holds even when an earlier mesh in the file could be read, as with two announced and one
        // present.
        EXPECT_TRUE(bake.empty());
    }
}

TEST(NavMeshBake, CheckAssetsNamesABrokenBakedFile) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder; a leftover
    // folder of that name is removed next.
    const fs::path dir = fs::temp_directory_path() / ("mechshift-navbake-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "navmesh");
    // Lists no scenes, so the one error expected below can come from the baked file alone.
    std::ofstream(dir / "build.json") << R"({"scenes": []})";
    Baked b;
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before checkAssets reads it.
    std::ofstream(dir / "navmesh" / "good.navmesh", std::ios::binary) << b.bake.serialize();
    std::ofstream(dir / "navmesh" / "cut.navmesh", std::ios::binary) << b.bake.serialize().substr(0, 50);
    std::ostringstream out;
    EXPECT_EQ(checkAssets(dir.string(), out), 1);
    EXPECT_NE(out.str().find("cut.navmesh: cut short in mesh 1 of 1"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("good.navmesh"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("1 error"), std::string::npos) << out.str();

    // The loader a session uses keeps the good file and leaves the broken one out.
    NavMeshBake bake;
    std::vector<std::string> errors;
    bake.loadFolder((dir / "navmesh").string(), errors);
    // One broken file must not cost the others: the good mesh is loaded, and the single error
    // names the file that was left out.
    EXPECT_EQ(bake.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cut.navmesh"), std::string::npos);
    fs::remove_all(dir);
}
