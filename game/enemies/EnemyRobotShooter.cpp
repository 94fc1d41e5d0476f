/*
 * Drives a robot that patrols its waypoints until something enters its trigger, then closes in and
 * shoots. onTriggerEnter records the target and raises isTarget; the timers started in onEnable
 * run WalkingWayPoints, which reads that flag and either steers the patrol or hands over to
 * AttackPlayer. AttackPlayer moves the agent and sets animator flags, while the shots leave
 * through EnemyShoot. Separately, update keeps playerTarget on the player's current form, so the
 * next decision and the next shot use a current aim point.
 */
#include "game/enemies/EnemyRobotShooter.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/EnemyRobotMover.h"
#include "game/level/Combat.h"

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
    // These strings are separate from the C++ identifiers, so renaming a method does not rename
    // what is registered here.
    t.op("WalkingWayPoints", &EnemyRobotShooter::WalkingWayPoints);
    t.op("AttackPlayer", &EnemyRobotShooter::AttackPlayer);
    t.op("EnemyShoot", &EnemyRobotShooter::EnemyShoot);
    t.op("DisableFlame", &EnemyRobotShooter::DisableFlame);
    t.op("DisableThings", &EnemyRobotShooter::DisableThings);
}

// Maps the form's object name to a child index, so it depends on both the name and the order of
// the children. JetModel gives child 1 at detection and child 0 on refresh; the cars give child 0,
// then child 4; the pilot robot gives child 2 both times. A name outside the table gives null, on
// which detectionAim falls back and update keeps the old target.
ms::Transform* EnemyRobotShooter::aimChild(ms::GameObject& form, bool atDetection) {
    const std::string& n = form.name();
    int index = -1;
    if (n == "ArmaturePilot_Robot Instance") index = 2;
    else if (n == "JetModel") index = atDetection ? 1 : 0;
    else if (n == "FormulaCar" || n == "FormulaCar 2" || n == "Buggy") index = atDetection ? 0 : 4;
    if (index < 0) return nullptr;
    return form.transform()->child(index);
}

ms::Transform* EnemyRobotShooter::detectionAim(ms::GameObject& form) {
    if (ms::Transform* aim = aimChild(form, true)) return aim;
    // Forms the table does not name (the arena's fighters) are still fought: at their aim point
    // when they have one, else at themselves.
    if (ms::Transform* aim = form.transform()->find("AimPoint")) return aim;
    return form.transform();
}

namespace {

// The body a target point belongs to: the nearest object, from the point up, with solid colliders.
bool targetBody(ms::Transform* point, ms::Bounds& out) {
    for (ms::Transform* t = point; t; t = t->parent())
        if (combat::solidBounds(*t->gameObject(), out)) return true;
    return false;
}

}  // namespace

// Returns a direction, not a velocity: EnemyShoot multiplies it by bulletSpeed. The redirected
// case is therefore normalised, or a distant target would get a faster bullet.
ms::Vec3 EnemyRobotShooter::shotDirection(const ms::Transform& muzzle, float reach) const {
    ms::Vec3 forward = muzzle.forward();
    ms::Bounds body;
    if (!playerTarget || !targetBody(playerTarget.get(), body)) return forward;
    ms::Vec3 from = muzzle.position();
    ms::Vec3 to = body.center - from;
    // A straight shot that would touch the target's body keeps its line. One that would pass
    // beside it (a launcher well to the side of the robot's middle), over or under it (a crocodile
    // lower than the muzzle, a flyer above it) leaves from the muzzle at the body's middle.
    float along = glm::dot(to, forward);
    // `along` is how far down the muzzle's line the point nearest the body's middle lies. At zero
    // or below, the middle is beside or behind the muzzle, so the shot is turned toward it without
    // testing the line.
    if (along > 0) {
        ms::Vec3 passes = from + forward * along;  // the line's nearest point to the body's middle
        ms::Vec3 off = glm::abs(passes - body.center);
        // With extents.y of 1 and a reach of 0.2, a line passing 1.1 above the middle keeps its
        // course, while one passing 1.5 above is redirected. The x and z axes must pass the same
        // test.
        if (off.x <= body.extents.x + reach && off.y <= body.extents.y + reach && off.z <= body.extents.z + reach)
            return forward;
    }
    float len = glm::length(to);
    // A muzzle sitting on the body's middle leaves no usable direction, and dividing by a length
    // near zero would give a meaningless vector.
    return len > 1e-4f ? to / len : forward;
}

void EnemyRobotShooter::onEnable() {
    // Without this guard, enabling the robot again would queue a second set of timers and the
    // decisions would run twice as often.
    if (enabledOnce_) return;
    enabledOnce_ = true;
    // The bullet prototype stays hidden; its copies are switched on as they are fired.
    if (isflame && bulletParticle) bulletParticle->setActive(false);
    invoke(&EnemyRobotShooter::WalkingWayPoints, 4.0f);
    invokeRepeating(&EnemyRobotShooter::WalkingWayPoints, 1.0f, 1.0f);
}

void EnemyRobotShooter::update() {
    // triggerTags gives another answer once targetOther is set or cleared, so the physics world
    // has to be told to ask again. Comparing with hadTargetOther_ sends that notice on a change
    // instead of every frame.
    if (static_cast<bool>(targetOther) != hadTargetOther_) {
        hadTargetOther_ = !hadTargetOther_;
        if (auto* world = ms::PhysicsWorld::current()) world->triggerTagsChanged();
    }
    // An empty playerTarget stays empty, so this refresh does not start a fight before detection.
    // With `cutscene` off, a target taken from targetOther is also replaced once the active
    // player's form is in the aimChild table; `cutscene` keeps it fixed.
    if (!playerTarget || cutscene) return;
    ms::GameObject* form = combat::activePlayer();
    if (!form) return;
    if (ms::Transform* aim = aimChild(*form, false)) playerTarget = aim;
}

void EnemyRobotShooter::setBool(const char* name, bool v) {
    if (eRM && eRM->animator) eRM->animator->setBool(name, v);
}

void EnemyRobotShooter::setFloat(const char* name, float v) {
    if (eRM && eRM->animator) eRM->animator->setFloat(name, v);
}

void EnemyRobotShooter::flameOff() {
    if (isflame && bulletParticle) bulletParticle->setActive(false);
}

void EnemyRobotShooter::WalkingWayPoints() {
    // The health component is ticked by this timer, not per frame, and that happens even when the
    // robot has no agent.
    if (eFG) eFG->MyUpdate();
    if (!agent) return;
    if (isTarget) {
        AttackPlayer();
        return;
    }
    // Drops whatever an earlier decision left on. A walker with waypoints gets StartWalk back
    // below; a robot without them ends the call standing.
    setBool("Shoot", false);
    flameOff();
    setBool("StartWalk", false);
    const auto& points = wayPoint.wP;
    if (points.empty() || !isWalker) return;
    agent->acceleration = 8;
    setBool("StartWalk", true);
    agent->speed = 2.5f;
    int n = static_cast<int>(points.size());
    // `random` is a registered field and the list can have any length, so an index outside it
    // restarts at the first point instead of reading past the end.
    if (random < 0 || random >= n) random = 0;
    auto go = [&] {
        if (agent->isOnNavMesh() && points[static_cast<size_t>(random)])
            agent->setDestination(points[static_cast<size_t>(random)]->position());
    };
    // Sent before the distance check, and again after it, so the agent ends with the newly picked
    // point when one was drawn. An empty waypoint entry sends nothing.
    go();
    ms::Transform* current = points[static_cast<size_t>(random)].get();
    // Near its waypoint the robot picks another one; with a single waypoint it stays on it.
    if (current && n > 1 && glm::distance(transform()->position(), current->position()) < 35.0f) {
        int previous = random;
        // Redraws until the index differs from the previous one. This can end only because n > 1
        // was checked above; with a single point it would loop forever.
        do random = ms::engine().random().range(0, n);
        while (random == previous);
    }
    go();
}

// Needs `agent` to be set, which WalkingWayPoints checks before calling. An electrocuted robot
// leaves at once, keeping its current destination and speed.
void EnemyRobotShooter::AttackPlayer() {
    if (eRM && eRM->animator && eRM->animator->getBool("Electricuted")) {
        setBool("Shoot", false);
        return;
    }
    if (!playerTarget) return;
    float d = glm::distance(transform()->position(), playerTarget->position());
    // With targetdistance 30, a target 45 away is chased and one 20 away is shot at. At exactly 30
    // neither branch runs, and the movement and animation stay as they were.
    if (d > targetdistance) {
        if (agent->isOnNavMesh()) {
            agent->setDestination(playerTarget->position());
            agent->isStopped = false;
        }
        setBool("StartWalk", true);
        setBool("Shoot", false);
        flameOff();
        setFloat("Move", 1);
        agent->speed = 3;
        agent->acceleration = 8;
    } else if (d < targetdistance) {
        if (agent->isOnNavMesh()) {
            agent->isStopped = true;
            // The raised value lasts until a chase or patrol decision puts it back to 8.
            agent->acceleration = 100;
        }
        // Without a health component, or with no health left, the robot stops here but neither
        // turns nor starts shooting.
        if (eFG && eFG->enemyHealth > 0) {
            setBool("StartWalk", false);
            setFloat("Move", 0);
            setBool("Shoot", true);
            ms::Vec3 at = playerTarget->position();
            // Levelling the point to the robot's own height makes it turn without tilting. A
            // target straight above or below then coincides with the robot and gives no direction,
            // hence the distance check before lookAt.
            at.y = transform()->position().y;
            if (glm::distance(at, transform()->position()) > 1e-3f) transform()->lookAt(at);
        }
    }
    // Comes last so that the end of the game overrides a Shoot flag set just above.
    if (combat::gameOver()) {
        setBool("Shoot", false);
        flameOff();
    }
}

// A flame robot aims and switches on its one effect, which stays on until flameOff; other robots
// launch a fresh copy of the prototype per call. The flame has reach 0, so it is judged as a bare
// line.
void EnemyRobotShooter::EnemyShoot() {
    if (!bulletParticle) return;
    if (isflame) {
        ms::Transform* flame = bulletParticle->transform();
        ms::Vec3 dir = shotDirection(*flame, 0);
        flame->lookAt(flame->position() + dir);
        bulletParticle->setActive(true);
        if (auto* audio = bulletParticle->getComponent<ms::AudioSource>()) audio->play();
        return;
    }
    if (!bulletSpawnPoint) return;
    ms::GameObject* copy =
        ms::engine().instantiate(*bulletParticle, bulletSpawnPoint->position(), ms::Quat(1, 0, 0, 0));
    if (!copy) return;
    copy->setActive(true);
    float reach = 0;  // how far above and below its line the shot itself touches
    // Takes the largest half-height among the copy's colliders; with none, reach stays 0 and
    // shotDirection tests against the target's own bounds.
    for (ms::Collider* c : copy->getComponents<ms::Collider>()) reach = std::max(reach, c->bounds().extents.y);
    if (auto* body = copy->getComponent<ms::RigidBody>())
        body->setVelocity(shotDirection(*bulletSpawnPoint, reach) * bulletSpeed);
}

void EnemyRobotShooter::DisableFlame() { flameOff(); }

// Knocks the robot over. The body has to stop being kinematic before the impulses, since a
// kinematic body does not respond to forces. Five back and five up add to a push of about 7.1 at
// 45 degrees. The 500 damage then goes through the health component.
void EnemyRobotShooter::DisableThings() {
    if (agent) agent->setEnabled(false);
    if (rgb) {
        rgb->isKinematic = false;
        rgb->addForce(-transform()->forward() * 5.0f, ms::ForceMode::Impulse);
        rgb->addForce(transform()->up() * 5.0f, ms::ForceMode::Impulse);
    }
    if (eFG) eFG->ReduceEnemyHealth(500);
}

void EnemyRobotShooter::triggerTags(ms::TagSet& tags) const {
    if (targetOther) tags.addEvery();
    else tags.add("Player");
}

// The Player tag is tested first, so the player wins even when targetOther is set. For anything
// else the collider merely sets off the attack: the target becomes targetOther, not the object
// that entered. The detection sphere stays on in that case, so the player can still take over
// later.
void EnemyRobotShooter::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    if (go->compareTag("Player")) {
        isTarget = true;
        playerTarget = detectionAim(*go);
        isWalker = true;
        // Detection happens once: the robot's own detection volume goes off.
        if (auto* sphere = getComponent<ms::SphereCollider>()) sphere->setEnabled(false);
    } else if (targetOther) {
        isTarget = true;
        playerTarget = targetOther;
    }
}
