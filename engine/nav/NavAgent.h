#pragma once
// A navigation agent: walks its object over the navigation mesh to a destination, steering round
// other agents and obstacles. Its object's position is the agent's foot point plus baseOffset;
// code that moves the object directly warps the agent there.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace ms {

class Navigation;

class NavAgent : public Behaviour {
public:
    float speed = 3.5f;          // m/s
    float acceleration = 8;      // m/s²
    float angularSpeed = 120;    // degrees per second, turning to face where it goes
    float stoppingDistance = 0;  // stops this near the destination
    float radius = 0.5f;
    float height = 2;
    float baseOffset = 0;    // the object's pivot above the agent's feet
    bool isStopped = false;  // keeps the path but stands still
    bool updatePosition = true;
    bool updateRotation = true;

    ~NavAgent() override;

    // False when the agent is not on the mesh or nothing of the mesh is near `target`.
    bool setDestination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasTarget_; }
    void resetPath();
    // Puts the agent at the mesh point nearest `position`; false when there is none near.
    bool warp(const Vec3& position);
    bool isOnNavMesh() const;
    // Along the path to the destination; 0 without one.
    float remainingDistance() const;
    Vec3 velocity() const;
    // The agent's foot point on the mesh.
    Vec3 nextPosition() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Navigation;
    int crowdIndex_ = -1;
    bool hasTarget_ = false;
    bool arrived_ = false;
    Vec3 destination_{0};
    Vec3 lastWritten_{0};
    bool registered_ = false;
    bool warned_ = false;
};

enum class NavObstacleShape { Capsule, Box };  // Capsule: an upright cylinder

class NavObstacle : public Behaviour {
public:
    NavObstacleShape shape = NavObstacleShape::Box;
    Vec3 center{0};
    Vec3 size{1};         // Box
    float radius = 0.5f;  // Capsule
    float height = 2;     // Capsule
    // Cut out of the mesh (paths go round it) instead of being steered round by agents.
    bool carving = false;
    float carveMoveThreshold = 0.1f;
    float carveTimeToStationary = 0.5f;

    ~NavObstacle() override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Navigation;
    bool registered_ = false;
};

}  // namespace ms
