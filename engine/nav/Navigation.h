#pragma once
// Navigation: a navigation mesh built with Recast from the scene's static colliders (solid
// colliders with no rigid body on their object or a parent, character controllers excepted),
// with carving obstacles cut out, and a DetourCrowd that moves the agents.
//
// The mesh is built from what is active when a scene loads, again at the animation step of a
// frame in which an object holding static colliders was switched on or off (a level that the
// scene's start switches on, say), and on rebuild(). Colliders that come and go with objects made or removed in play (enemies, wrecks)
// leave the mesh as it is. Carving obstacles that move (more than carveMoveThreshold, then stay
// still for carveTimeToStationary seconds) or come and go rebuild it at the end of the frame's
// animation step too. The crowd runs in the animation step, on scaled
// time (after the frame's update and delayed calls, before lateUpdate), so a time scale of 0
// freezes the agents. Units: metres, seconds, degrees. No Recast or Detour type shows here.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace ms {

class NavAgent;
class NavObstacle;
class NavMeshBake;

struct NavBuildSettings {
    float cellSize = 0.25f;  // horizontal voxel size; grown for very large levels
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;  // the mesh keeps this far from walls
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45;  // degrees
    int maxAgents = 256;       // the crowd grows past this when needed
};

class Navigation final : public EngineModule {
public:
    explicit Navigation(NavBuildSettings settings = {});
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // The module of the running engine, or null when it has none.
    static Navigation* current();

    void sceneLoaded(Scene& scene) override;
    void activeChanged(GameObject& root, bool nowActive) override;
    void animate(float dt) override;

    // Builds the mesh from what is in the loaded scenes now; agents keep their destinations.
    // False (with a debug line saying why) when there is nothing walkable.
    bool rebuild();
    // True when a rebuild waits for the next animation step.
    bool rebuildPending() const;
    bool hasMesh() const;
    int polygonCount() const;
    // How many times the mesh has been worked out from colliders with Recast. A build from the
    // same colliders, carving obstacles and settings as the mesh in use reuses that mesh.
    int meshBuilds() const;
    // How many times the mesh came from the baked meshes instead.
    int meshesFromBake() const;
    // Meshes baked ahead of time: a build whose inputs are among them loads the stored mesh.
    void setBakedMeshes(std::shared_ptr<const NavMeshBake> bake);
    // Called after each build with Recast, with the inputs it was made from and its Detour data
    // (what a bake stores).
    using BuildListener = std::function<void(std::span<const float> inputs, std::span<const unsigned char> mesh)>;
    void setBuildListener(BuildListener listener);
    const NavBuildSettings& settings() const { return settings_; }
    void setSettings(const NavBuildSettings& s) { settings_ = s; }

    // The nearest point of the mesh within maxDistance of `position`.
    bool samplePosition(const Vec3& position, Vec3& onMesh, float maxDistance = 2) const;
    // The corners of the shortest path from `from` to `to` (both first snapped to the mesh);
    // empty when there is no path. A partial path ends at the reachable point nearest `to`.
    std::vector<Vec3> calculatePath(const Vec3& from, const Vec3& to) const;
    // Triangles of the mesh in world space, for debug drawing.
    void meshTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    struct Impl;

private:
    friend class NavAgent;
    friend class NavObstacle;
    void addAgent(NavAgent* a);
    void removeAgent(NavAgent* a);
    void addObstacle(NavObstacle* o);
    void removeObstacle(NavObstacle* o);

    bool build(bool asked);
    bool buildWithRecast(unsigned char*& data, int& size, int& polygons, std::vector<Vec3>& verts,
                         const std::vector<int>& tris, const std::function<bool(const char*)>& fail);

    NavBuildSettings settings_;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const NavMeshBake> bake_;
    BuildListener buildListener_;
};

}  // namespace ms
