#include "engine/nav/Navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"

namespace ms {

// The quoted names stand apart from the C++ members, so a member can be renamed here without
// changing the name reflection has for it. State tied to a running crowd, such as the crowd index
// and the snapped destination, is not listed.
MS_REFLECT(NavAgent, Behaviour) {
    t.field("speed", &NavAgent::speed);
    t.field("acceleration", &NavAgent::acceleration);
    t.field("angularSpeed", &NavAgent::angularSpeed);
    t.field("stoppingDistance", &NavAgent::stoppingDistance);
    t.field("radius", &NavAgent::radius);
    t.field("height", &NavAgent::height);
    t.field("baseOffset", &NavAgent::baseOffset);
    t.field("isStopped", &NavAgent::isStopped);
    t.field("updatePosition", &NavAgent::updatePosition);
    t.field("updateRotation", &NavAgent::updateRotation);
    t.op("ResetPath", &NavAgent::resetPath);
}
MS_ENUM(NavObstacleShape, {"Capsule", NavObstacleShape::Capsule}, {"Box", NavObstacleShape::Box});
MS_REFLECT(NavObstacle, Behaviour) {
    t.field("shape", &NavObstacle::shape);
    t.field("center", &NavObstacle::center);
    t.field("size", &NavObstacle::size);
    t.field("radius", &NavObstacle::radius);
    t.field("height", &NavObstacle::height);
    t.field("carving", &NavObstacle::carving);
    t.field("carveMoveThreshold", &NavObstacle::carveMoveThreshold);
    t.field("carveTimeToStationary", &NavObstacle::carveTimeToStationary);
}

namespace {

// The one polygon flag in use: the build sets it on walkable polygons and the query filter asks
// for it. Baked data must carry the same bit, or lookups on it find nothing.
constexpr unsigned short kWalkFlag = 1;
// Bounds both the polygon corridor and the number of points in a calculated path. A route needing
// more polygons comes back cut short.
constexpr int kMaxPathPolys = 512;

// Keeps NaN and infinity out of Detour queries.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Where an obstacle stands, in world space: its footprint corners (box) or radius (cylinder),
// and its vertical extent.
struct ObstacleShape {
    Vec3 center{0};
    float yMin = 0, yMax = 0;
    float radius = 0;           // cylinder; for a box, the circle round its footprint
    std::vector<Vec3> corners;  // box footprint, in order
};

ObstacleShape obstacleShape(const NavObstacle& o, float grow) {
    ObstacleShape s;
    const Transform* t = o.transform();
    // Absolute, so that a mirrored object still gives positive sizes.
    Vec3 scale = glm::abs(t->lossyScale());
    s.center = t->transformPoint(o.center);
    // Only the heading matters for a footprint.
    Vec3 fwd = t->forward();
    fwd.y = 0;
    // An object facing straight up or down has no heading left once y is dropped, and normalising
    // a zero vector would give NaN, so the default forward is used.
    fwd = glm::length(fwd) > 1e-5f ? glm::normalize(fwd) : kForward;
    Vec3 right(fwd.z, 0, -fwd.x);
    if (o.shape == NavObstacleShape::Box) {
        // `size` is a full width: a size of 2 at scale 3 gives a half extent of 3.
        Vec3 h = glm::abs(o.size) * scale * 0.5f;
        s.yMin = s.center.y - h.y;
        s.yMax = s.center.y + h.y;
        float hx = h.x + grow, hz = h.z + grow;
        // The corners go round the footprint one after the other, because Recast's convex polygon
        // marking joins neighbours in the list. Swapping two would make a crossed shape.
        for (auto [a, b] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}})
            s.corners.push_back(s.center + right * (a * hx) + fwd * (b * hz));
        // Taken from the ungrown half extents: 3 by 4 gives a radius of 5.
        s.radius = std::sqrt(h.x * h.x + h.z * h.z);
    } else {
        // The footprint stays round under uneven scaling, so the larger horizontal scale is used
        // and the whole object is covered.
        float r = std::abs(o.radius) * std::max(scale.x, scale.z);
        float hh = std::abs(o.height) * scale.y * 0.5f;
        s.yMin = s.center.y - hh;
        s.yMax = s.center.y + hh;
        s.radius = r + grow;
    }
    return s;
}

}  // namespace

// Owns the Detour objects and the lists of registered components. The components themselves are
// only pointed to, so they must unregister before they go away.
struct Navigation::Impl {
    struct Obstacle {
        NavObstacle* obstacle = nullptr;
        int phantom = -1;     // crowd index of the stand-in agent of a non-carving obstacle
        bool carved = false;  // cut into the current mesh
        Vec3 carvedAt{0};
        Quat carvedRot{1, 0, 0, 0};
        Vec3 lastSeen{0};
        // Seconds since the position last changed, compared with the obstacle's
        // `carveTimeToStationary`.
        float stillFor = 0;
        // Where the stand-in was last looked up on the mesh, and what was found: the same
        // question on the same mesh has the same answer, so it is asked again only when the
        // obstacle has moved. Valid while `phantom` is (a new mesh places the stand-in anew).
        Vec3 queriedAt{0}, queriedExtents{0}, foundAt{0};
        dtPolyRef foundRef = 0;
        bool found = false;
    };

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    int crowdCapacity = 0;
    dtQueryFilter filter;
    std::vector<NavAgent*> agents;
    std::vector<Obstacle> obstacles;
    // Set by anything that changes the mesh's inputs and acted on once in `animate`, so many
    // changes in a frame cost one build.
    bool rebuildPending = false;
    int polygons = 0;
    int builds = 0;
    int fromBake = 0;
    // What the mesh in use was built from, and its Detour data, so that a build from the same
    // inputs (a level switched on again, a repeated rebuild) skips Recast.
    std::vector<float> builtFrom;
    // A separate copy is needed because the live mesh owns its own buffer and writes its polygon
    // links into it.
    std::vector<unsigned char> builtData;

    Impl() {
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }
    ~Impl() { freeAll(); }
    // The query and the crowd hold pointers to the mesh, so the mesh goes last. Crowd indices in
    // agents and obstacles are left as they were; the caller must reset them.
    void freeAll() {
        if (crowd) dtFreeCrowd(crowd);
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
    }

    // Looks for the closest mesh point inside a box reaching `extents` to each side of `p`. Detour
    // reports success with a zero reference when the box holds no polygon, so both the status and
    // the reference are tested.
    bool nearest(const Vec3& p, const Vec3& extents, dtPolyRef& ref, Vec3& out) const {
        if (!query || !finite(p)) return false;
        float e[3] = {extents.x, extents.y, extents.z};
        float pt[3];
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(&p.x, e, &filter, &ref, pt)) || !ref) return false;
        out = Vec3(pt[0], pt[1], pt[2]);
        return true;
    }

    // The lower limits keep zero or negative settings from giving the crowd a degenerate agent.
    // Ranges follow the radius: 0.5 gives a neighbour query range of 6 and a path optimisation
    // range of 15.
    static dtCrowdAgentParams agentParams(const NavAgent& a) {
        dtCrowdAgentParams p{};
        p.radius = std::max(0.05f, a.radius);
        p.height = std::max(0.1f, a.height);
        p.maxAcceleration = std::max(0.0f, a.acceleration);
        p.maxSpeed = std::max(0.0f, a.speed);
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        // Index of the finest avoidance set, filled in by `resetCrowd`.
        p.obstacleAvoidanceType = 3;
        p.separationWeight = 2;
        return p;
    }

    // The crowd works with points on the ground, while the transform sits `baseOffset` above them.
    Vec3 feetOf(const NavAgent& a) const { return a.transform()->position() - Vec3(0, a.baseOffset, 0); }

    // Puts an agent into the crowd at the mesh point nearest `pos`.
    bool place(NavAgent* a, const Vec3& pos) {
        // The old slot is given up before the lookup, so a failed placing leaves the agent off the
        // mesh with index -1, not at its former spot.
        if (a->crowdIndex_ >= 0 && crowd) crowd->removeAgent(a->crowdIndex_);
        a->crowdIndex_ = -1;
        if (!crowd) return false;
        dtPolyRef ref;
        Vec3 p;
        // The search box grows with the agent but has a minimum: radius 0.5 and height 2 search 1
        // unit sideways and 2 up and down.
        if (!nearest(pos, Vec3(std::max(1.0f, a->radius * 2), std::max(2.0f, a->height), std::max(1.0f, a->radius * 2)),
                     ref, p))
            return false;
        dtCrowdAgentParams params = agentParams(*a);
        int idx = crowd->addAgent(&p.x, &params);
        // A negative index means the crowd is full.
        if (idx < 0) {
            // A bigger crowd places everyone again, this agent included.
            grow();
            return a->crowdIndex_ >= 0;
        }
        a->crowdIndex_ = idx;
        // Snaps the object to the mesh at once, so it may jump by up to the search box when it is
        // enabled or warped.
        if (a->updatePosition) a->transform()->setPosition(p + Vec3(0, a->baseOffset, 0));
        // Remembered even when the position was not written, so that `animate` does not take the
        // present position for an outside move.
        a->lastWritten_ = a->transform()->position();
        // Lets an agent on its way carry on after a rebuild or a crowd resize, both of which throw
        // away the crowd's own target.
        if (a->hasTarget_ && !a->isStopped && !a->arrived_) request(a);
        return true;
    }

    // Looks the destination up again because polygon references belong to one mesh. If nothing is
    // near, the agent keeps its target and `animate` asks again on the next step.
    void request(NavAgent* a) {
        if (!crowd || a->crowdIndex_ < 0) return;
        dtPolyRef ref;
        Vec3 p;
        if (nearest(a->destination_, Vec3(2, 4, 2), ref, p)) crowd->requestMoveTarget(a->crowdIndex_, ref, &p.x);
    }

    // Reaches one unit past the obstacle sideways and two past its height up and down: radius 1
    // and height 2 give (2, 4, 2).
    static Vec3 phantomExtents(const ObstacleShape& s) { return {s.radius + 1, s.yMax - s.yMin + 2, s.radius + 1}; }
    // The mesh point under the obstacle's stand-in, looked up again only when the question changed.
    bool phantomPoint(Obstacle& o, const ObstacleShape& s) {
        const Vec3 extents = phantomExtents(s);
        if (s.center != o.queriedAt || extents != o.queriedExtents) {
            o.queriedAt = s.center;
            o.queriedExtents = extents;
            o.found = nearest(s.center, extents, o.foundRef, o.foundAt);
        }
        return o.found;
    }

    // Gives a non-carving obstacle a motionless crowd agent for others to avoid. Carving ones get
    // none, since the hole in the mesh already keeps agents out.
    void placePhantom(Obstacle& o) {
        if (o.phantom >= 0 && crowd) crowd->removeAgent(o.phantom);
        o.phantom = -1;
        if (!crowd || o.obstacle->carving) return;
        ObstacleShape s = obstacleShape(*o.obstacle, 0);
        // Real extents are at least 1, so -1 never matches and the cached answer from an older
        // mesh cannot be used.
        o.queriedExtents = Vec3(-1);  // a new mesh, or the first placing: ask
        // With no mesh in reach the index stays -1, and `animate` tries again on later steps.
        if (!phantomPoint(o, s)) return;
        const Vec3 p = o.foundAt;
        dtCrowdAgentParams params{};
        params.radius = std::max(0.05f, s.radius);
        params.height = std::max(0.1f, s.yMax - s.yMin);
        params.collisionQueryRange = params.radius * 4;
        params.pathOptimizationRange = params.radius * 4;
        params.updateFlags = 0;  // it stands where its object is; agents steer round it
        o.phantom = crowd->addAgent(&p.x, &params);
    }

    // Replaces the crowd and puts everyone into the new one. It needs a mesh; without one, all are
    // simply left unplaced.
    void resetCrowd(int capacity, float maxRadius) {
        if (crowd) dtFreeCrowd(crowd);
        crowd = nullptr;
        // Must come before the placing below: `place` removes an agent by its index, and an old
        // index could remove somebody else from the new crowd.
        for (NavAgent* a : agents) a->crowdIndex_ = -1;
        for (Obstacle& o : obstacles) o.phantom = -1;
        if (!mesh) return;
        crowd = dtAllocCrowd();
        if (!crowd->init(capacity, maxRadius, mesh)) {
            dtFreeCrowd(crowd);
            crowd = nullptr;
            return;
        }
        crowdCapacity = capacity;
        // Avoidance qualities from coarse (0) to fine (3); agents use the finest.
        for (int i = 0; i < 4; ++i) {
            // The sets come out with 5, 5, 7, 7 divisions, 1, 2, 3, 3 rings and depths of 1, 2, 3,
            // 4. Set 0 is overwritten first, which does no harm because the values that differ are
            // assigned in each round.
            dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
            p.velBias = 0.5f;
            p.adaptiveDivs = static_cast<unsigned char>(5 + (i >= 2 ? 2 : 0));
            p.adaptiveRings = static_cast<unsigned char>(i + 1 > 3 ? 3 : i + 1);
            p.adaptiveDepth = static_cast<unsigned char>(1 + i);
            crowd->setObstacleAvoidanceParams(i, &p);
        }
        for (NavAgent* a : agents) place(a, feetOf(*a));
        for (Obstacle& o : obstacles) placePhantom(o);
    }

    float maxRadius() const {
        float r = 1;
        for (NavAgent* a : agents) r = std::max(r, a->radius);
        for (const Obstacle& o : obstacles) r = std::max(r, obstacleShape(*o.obstacle, 0).radius);
        return r;
    }

    // Doubling keeps resizes rare as agents are added one by one: 16, 32, 64.
    void grow() { resetCrowd(std::max(16, crowdCapacity * 2), maxRadius()); }
};

Navigation::Navigation(NavBuildSettings settings) : settings_(settings), impl_(std::make_unique<Impl>()) {}

// Components may outlive this object. Clearing their flags keeps their destructors from trying to
// unregister.
Navigation::~Navigation() {
    for (NavAgent* a : impl_->agents) {
        a->crowdIndex_ = -1;
        a->registered_ = false;
    }
    for (auto& o : impl_->obstacles) o.obstacle->registered_ = false;
}

// Null when there is no engine, so component code tests the result before each use.
Navigation* Navigation::current() {
    if (!Engine::exists()) return nullptr;
    return Engine::current().module<Navigation>();
}

namespace {

// What the mesh is built from: solid static colliders, except those of agents and obstacles
// (which are handled as such).
bool isWalkableGeometry(const Collider& c) {
    // Anything a rigidbody can move is left out, because the mesh would be wrong as soon as it
    // moved.
    return c.enabled() && !c.isTrigger && !dynamic_cast<const CharacterController*>(&c) && !c.attachedRigidbody();
}
// Looks up through the parents, so colliders on child objects of an agent or obstacle are left out
// as well.
bool isAgentOrObstacle(const GameObject& g) {
    return g.getComponentInParent<NavAgent>() || g.getComponentInParent<NavObstacle>();
}
// Does not ask whether the objects are active, so it may report geometry that the build then
// skips. That costs little: if the inputs turn out the same, the old data is used again.
bool holdsGeometry(const Transform& t) {
    const GameObject& g = *t.gameObject();
    if (!isAgentOrObstacle(g))
        for (Collider* c : g.getComponents<Collider>())
            if (isWalkableGeometry(*c)) return true;
    for (int i = 0; i < t.childCount(); ++i)
        if (holdsGeometry(*t.child(i))) return true;
    return false;
}

}  // namespace

// Built at once, so that agents find a mesh when they wake; what the scene's start switches on
// (its level) rebuilds it at that frame's animation step.
void Navigation::sceneLoaded(Scene&) { build(false); }

void Navigation::activeChanged(GameObject& root, bool) {
    // The flag is tested first, so that once a rebuild is due, further switches do not walk their
    // subtrees. Switching on and switching off are treated alike, as either changes the inputs.
    if (!impl_->rebuildPending && holdsGeometry(*root.transform())) impl_->rebuildPending = true;
}

bool Navigation::rebuildPending() const { return impl_->rebuildPending; }

bool Navigation::hasMesh() const { return impl_->mesh != nullptr; }
int Navigation::polygonCount() const { return impl_->polygons; }
// Counts Recast runs, failed ones included. Builds served from earlier or baked data do not add to
// it.
int Navigation::meshBuilds() const { return impl_->builds; }
int Navigation::meshesFromBake() const { return impl_->fromBake; }
// Takes effect at the next build; the mesh in use stays.
void Navigation::setBakedMeshes(std::shared_ptr<const NavMeshBake> bake) { bake_ = std::move(bake); }
// Called only after a Recast run, with the inputs and the resulting data, which are the two things
// a bake has to store.
void Navigation::setBuildListener(BuildListener listener) { buildListener_ = std::move(listener); }

bool Navigation::rebuild() { return build(true); }

// Drops the old mesh before making the new one, so after a false return there is no mesh and no
// agent is placed. `asked` affects only whether an empty scene is logged.
bool Navigation::build(bool asked) {
    Impl& m = *impl_;
    // Cleared first, so a build that fails is not tried again on each step until something
    // changes.
    m.rebuildPending = false;
    std::vector<Vec3> verts;
    std::vector<int> tris;
    Engine::current().forEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy() || isAgentOrObstacle(g)) return true;
        for (Collider* c : g.getComponents<Collider>())
            if (isWalkableGeometry(*c)) c->appendTriangles(verts, tris);
        return true;
    });

    const NavBuildSettings& st = settings_;
    // Everything the Recast build below reads, as one flat list of numbers.
    std::vector<float> key;
    key.reserve(verts.size() * 3 + tris.size() + 8);
    // The vertex count marks where vertices end and indices begin, so two different scenes cannot
    // flatten to the same list there. `maxAgents` is left out because it sizes the crowd, not the
    // mesh.
    key.insert(key.end(), {st.cellSize, st.cellHeight, st.agentHeight, st.agentRadius, st.agentMaxClimb,
                           st.agentMaxSlope, static_cast<float>(verts.size())});
    for (const Vec3& v : verts) key.insert(key.end(), {v.x, v.y, v.z});
    for (int i : tris) key.push_back(static_cast<float>(i));
    // Uses the same shape and growth as the carving in `buildWithRecast`; the two must change
    // together, or a stale mesh would pass as a match. A box adds 19 numbers (7 and four corners),
    // a cylinder 7. Order counts: the same obstacles registered in another order give another key.
    for (auto& ob : m.obstacles) {
        if (!ob.obstacle->carving) continue;
        ObstacleShape s = obstacleShape(*ob.obstacle, st.agentRadius);
        key.insert(key.end(), {ob.obstacle->shape == NavObstacleShape::Box ? 1.0f : 0.0f, s.center.x, s.center.y,
                               s.center.z, s.yMin, s.yMax, s.radius});
        for (const Vec3& c : s.corners) key.insert(key.end(), {c.x, c.y, c.z});
    }
    // Bitwise, so that -0 and 0 never pass for each other.
    bool same = !m.builtData.empty() && key.size() == m.builtFrom.size() &&
                std::memcmp(key.data(), m.builtFrom.data(), key.size() * sizeof(float)) == 0;
    std::vector<unsigned char> reused;
    // Saved here because `freeAll` sets the count to 0.
    int reusedPolygons = m.polygons;
    if (same) reused.swap(m.builtData);
    // From here until success nothing is remembered, so an early return cannot leave old data that
    // a later build would match.
    m.builtFrom.clear();
    m.builtData.clear();

    std::vector<NavAgent*> agents = m.agents;
    m.freeAll();
    for (NavAgent* a : agents) a->crowdIndex_ = -1;
    for (auto& o : m.obstacles) {
        o.phantom = -1;
        o.carved = false;
    }
    // Also protects the Recast code, which takes the address of the first vertex.
    if (tris.empty()) {
        // A scene with nothing to walk on and nobody walking (a menu) needs no word about it.
        if (asked || !m.agents.empty() || !m.obstacles.empty())
            Engine::current().log("Navigation: no static colliders to build a navigation mesh from");
        return false;
    }

    // Logs and returns false, so a failing step can leave with a single return statement.
    auto fail = [&](const char* what) {
        Engine::current().log(std::string("Navigation: the navigation mesh could not be built (") + what + ")");
        return false;
    };
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
    // Baked data was checked when its file was read, so Detour can take it as it is.
    const std::vector<unsigned char>* baked = !same && bake_ ? bake_->find(NavMeshKey::of(key)) : nullptr;
    // Recast is skipped on this path, so the obstacles are marked as carved here. Otherwise
    // `animate` would see `carving` and `carved` differ and ask for a rebuild on each step.
    if (same || baked) {
        for (auto& ob : m.obstacles) {
            if (!ob.obstacle->carving) continue;
            ob.carved = true;
            ob.carvedAt = ob.obstacle->transform()->position();
            ob.carvedRot = ob.obstacle->transform()->rotation();
            ob.lastSeen = ob.carvedAt;
            ob.stillFor = 0;
        }
        const std::vector<unsigned char>& from = same ? reused : *baked;
        size = static_cast<int>(from.size());
        // Detour frees the tile data itself later, so the buffer must come from Detour's
        // allocator.
        data = static_cast<unsigned char*>(dtAlloc(from.size(), DT_ALLOC_PERM));
        if (!data) return fail("memory");
        std::memcpy(data, from.data(), from.size());
        if (same) {
            polygons = reusedPolygons;
        } else {
            // The mesh header is at the start of the data, so the count can be read before Detour
            // takes the buffer.
            polygons = reinterpret_cast<const dtMeshHeader*>(data)->polyCount;
            ++m.fromBake;
        }
    } else if (!buildWithRecast(data, size, polygons, verts, tris, fail)) {
        return false;
    } else if (buildListener_) {
        // Must run before the key is moved away and before Detour changes the buffer. The span is
        // good only during the call.
        buildListener_(key, std::span<const unsigned char>(data, static_cast<size_t>(size)));
    }
    m.builtFrom = std::move(key);
    // Copied before `init`, while the data is still as it was built; afterwards the mesh has
    // written links into it.
    m.builtData.assign(data, data + size);
    m.mesh = dtAllocNavMesh();
    // With this flag the mesh owns the buffer once `init` succeeds. On failure it is still ours to
    // free.
    if (dtStatusFailed(m.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        m.freeAll();
        return fail("detour mesh");
    }
    m.query = dtAllocNavMeshQuery();
    // 2048 is the search's node limit. A search that runs out gives the best partial path it has.
    if (dtStatusFailed(m.query->init(m.mesh, 2048))) {
        m.freeAll();
        return fail("detour query");
    }
    m.polygons = polygons;
    // The spare 16 places let a few agents join later without resizing the crowd.
    int needed = static_cast<int>(agents.size() + m.obstacles.size()) + 16;
    m.resetCrowd(std::max(st.maxAgents, needed), m.maxRadius());
    return true;
}

// Runs the Recast steps from triangles to Detour data. `data` and `size` are set only by the last
// step, so a failure before it leaves the caller nothing to free.
bool Navigation::buildWithRecast(unsigned char*& data, int& size, int& polygons, std::vector<Vec3>& verts,
                                 const std::vector<int>& tris, const std::function<bool(const char*)>& fail) {
    Impl& m = *impl_;
    ++m.builds;
    const NavBuildSettings& st = settings_;
    // Starts inside out, so the first vertex sets both corners.
    Vec3 bmin(std::numeric_limits<float>::max()), bmax(-std::numeric_limits<float>::max());
    for (const Vec3& v : verts) {
        bmin = glm::min(bmin, v);
        bmax = glm::max(bmax, v);
    }
    // The margin keeps geometry off the edge of the grid, and the extra agent height leaves
    // headroom above the highest floor.
    bmin -= Vec3(1, 0.5f, 1);
    bmax += Vec3(1, st.agentHeight + 0.5f, 1);

    rcConfig cfg{};
    float extent = std::max(bmax.x - bmin.x, bmax.z - bmin.z);
    // For an extent of 400, a `cellSize` of 0.15 is raised to 0.2.
    cfg.cs = std::max({st.cellSize, 0.05f, extent / 2000.0f});  // keeps the grid at most 2000 cells wide
    cfg.ch = std::max(st.cellHeight, 0.02f);
    cfg.walkableSlopeAngle = std::clamp(st.agentMaxSlope, 0.0f, 89.0f);
    // Rounded towards caution: height and radius up, climb down. With cells 0.3 high, a height of
    // 2 becomes 7 cells and a climb of 0.4 becomes 1; with cells 0.2 wide, a radius of 0.5 becomes
    // 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    // 12 world units expressed in cells: 48 at a cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas in cells: at a size of 0.25, islands under 64 cells cover less than 4 square units and
    // are dropped. Regions under 400 cells are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour's own limit for vertices in a polygon; it refuses data made with more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, &bmin.x);
    rcVcopy(cfg.bmax, &bmax.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    // Frees the intermediate results on each way out, so the early returns below need no clean-up.
    struct Owned {
        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        ~Owned() {
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } o;
    if (!rcCreateHeightfield(&ctx, *o.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    int nv = static_cast<int>(verts.size()), nt = static_cast<int>(tris.size() / 3);
    // Zero means not walkable, and the marking changes only triangles within the slope limit.
    // Steeper ones are still rasterised, so they block as walls do.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, &verts[0].x, nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, &verts[0].x, nv, tris.data(), areas.data(), nt, *o.solid, cfg.walkableClimb))
        return fail("rasterising");
    // The filters correct walkable marks on the solid spans, so they must run before the compact
    // field is built, which keeps only walkable ones.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *o.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *o.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.solid, *o.chf))
        return fail("compact heightfield");
    // Pulls the walkable area back from walls and edges by the agent's radius, so the agent's
    // centre can go anywhere on the mesh.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *o.chf)) return fail("erosion");

    // Carving obstacles, grown by the agents' radius (erosion has already run).
    for (auto& ob : m.obstacles) {
        NavObstacle* n = ob.obstacle;
        if (!n->carving) continue;
        ObstacleShape s = obstacleShape(*n, st.agentRadius);
        if (n->shape == NavObstacleShape::Box) {
            std::vector<float> pts;
            for (const Vec3& c : s.corners) pts.insert(pts.end(), {c.x, c.y, c.z});
            // The volume starts two cells lower, so that a floor whose rounded height falls just
            // under the obstacle's foot is still cut.
            rcMarkConvexPolyArea(&ctx, pts.data(), 4, s.yMin - cfg.ch * 2, s.yMax, RC_NULL_AREA, *o.chf);
        } else {
            float base[3] = {s.center.x, s.yMin - cfg.ch * 2, s.center.z};
            // The height gains what the base lost, so the top stays at `yMax`: from 0 to 2 with
            // cells of 0.2, the base is -0.4 and the height 2.4.
            rcMarkCylinderArea(&ctx, base, s.radius, s.yMax - s.yMin + cfg.ch * 2, RC_NULL_AREA, *o.chf);
        }
        // Records the pose the hole was cut for; `animate` measures later movement against it.
        ob.carved = true;
        ob.carvedAt = n->transform()->position();
        ob.carvedRot = n->transform()->rotation();
        ob.lastSeen = ob.carvedAt;
        ob.stillFor = 0;
    }

    // Regions are grown from the distance field, so it comes first, and both come after carving so
    // that holes shape the regions.
    if (!rcBuildDistanceField(&ctx, *o.chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *o.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
    if (!rcBuildContours(&ctx, *o.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.cset)) return fail("contours");
    if (!rcBuildPolyMesh(&ctx, *o.cset, cfg.maxVertsPerPoly, *o.pmesh)) return fail("polygons");
    if (!rcBuildPolyMeshDetail(&ctx, *o.pmesh, *o.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *o.dmesh))
        return fail("detail mesh");
    if (o.pmesh->npolys == 0) return fail("nothing walkable");
    // Detour keeps vertex indices in 16 bits and would refuse the data. Testing here gives a
    // message that says what to change.
    if (o.pmesh->nverts >= 0xffff) return fail("too many vertices; raise cellSize");
    // The filter matches by flags, not areas, so a polygon left at 0 would be invisible to
    // queries.
    for (int i = 0; i < o.pmesh->npolys; ++i) o.pmesh->flags[i] = o.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = o.pmesh->verts;
    p.vertCount = o.pmesh->nverts;
    p.polys = o.pmesh->polys;
    p.polyAreas = o.pmesh->areas;
    p.polyFlags = o.pmesh->flags;
    p.polyCount = o.pmesh->npolys;
    p.nvp = o.pmesh->nvp;
    p.detailMeshes = o.dmesh->meshes;
    p.detailVerts = o.dmesh->verts;
    p.detailVertsCount = o.dmesh->nverts;
    p.detailTris = o.dmesh->tris;
    p.detailTriCount = o.dmesh->ntris;
    // These three are in world units, unlike the cell counts in `cfg`.
    p.walkableHeight = st.agentHeight;
    p.walkableRadius = st.agentRadius;
    p.walkableClimb = st.agentMaxClimb;
    rcVcopy(p.bmin, o.pmesh->bmin);
    rcVcopy(p.bmax, o.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    // The bounding volume tree spares nearest-polygon lookups a scan of the whole tile.
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &data, &size)) return fail("detour data");
    polygons = o.pmesh->npolys;
    return true;
}

bool Navigation::samplePosition(const Vec3& position, Vec3& onMesh, float maxDistance) const {
    if (!std::isfinite(maxDistance) || maxDistance <= 0) return false;
    dtPolyRef ref;
    Vec3 p;
    if (!impl_->nearest(position, Vec3(maxDistance), ref, p)) return false;
    // The search covers a box, whose corners lie farther away than `maxDistance`. With a limit of
    // 1, a point offset by (1, 0, 1) is 1.41 away and is refused.
    if (glm::length(p - position) > maxDistance) return false;
    onMesh = p;
    return true;
}

// Finds a corridor of polygons first, then pulls a straight path through it. The result is empty
// when either end has no mesh within reach.
std::vector<Vec3> Navigation::calculatePath(const Vec3& from, const Vec3& to) const {
    std::vector<Vec3> out;
    Impl& m = *impl_;
    dtPolyRef a, b;
    Vec3 pa, pb;
    if (!m.nearest(from, Vec3(2, 4, 2), a, pa) || !m.nearest(to, Vec3(2, 4, 2), b, pb)) return out;
    dtPolyRef path[kMaxPathPolys];
    int n = 0;
    if (dtStatusFailed(m.query->findPath(a, b, &pa.x, &pb.x, &m.filter, path, &n, kMaxPathPolys)) || n == 0) return out;
    Vec3 end = pb;
    // The corridor stops short when the goal cannot be reached, so the path then ends at the point
    // of the last polygon closest to the goal.
    if (path[n - 1] != b) m.query->closestPointOnPoly(path[n - 1], &pb.x, &end.x, nullptr);
    std::vector<float> pts(kMaxPathPolys * 3);
    int count = 0;
    m.query->findStraightPath(&pa.x, &end.x, path, n, pts.data(), nullptr, nullptr, &count, kMaxPathPolys);
    for (int i = 0; i < count; ++i)
        out.emplace_back(pts[static_cast<size_t>(i) * 3], pts[static_cast<size_t>(i) * 3 + 1],
                         pts[static_cast<size_t>(i) * 3 + 2]);
    return out;
}

// Appends to the lists and gives each triangle three vertices of its own. Indices start from the
// current vertex count, so the lists may already hold other geometry.
void Navigation::meshTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const dtNavMesh* mesh = impl_->mesh;
    if (!mesh) return;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[i];
            for (int j = 0; j < pd.triCount; ++j) {
                // A detail triangle takes four bytes: three vertex indices and a byte of edge
                // flags, which is not needed here.
                const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below `vertCount` are the polygon's own corners; the rest count on
                    // into the detail vertices. With 4 corners and a `vertBase` of 10, index 5
                    // means detail vertex 11.
                    const float* v = tri[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                    indices.push_back(static_cast<int>(vertices.size()));
                    vertices.emplace_back(v[0], v[1], v[2]);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- registration

void Navigation::addAgent(NavAgent* a) {
    if (a->registered_) return;
    a->registered_ = true;
    // Must join the list before being placed: if the crowd is full, `place` makes a bigger one and
    // fills it from this list.
    impl_->agents.push_back(a);
    impl_->place(a, impl_->feetOf(*a));
}

// Calling it again does nothing, so disabling and then destroying an agent is fine.
void Navigation::removeAgent(NavAgent* a) {
    if (!a->registered_) return;
    if (a->crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
    a->registered_ = false;
    std::erase(impl_->agents, a);
}

void Navigation::addObstacle(NavObstacle* o) {
    if (o->registered_) return;
    o->registered_ = true;
    impl_->obstacles.push_back({o});
    if (o->carving) impl_->rebuildPending = true;
    else impl_->placePhantom(impl_->obstacles.back());
}

void Navigation::removeObstacle(NavObstacle* o) {
    if (!o->registered_) return;
    o->registered_ = false;
    auto& v = impl_->obstacles;
    auto it = std::find_if(v.begin(), v.end(), [o](auto& x) { return x.obstacle == o; });
    if (it == v.end()) return;
    if (it->phantom >= 0 && impl_->crowd) impl_->crowd->removeAgent(it->phantom);
    // Tests what was really cut, not the current `carving` setting, which may have been switched
    // since the build.
    if (it->carved) impl_->rebuildPending = true;
    v.erase(it);
}

// ---------------------------------------------------------------- the crowd

void Navigation::animate(float dt) {
    Impl& m = *impl_;
    // Carving obstacles that moved and came to rest, or switched between carving and not.
    for (auto& o : m.obstacles) {
        NavObstacle* n = o.obstacle;
        if (!m.mesh) break;  // nothing to carve into; rebuild() is up to the scene
        // Covers a switch in either direction. A successful build makes the two agree again.
        if (n->carving != o.carved) {
            m.rebuildPending = true;
            continue;
        }
        if (!n->carving) continue;
        Vec3 p = n->transform()->position();
        // A move of more than a hair restarts the wait, so an obstacle being pushed along does not
        // cause a build on each step.
        if (glm::length(p - o.lastSeen) > 1e-4f) {
            o.lastSeen = p;
            o.stillFor = 0;
        } else {
            o.stillFor += dt;
        }
        // A quaternion and its negative are the same rotation, hence the absolute value. A dot
        // product of 0.9999 corresponds to a turn of about 1.6 degrees.
        bool moved = glm::length(p - o.carvedAt) > n->carveMoveThreshold ||
                     std::abs(glm::dot(n->transform()->rotation(), o.carvedRot)) < 0.9999f;
        if (moved && o.stillFor >= n->carveTimeToStationary) m.rebuildPending = true;
    }
    if (m.rebuildPending) build(false);
    // Written this way round so that a NaN step is turned away along with zero and negative ones.
    if (!m.crowd || !(dt > 0)) return;

    for (auto& o : m.obstacles) {
        if (o.obstacle->carving) continue;
        if (o.phantom < 0) {
            m.placePhantom(o);
            continue;
        }
        ObstacleShape s = obstacleShape(*o.obstacle, 0);
        dtCrowdAgent* ag = m.crowd->getEditableAgent(o.phantom);
        if (ag && m.phantomPoint(o, s)) {
            dtVcopy(ag->npos, &o.foundAt.x);
            // The corridor must name the polygon the new position lies on, or the crowd would go
            // on from the old one.
            ag->corridor.reset(o.foundRef, &o.foundAt.x);
            dtVset(ag->vel, 0, 0, 0);
            // Its local boundary is left as it is: a stand-in steers nowhere, so nothing reads
            // it, and the crowd updates it by itself once the stand-in has moved far.
        }
    }

    std::vector<NavAgent*> agents = m.agents;
    for (NavAgent* a : agents) {
        if (a->crowdIndex_ < 0) continue;
        // Code that moved the object put the agent somewhere else.
        if (glm::length(a->transform()->position() - a->lastWritten_) > 1e-3f) {
            m.place(a, m.feetOf(*a));
            if (a->crowdIndex_ < 0) continue;
        }
        const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
        dtCrowdAgentParams want = Impl::agentParams(*a);
        // Compares the four values taken from the component; the others are constant or follow
        // from the radius. Speed changes made by code therefore take effect on the next step.
        if (ag->params.maxSpeed != want.maxSpeed || ag->params.maxAcceleration != want.maxAcceleration ||
            ag->params.radius != want.radius || ag->params.height != want.height)
            m.crowd->updateAgentParameters(a->crowdIndex_, &want);
        bool moving = ag->targetState != DT_CROWDAGENT_TARGET_NONE;
        // Stopping drops only the crowd's target. The agent keeps its destination, so clearing
        // `isStopped` asks for the route again.
        if (a->isStopped && moving) m.crowd->resetMoveTarget(a->crowdIndex_);
        else if (!a->isStopped && !moving && a->hasTarget_ && !a->arrived_) m.request(a);
    }

    m.crowd->update(dt, nullptr);

    for (NavAgent* a : agents) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
        Vec3 feet(ag->npos[0], ag->npos[1], ag->npos[2]);
        Transform* t = a->transform();
        if (a->updatePosition) t->setPosition(feet + Vec3(0, a->baseOffset, 0));
        Vec3 v(ag->vel[0], 0, ag->vel[2]);
        // At very low speed the direction is mostly noise and would make the agent twitch.
        if (a->updateRotation && glm::length(v) > 0.1f) {
            // With x before z, a heading of 0 faces +z and 90 faces +x.
            float want = glm::degrees(std::atan2(v.x, v.z));
            float have = t->eulerAngles().y;
            // Turns by no more than `angularSpeed` allows: 120 degrees a second over 0.02 seconds
            // gives 2.4 degrees.
            float turned = moveTowards(have, have + deltaAngle(have, want), std::max(0.0f, a->angularSpeed) * dt);
            Vec3 e = t->eulerAngles();
            t->setEulerAngles({e.x, turned, e.z});
        }
        // Taken after the writes above, so that the next step sees only moves made by other code.
        a->lastWritten_ = t->position();
        if (a->hasTarget_ && !a->arrived_) {
            float left = a->remainingDistance();
            // The minimum of 0.05 lets an agent with a stopping distance of 0 arrive, as it would
            // rarely hit the exact point.
            if (left <= std::max(a->stoppingDistance, 0.05f)) {
                a->arrived_ = true;
                m.crowd->resetMoveTarget(a->crowdIndex_);
                if (dtCrowdAgent* e = m.crowd->getEditableAgent(a->crowdIndex_)) {
                    // Clears the actual and the desired velocity, so the agent does not glide on
                    // past its stopping point.
                    dtVset(e->vel, 0, 0, 0);
                    dtVset(e->dvel, 0, 0, 0);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- NavAgent

NavAgent::~NavAgent() {
    // The flag is false if the agent was disabled or the navigation module went first, and there
    // is then nothing to undo.
    if (registered_)
        if (auto* n = Navigation::current()) n->removeAgent(this);
}

void NavAgent::onEnable() {
    if (auto* n = Navigation::current()) n->addAgent(this);
}

void NavAgent::onDisable() {
    if (auto* n = Navigation::current()) n->removeAgent(this);
}

bool NavAgent::isOnNavMesh() const { return registered_ && crowdIndex_ >= 0; }

// Moves the target to the nearest mesh point. When it returns false, an earlier destination stays
// in force.
bool NavAgent::setDestination(const Vec3& target) {
    Navigation* n = Navigation::current();
    if (!n || !isOnNavMesh() || !finite(target)) {
        // Said once per agent: behaviours call this every frame.
        if (Engine::exists() && !warned_)
            Engine::current().log(
                "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        warned_ = true;
        return false;
    }
    dtPolyRef ref;
    Vec3 p;
    if (!n->impl_->nearest(target, Vec3(2, 4, 2), ref, p)) return false;
    // The snapped point is kept, not the one asked for, so the remaining distance can come down to
    // zero.
    destination_ = p;
    hasTarget_ = true;
    arrived_ = false;
    // A stopped agent only remembers the destination; `animate` requests the route once it is
    // released.
    if (!isStopped) n->impl_->crowd->requestMoveTarget(crowdIndex_, ref, &p.x);
    return true;
}

// Clears the flags even off the mesh, so that a later placing does not take up the old target.
void NavAgent::resetPath() {
    hasTarget_ = false;
    arrived_ = false;
    Navigation* n = Navigation::current();
    if (n && isOnNavMesh()) n->impl_->crowd->resetMoveTarget(crowdIndex_);
}

// Works for a registered agent that is off the mesh too. If no mesh is near `position`, the agent
// loses its place in the crowd.
bool NavAgent::warp(const Vec3& position) {
    Navigation* n = Navigation::current();
    if (!n || !registered_ || !finite(position)) return false;
    if (!n->impl_->place(this, position)) return false;
    // A warped agent stands where it was put until told to go.
    return true;
}

// Returns 0 without a target and also off the mesh, so 0 alone does not prove arrival.
float NavAgent::remainingDistance() const {
    if (!hasTarget_) return 0;
    Navigation* n = Navigation::current();
    if (!n || !isOnNavMesh()) return 0;
    const dtCrowdAgent* ag = n->impl_->crowd->getAgent(crowdIndex_);
    Vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
    // Without corners to follow, the distance is a straight line over the ground. Height is
    // ignored, so a small vertical gap cannot hold up arrival.
    if (arrived_ || ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->ncorners == 0) {
        Vec3 d = destination_ - at;
        return glm::length(Vec3(d.x, 0, d.z));
    }
    // Adds up the legs between corners: from (0, 0, 0) by (3, 0, 0) to (3, 0, 4) gives 7.
    float total = 0;
    Vec3 prev = at;
    bool reachedEnd = false;
    for (int i = 0; i < ag->ncorners; ++i) {
        Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
        total += glm::length(c - prev);
        prev = c;
        // The crowd keeps only the next few corners; this flag says the last of them is the end of
        // the path.
        if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) reachedEnd = true;
    }
    // Beyond the corners the crowd looks ahead to, the rest is taken as a straight line.
    if (!reachedEnd) total += glm::length(destination_ - prev);
    return total;
}

// The velocity from the crowd's last update, vertical part included; zero off the mesh.
Vec3 NavAgent::velocity() const {
    Navigation* n = Navigation::current();
    if (!n || !isOnNavMesh()) return Vec3(0);
    const dtCrowdAgent* ag = n->impl_->crowd->getAgent(crowdIndex_);
    return Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
}

// The simulated point on the ground, without `baseOffset`. With `updatePosition` off, it can
// differ from where the object stands.
Vec3 NavAgent::nextPosition() const {
    Navigation* n = Navigation::current();
    if (!n || !isOnNavMesh()) return transform()->position() - Vec3(0, baseOffset, 0);
    const dtCrowdAgent* ag = n->impl_->crowd->getAgent(crowdIndex_);
    return Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
}

// ---------------------------------------------------------------- NavObstacle

NavObstacle::~NavObstacle() {
    if (registered_)
        if (auto* n = Navigation::current()) n->removeObstacle(this);
}

void NavObstacle::onEnable() {
    if (auto* n = Navigation::current()) n->addObstacle(this);
}

void NavObstacle::onDisable() {
    // If the obstacle had been cut into the mesh, its hole closes at the next animation step.
    if (auto* n = Navigation::current()) n->removeObstacle(this);
}

}  // namespace ms
