/*
 * Turns a tank toward the player every frame, launches rockets on a timer while the player is
 * near, and carries out its death. update picks the target, measures the distance and fires;
 * ReduceEnemyHealth shares `dead` with it, which holds back further rockets. onEnable prepares the
 * material set that applyBurntLook paints on at death, so it has to run before the lethal hit.
 */
#include "game/enemies/EnemyTank.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/SpawnLocation.h"
#include "game/level/Combat.h"

MS_REFLECT(EnemyTank, ms::Behaviour) {
    t.field("tankHealth", &EnemyTank::tankHealth);
    t.field("healthSlider", &EnemyTank::healthSlider);
    t.field("blast", &EnemyTank::blast);
    t.field("destroyedMesh", &EnemyTank::destroyedMesh);
    t.field("destroyPoints", &EnemyTank::destroyPoints);
    t.field("damageMat", &EnemyTank::damageMat);
    t.field("tankMaterials", &EnemyTank::tankMaterials);
    t.field("dead", &EnemyTank::dead);
    t.field("rocket", &EnemyTank::rocket);
    t.field("WeaponsPivot", &EnemyTank::WeaponsPivot);
    t.field("maxRange", &EnemyTank::maxRange);
    t.field("fireRate", &EnemyTank::fireRate);
    t.field("target", &EnemyTank::target);
    t.field("playerPos", &EnemyTank::playerPos);
    t.field("isInRange", &EnemyTank::isInRange);
    t.field("nextFireTime", &EnemyTank::nextFireTime);
    t.op("ReduceEnemyHealth", &EnemyTank::ReduceEnemyHealth);
}

void EnemyTank::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    if (ms::Transform* c0 = transform()->child(0))
        if (auto* r = c0->gameObject()->getComponent<ms::MeshRenderer>()) {
            // tankMaterials is a separate list, so swapping its first entry for the damage
            // material leaves the renderer's look unchanged until applyBurntLook assigns it.
            tankMaterials = r->materials;
            if (!tankMaterials.empty() && !damageMat.empty()) tankMaterials[0] = damageMat[0];
        }
}

void EnemyTank::update() {
    ms::GameObject* player = combat::activePlayer();
    if (!player || !player->activeInHierarchy()) return;
    target = player->transform();
    transform()->lookAt(*target);
    playerPos = target->position() - transform()->position();
    // Both sides are squared distances, which avoids a square root: a maxRange of 900 reaches 30
    // units.
    isInRange = glm::dot(playerPos, playerPos) < maxRange;
    if (!isInRange) return;
    if (ms::time() > nextFireTime) {
        if (!dead && !WeaponsPivot.empty() && WeaponsPivot[0]) {
            ms::Transform* pivot = WeaponsPivot[0]->transform();
            combat::spawn(rocket, pivot->position(), pivot->rotation());
        }
        // fireRate is a delay in seconds, not a frequency: 2 means one rocket every two seconds.
        nextFireTime = ms::time() + fireRate;
    }
}

void EnemyTank::applyBurntLook() {
    auto paint = [this](ms::Transform* t) {
        if (!t) return;
        if (auto* r = t->gameObject()->getComponent<ms::MeshRenderer>()) r->materials = tankMaterials;
    };
    ms::Transform* root = transform();
    paint(root->child(0));
    if (ms::Transform* c1 = root->child(1)) {
        paint(c1->child(0));
        paint(c1->child(1));
    }
    // Relies on the model's fixed layout: children 2 to 5 with up to seven parts apiece. Missing
    // parts are skipped by the null check in `paint`.
    for (int i = 2; i <= 5; ++i)
        if (ms::Transform* ci = root->child(i))
            for (int j = 0; j <= 6; ++j) paint(ci->child(j));
}

void EnemyTank::ReduceEnemyHealth(float damage) {
    tankHealth -= damage;
    if (healthSlider) healthSlider->setValue(tankHealth);
    if (tankHealth > 0) return;
    // A second lethal hit in the same frame must not pay or count the kill again.
    if (dead) {
        tankHealth = 0;
        return;
    }
    // The spawn index is read from this object, so the reward has to come before the object is
    // destroyed.
    combat::reward(destroyPoints, spawnIndexOf(*gameObject()));
    combat::spawn(blast, transform()->position(), transform()->rotation(), 2.0f);
    dead = true;
    tankHealth = 0;
    applyBurntLook();
    combat::removeMinimapMarker(*gameObject());
    combat::spawn(destroyedMesh, transform()->position(), transform()->rotation());
    combat::lowerEnemyCount();
    // Kept last because the steps above still use this object's transform and identity.
    ms::destroy(gameObject());
}
