#pragma once
// An enemy robot: patrols its waypoints until the player (or another target) enters its
// detection volume, then walks to the target, stops at `targetdistance` and shoots. The shots
// themselves come from events of its shooting animation. Until it has a target it cannot be hurt.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/TriggerTags.h"

namespace ms {
class RigidBody;
class NavAgent;
}  // namespace ms
class EnemyRobotMover;
class EnemyFireGroundedRobot;

struct RobotWayPoints {
    std::vector<ms::Ref<ms::Transform>> wP;
};

class EnemyRobotShooter : public ms::Behaviour, public ms::TriggerTags {
public:
    ms::Ref<ms::RigidBody> rgb;
    RobotWayPoints wayPoint;
    bool isWalker = false;
    // A flame robot's flame effect; for other robots an inactive prototype of the bullet.
    ms::Ref<ms::GameObject> bulletParticle;
    bool isflame = false;
    ms::Ref<ms::Transform> bulletSpawnPoint;
    float bulletSpeed = 0;
    ms::Ref<ms::Transform> targetOther;
    ms::Ref<ms::Transform> playerTarget;
    bool isTarget = false;
    float targetdistance = 0;
    ms::Ref<ms::NavAgent> agent;
    ms::Ref<EnemyRobotMover> eRM;
    ms::Ref<EnemyFireGroundedRobot> eFG;
    int random = 0;
    bool cutscene = false;

    // The child of a player form that robots aim at: when detected, and refreshed each frame.
    static ms::Transform* aimChild(ms::GameObject& form, bool atDetection);
    // What a robot aims at when it detects `form`: the table's child, or for other forms their
    // "AimPoint" child or the form itself.
    static ms::Transform* detectionAim(ms::GameObject& form);
    // Where a shot from `muzzle`, touching `reach` metres above and below its line, goes: along
    // the muzzle, unless it would miss the target's body above or below, then at its middle.
    ms::Vec3 shotDirection(const ms::Transform& muzzle, float reach) const;

    // The once-a-second decision: patrol, or approach and shoot.
    void WalkingWayPoints();
    void AttackPlayer();
    // Animation events of the shooting and knock-down clips.
    void EnemyShoot();
    void DisableFlame();
    void DisableThings();

    void onTriggerEnter(ms::Collider* other) override;
    // The player; with a target of its own, anything.
    void triggerTags(ms::TagSet& tags) const override;

protected:
    void onEnable() override;
    void update() override;

private:
    void setBool(const char* name, bool v);
    void setFloat(const char* name, float v);
    void flameOff();
    bool enabledOnce_ = false;
    bool hadTargetOther_ = false;  // as the physics world was last told
};
