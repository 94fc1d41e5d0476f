/*
 * Carries out the calls that fights make on the level's managers, and keeps the registry through
 * which attacks find a health to lower. The calls look up a manager's static instance at the time
 * of the call and do nothing, or give a neutral answer, when it is missing. The registry holds one
 * list of carriers per health kind: addHealth fills it, and healthOf and both hurt overloads walk
 * it. A kind with an empty list behaves as if no object had that health.
 */
#include "game/level/Combat.h"

#include <vector>

#include "engine/kits/Minimap.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/level/GameManager.h"
#include "game/level/LevelStatistics.h"
#include "game/level/LevelTriggers.h"
#include "game/level/ShakeObject.h"
#include "game/level/UIManager.h"
#include "game/progress/playerPreferenceManagerScript.h"

namespace combat {

ms::GameObject* activePlayer() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->activePlayer.get() : nullptr;
}

bool solidBounds(const ms::GameObject& go, ms::Bounds& out) {
    bool any = false;
    ms::Vec3 lo(0), hi(0);
    for (ms::Collider* c : go.getComponents<ms::Collider>()) {
        if (!c->enabled() || c->isTrigger) continue;
        ms::Bounds b = c->bounds();
        // The first solid collider sets the corners instead of being merged, or the zero start
        // would stretch the box to the world origin. Colliders spanning y 0 to 2 and 1 to 3 give
        // lo 0 and hi 3, so center 1.5 and half size 1.5.
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    if (any) out = ms::Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    return any;
}

ms::Vec3 aimPoint(const ms::GameObject& form) {
    if (ms::Transform* aim = form.transform()->find("AimPoint")) return aim->position();
    ms::Bounds body;
    return solidBounds(form, body) ? body.center : form.transform()->position();
}

bool gameOver() {
    GameManager* gm = GameManager::instance.get();
    return gm && gm->gameOver;
}

bool isTransforming() {
    GameManager* gm = GameManager::instance.get();
    return gm && gm->isTransforming;
}

// On false, out keeps whatever the caller had in it, so the result must be checked before out is
// used.
bool playerHealth(float& out) {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return false;
    out = gm->playerHealth;
    return true;
}

void hurtPlayer(float damage) {
    if (GameManager* gm = GameManager::instance.get()) gm->ReducePlayerHealth(damage);
}

// The game manager's own counter goes up first, then the level's statistics are told; a level
// without statistics still gets the first step.
void countKill() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    gm->EnemyIterator();
    if (gm->LevelMg) gm->LevelMg->UpdateKillCount();
}

void showKillMarker(int index) {
    GameManager* gm = GameManager::instance.get();
    if (!gm || index < 0 || index >= static_cast<int>(gm->robotsekeleton.size())) return;
    if (ms::GameObject* marker = gm->robotsekeleton[static_cast<size_t>(index)].get()) marker->setActive(true);
}

void lowerEnemyCount() {
    if (GameManager* gm = GameManager::instance.get()) gm->num -= 1;
}

void payCoins(int n) {
    if (auto* prefs = playerPreferenceManagerScript::instance.get()) prefs->SetTotalGolds(n);
}

void voiceCue() {
    if (auto* triggers = LevelTriggers::Instance.get()) triggers->playsound();
}

void reward(int points, int spawnIndex) {
    if (auto* ui = UIManager::instance.get()) ui->AddToReward(points, spawnIndex);
}

void reward(int points) {
    if (auto* ui = UIManager::instance.get()) ui->AddToReward(points);
}

bool levelComplete() {
    UIManager* ui = UIManager::instance.get();
    return ui && ui->iscomplete;
}

void shakeCamera(float power, float duration) {
    ms::Camera* cam = ms::Camera::main();
    if (!cam) return;
    if (auto* shake = cam->getComponent<ShakeObject>()) shake->ShakeCamera(power, duration);
}

void removeMinimapMarker(ms::GameObject& go) { ms::Minimap::removeMarker(go); }

ms::GameObject* spawn(const TemplateRef& tmpl, const ms::Vec3& pos, const ms::Quat& rot, float lifetime) {
    if (!tmpl) return nullptr;
    ms::GameObject* copy = ms::engine().instantiate(*tmpl, pos, rot);
    // With a lifetime of 0 no removal is scheduled, and the copy stays until something else
    // destroys it.
    if (copy && lifetime > 0) ms::destroy(copy, lifetime);
    return copy;
}

namespace {

struct Carrier {
    FindHealth find;
    TakeHit hit;
};

// The lists are built on the first call, so registration may run during static initialisation,
// before main. Health::Count sizes the array and is not itself a valid kind.
std::vector<Carrier>& carriers(Health kind) {
    static std::vector<Carrier> all[static_cast<size_t>(Health::Count)];
    return all[static_cast<size_t>(kind)];
}

}  // namespace

void addHealth(Health kind, FindHealth find, TakeHit hit) {
    auto& list = carriers(kind);
    // Duplicates are told by the find function alone: a second call with the same find and another
    // hit keeps the first hit.
    for (const Carrier& c : list)
        if (c.find == find) return;
    list.push_back({find, hit});
}

ms::Behaviour* healthOf(ms::GameObject& go, Health kind, bool above) {
    for (const Carrier& c : carriers(kind))
        if (ms::Behaviour* h = c.find(go, above)) return h;
    return nullptr;
}

// The first carrier whose find succeeds takes the whole damage and ends the search, so one call
// never lowers two healths.
bool hurt(ms::GameObject& go, Health kind, float damage, bool above) {
    for (const Carrier& c : carriers(kind))
        if (ms::Behaviour* h = c.find(go, above)) {
            c.hit(*h, damage);
            return true;
        }
    return false;
}

// The reference holds no record of its carrier, so the find functions are run again on the
// component's own object until one returns this very component; its hit is then the matching one.
void hurt(const ms::Ref<ms::Behaviour>& health, Health kind, float damage) {
    ms::Behaviour* h = health.get();
    if (!h) return;
    for (const Carrier& c : carriers(kind))
        if (c.find(*h->gameObject(), false) == h) {
            c.hit(*h, damage);
            return;
        }
}

Answers& answers() {
    static Answers a;
    return a;
}

}  // namespace combat
