/*
 * Runs a gunner's aiming, firing, walking and death. Each frame update fetches the player's
 * current form, tests its distance, turns the body and fires when the timer allows. StopAnimation
 * and StartAnimation hand triggerAnime back and forth, so the shooting pose starts once per entry
 * into range. Damage arrives separately through ReduceEnemyHealth, which sets dead and so stops
 * update from turning or shooting.
 */
#include "game/enemies/EnemyFireGrounded.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/SpawnLocation.h"
#include "game/level/Combat.h"

MS_REFLECT(EnemyFireGrounded, ms::Behaviour) {
    t.field("bullet", &EnemyFireGrounded::bullet);
    t.field("bulletSpawnLocation", &EnemyFireGrounded::bulletSpawnLocation);
    t.field("fireRate", &EnemyFireGrounded::fireRate);
    t.field("maxRange", &EnemyFireGrounded::maxRange);
    t.field("target", &EnemyFireGrounded::target);
    t.field("playerPos", &EnemyFireGrounded::playerPos);
    t.field("mainCanvas", &EnemyFireGrounded::mainCanvas);
    t.field("anime", &EnemyFireGrounded::anime);
    t.field("lockToY", &EnemyFireGrounded::lockToY);
    t.field("isInRange", &EnemyFireGrounded::isInRange);
    t.field("startFire", &EnemyFireGrounded::startFire);
    t.field("triggerAnime", &EnemyFireGrounded::triggerAnime);
    t.field("nextFireTime", &EnemyFireGrounded::nextFireTime);
    t.field("dead", &EnemyFireGrounded::dead);
    t.field("enemyHealth", &EnemyFireGrounded::enemyHealth);
    t.field("healthSlider", &EnemyFireGrounded::healthSlider);
    t.field("destroyPoints", &EnemyFireGrounded::destroyPoints);
    t.field("rb", &EnemyFireGrounded::rb);
    t.op("ReduceEnemyHealth", &EnemyFireGrounded::ReduceEnemyHealth);
    t.op("Explode", &EnemyFireGrounded::Explode);
    t.op("StartAnimation", &EnemyFireGrounded::StartAnimation);
    t.op("StopAnimation", &EnemyFireGrounded::StopAnimation);
    t.op("StopMovement", &EnemyFireGrounded::StopMovement);
}

void EnemyFireGrounded::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    anime = getComponent<ms::Animator>();
    audio_ = getComponent<ms::AudioSource>();
    agent_ = getComponent<ms::NavAgent>();
    rb = getComponent<ms::RigidBody>();
    invoke(&EnemyFireGrounded::StopMovement, 7.0f);
}

void EnemyFireGrounded::update() {
    // The target here is still the one from the previous frame, and may be null until a player has
    // been found.
    if (mainCanvas && target) mainCanvas->transform()->lookAt(*target);

    ms::GameObject* player = combat::activePlayer();
    if (!player) return;
    target = player->transform();
    // An offset from the gunner to the player, not a position.
    playerPos = target->position() - transform()->position();

    // Comparing squares saves a square root: with maxRange 1600, a player 30 units away gives 900
    // and is in range, one 50 units away gives 2500 and is not.
    if (glm::dot(playerPos, playerPos) < maxRange) {
        if (anime) anime->setBool("Fire", true);
        isInRange = true;
    } else {
        if (anime) anime->setBool("Fire", false);
        isInRange = false;
        // Re-arms triggerAnime, so the next frame in range calls StartAnimation again.
        StopAnimation();
        return;
    }
    // The body stays for 2 seconds after death; in that time it still tracks range but neither
    // turns nor fires.
    if (dead) return;

    transform()->lookAt(*target);
    // Keeps only the yaw, so a player above or below does not tilt the gunner; the muzzles are
    // pitched on their own further down.
    if (lockToY) transform()->setEulerAngles(ms::Vec3(0, transform()->eulerAngles().y, 0));

    if (!(combat::gameOver() && combat::isTransforming()) && ms::time() > nextFireTime) {
        // The next volley is counted from this one, so lost time is not made up: firing at 10.2
        // with fireRate 0.5 sets 10.7.
        nextFireTime = ms::time();
        const ms::Vec3 aim = combat::aimPoint(*player);
        for (auto& muzzle : bulletSpawnLocation) {
            if (!muzzle) continue;
            muzzle->lookAt(aim);
            combat::spawn(bullet, muzzle->position(), muzzle->rotation());
        }
        nextFireTime += fireRate;
    }
    if (triggerAnime) {
        triggerAnime = false;
        StartAnimation();
    }
}

void EnemyFireGrounded::StartAnimation() {
    startFire = true;
    if (anime) anime->setBool("Shoot", true);
}

void EnemyFireGrounded::StopAnimation() {
    startFire = false;
    triggerAnime = true;
}

void EnemyFireGrounded::StopMovement() {
    if (anime) anime->setBool("Shoot", false);
}

void EnemyFireGrounded::onAnimatorMove() {
    // The gunner walks by the animator's speed, not by the clip's own motion.
    if (!anime) return;
    // Scaling by the frame time keeps the walk independent of frame rate: a WalkSpeed of 3 over
    // 0.02 seconds moves 0.06 units.
    transform()->translate(transform()->forward() * (anime->getFloat("WalkSpeed") * ms::deltaTime()), ms::Space::World);
}

// Hands the body parts to physics: clearing isKinematic lets forces move them, and the enabled
// boxes let them collide.
void EnemyFireGrounded::Explode() {
    for (auto* body : gameObject()->getComponentsInChildren<ms::RigidBody>(true)) body->isKinematic = false;
    for (auto* box : gameObject()->getComponentsInChildren<ms::BoxCollider>(true)) box->setEnabled(true);
}

void EnemyFireGrounded::ReduceEnemyHealth(float damage) {
    enemyHealth -= damage;
    if (healthSlider) healthSlider->setValue(enemyHealth);
    // The dead flag lets the reward and the death run once, though hits can still land in the 2
    // seconds before removal.
    if (enemyHealth > 0 || dead) return;

    combat::reward(destroyPoints, spawnIndexOf(*gameObject()));
    if (ms::Transform* first = transform()->child(0); first && first->gameObject()->compareTag("SparkEffect")) {
        first->gameObject()->setActive(true);
        Explode();
        // A running animator would keep posing the parts that Explode has just given to physics.
        if (anime) anime->setEnabled(false);
    }
    dead = true;
    if (anime) anime->setTrigger("Dead");

    if (mainCanvas) mainCanvas->setActive(false);
    // Detached so that removing or hiding the former parent does not cut the 2 seconds short.
    transform()->setParent(nullptr);
    if (rb) ms::destroy(rb.get());
    ms::destroy(gameObject(), 2.0f);
    combat::removeMinimapMarker(*gameObject());
}
