#pragma once
// An enemy robot's senses: it finds the player (or another target) through its detection volume;
// until then it cannot be hurt. Patrol, approach and shooting come with the robot's movement.
#include <vector>

#include "engine/core/Behaviour.h"

namespace ms { class RigidBody; class NavAgent; }
class EnemyRobotMover;
class EnemyFireGroundedRobot;

struct RobotWayPoints {
    std::vector<ms::Ref<ms::Transform>> wP;
};

class EnemyRobotShooter : public ms::Behaviour {
public:
    ms::Ref<ms::RigidBody> rgb;
    RobotWayPoints wayPoint;
    bool isWalker = false;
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

    void onTriggerEnter(ms::Collider* other) override;
};
