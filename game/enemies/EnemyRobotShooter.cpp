#include "game/enemies/EnemyRobotShooter.h"

#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/EnemyRobotMover.h"

MS_RECORD(RobotWayPoints) { t.field("wP", &RobotWayPoints::wP); }

MS_REFLECT(EnemyRobotShooter, ms::Behaviour) {
    t.field("rgb", &EnemyRobotShooter::rgb);
    t.field("wayPoint", &EnemyRobotShooter::wayPoint);
    t.field("isWalker", &EnemyRobotShooter::isWalker);
    t.field("bulletParticle", &EnemyRobotShooter::bulletParticle);
    t.field("isflame", &EnemyRobotShooter::isflame);
    t.field("bulletSpawnPoint", &EnemyRobotShooter::bulletSpawnPoint);
    t.field("bulletSpeed", &EnemyRobotShooter::bulletSpeed);
    t.field("targetOther", &EnemyRobotShooter::targetOther);
    t.field("playerTarget", &EnemyRobotShooter::playerTarget);
    t.field("isTarget", &EnemyRobotShooter::isTarget);
    t.field("targetdistance", &EnemyRobotShooter::targetdistance);
    t.field("agent", &EnemyRobotShooter::agent);
    t.field("eRM", &EnemyRobotShooter::eRM);
    t.field("eFG", &EnemyRobotShooter::eFG);
    t.field("random", &EnemyRobotShooter::random);
    t.field("cutscene", &EnemyRobotShooter::cutscene);
}

ms::Transform* EnemyRobotShooter::aimChild(ms::GameObject& form, bool atDetection) {
    const std::string& n = form.name();
    int index = -1;
    if (n == "ArmaturePilot_Robot Instance") index = 2;
    else if (n == "JetModel") index = atDetection ? 1 : 0;
    else if (n == "FormulaCar" || n == "FormulaCar 2" || n == "Buggy") index = atDetection ? 0 : 4;
    if (index < 0) return nullptr;
    return form.transform()->child(index);
}

void EnemyRobotShooter::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    if (go->compareTag("Player")) {
        isTarget = true;
        if (ms::Transform* aim = aimChild(*go, true)) playerTarget = aim;
        isWalker = true;
        // Detection happens once: the robot's own detection volume goes off.
        if (auto* sphere = getComponent<ms::SphereCollider>()) sphere->setEnabled(false);
    } else if (targetOther) {
        isTarget = true;
        playerTarget = targetOther;
    }
}
