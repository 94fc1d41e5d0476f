/*
 * Runs an endless routine that moves the animator's Idle value toward a chosen whole number,
 * rests, then picks the next.
 */
#include "game/enemies/EnemyRobotMover.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/EnemyRobotShooter.h"

MS_REFLECT(EnemyRobotMover, ms::Behaviour) {
    t.field("animator", &EnemyRobotMover::animator);
    t.field("maxIdleAnim", &EnemyRobotMover::maxIdleAnim);
    t.field("random", &EnemyRobotMover::random);
    t.op("DisableThings", &EnemyRobotMover::DisableThings);
}

void EnemyRobotMover::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    startRoutine(idleBlend());
}

ms::Routine EnemyRobotMover::idleBlend() {
    for (;;) {
        // The value is compared with its fraction cut off. From 0 to a pick of 2 it climbs by 0.01
        // a frame, about 200 frames.
        while (animator && random != static_cast<int>(animator->getFloat("Idle"))) {
            float idle = animator->getFloat("Idle");
            animator->setFloat("Idle", idle + (random > static_cast<int>(idle) ? 0.01f : -0.01f));
            co_await ms::nextFrame();
        }
        // Reached on each pass, so the loop still yields with no animator or when the same number
        // is picked again.
        co_await ms::seconds(8.0f);
        random = maxIdleAnim > 0 ? ms::engine().random().range(0, maxIdleAnim) : 0;
    }
}

void EnemyRobotMover::DisableThings() {
    if (auto* shooter = getComponent<EnemyRobotShooter>())
        if (shooter->agent) shooter->agent->setEnabled(false);
}
