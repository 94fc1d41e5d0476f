#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/kits/CarController.h"
#include "engine/kits/JetFlightController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/enemies/CarDamageAi.h"
#include "game/enemies/DamageManager_Dragon.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/EnemyRobotShooter.h"
#include "game/enemies/MuscleCarHealthFunctionality.h"
#include "game/enemies/TurretFireGrounded.h"
#include "game/level/ArenaManager.h"
#include "game/level/CollectPoint.h"
#include "game/level/DonutCollision.h"
#include "game/level/GameManager.h"
#include "game/level/GiftCollect.h"
#include "game/level/LevelStatistics.h"

namespace ms::app {
namespace {

// Half the distance between the robot's two guns.
constexpr float kGunOffset = 0.75f;

// What counts towards a stage and the robot's guns can bring down: enemy robots, turrets and
// enemy cars (gunners, tanks and the like pay points but close no stage). Null when `g` is none of
// these or is already dying.
bool isStageTarget(const GameObject& g) {
    if (auto* r = g.getComponent<EnemyFireGroundedRobot>()) return !r->dead;
    if (auto* t = g.getComponent<TurretFireGrounded>()) return !t->dead;
    if (auto* c = g.getComponent<CarDamageAi>()) return !c->dead;
    return g.getComponent<MuscleCarHealthFunctionality>() != nullptr;
}

// A dragon on the wing: it closes no stage, but it hunts the player down wherever it is, so it is
// fought when it comes near.
bool livingDragon(const GameObject& g) {
    auto* d = g.getComponent<DamageManager_Dragon>();
    return d && !d->isDead && d->isActiveAndEnabled();
}
constexpr float kDragonReach = 30;

// An enemy robot that has not found the player yet takes no hits: shots at it are wasted, and
// the robots that have found it are the ones shooting back.
bool engagedRobot(const GameObject& g) {
    auto* r = g.getComponent<EnemyFireGroundedRobot>();
    return r && r->eRS && r->eRS->isTarget;
}

// What the player collects by touching it: stage points, rings, and the gift levels' gifts.
bool isCollectible(const GameObject& g) {
    return g.getComponent<CollectPoint>() || g.getComponent<DonutCollision>() || g.getComponent<GiftCollect>();
}

bool hurtable(const GameObject& g) { return !g.getComponent<EnemyFireGroundedRobot>() || engagedRobot(g); }

std::string pathOf(const GameObject& g) {
    std::string p = g.name();
    for (const Transform* t = g.transform()->parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
}

bool under(const GameObject& g, const GameObject* root) { return root && g.transform()->isChildOf(root->transform()); }

}  // namespace

struct Autopilot::Lists {
    HolderList<EnemyFireGroundedRobot, TurretFireGrounded, CarDamageAi, MuscleCarHealthFunctionality, CollectPoint,
               DonutCollision, GiftCollect, DamageManager_Dragon>
        targets;
    HolderList<Button> buttons;
};

Autopilot::Autopilot(Engine& engine) : engine_(engine), lists_(std::make_unique<Lists>()) {}
Autopilot::~Autopilot() = default;

const std::vector<GameObject*>& Autopilot::buttons() { return lists_->buttons.of(engine_); }

bool Autopilot::press(const std::string& operation) {
    Button* chosen = nullptr;
    for (GameObject* g : buttons()) {
        if (!g->activeInHierarchy()) continue;
        if (auto* b = g->getComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable) {
            for (auto& binding : b->onClick)
                if (binding.operation == operation) {
                    chosen = b;
                    break;
                }
        }
        if (chosen) break;
    }
    if (!chosen) return false;
    // A press and release at the middle of the button, as a finger would: whatever lies over it
    // (a power's cover) takes the press instead.
    auto* rect = chosen->getComponent<RectTransform>();
    if (!rect) {
        std::string error;
        return UISystem::of(engine_).click(pathOf(*chosen->gameObject()), error);
    }
    Vec2 c = rect->screenRect(UISystem::of(engine_).screenSize()).center();
    InputSystem& input = InputSystem::of(engine_);
    input.pointerDown(c.x, c.y);
    input.pointerUp(c.x, c.y);
    return true;
}

GameObject* Autopilot::chooseTarget(const Vec3& from) {
    GameManager* gm = GameManager::instance.get();
    GameObject* level = gm ? gm->activeLevel.get() : nullptr;
    // The current stage's object: the first shown one.
    GameObject* stage = nullptr;
    if (gm && gm->LevelMg)
        for (auto& c : gm->LevelMg->Checkpoints)
            if (c && c->activeInHierarchy()) {
                stage = c.get();
                break;
            }

    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* candidate : lists_->targets.of(engine_)) {
        GameObject& g = *candidate;
        if (!g.activeInHierarchy()) continue;
        bool collect = isCollectible(g);
        float d = glm::length(g.transform()->position() - from);
        // A dragon within reach comes before anything else: its fire does not wait.
        if (livingDragon(g)) {
            if (d < kDragonReach && d - 5000.0f < bestScore) {
                bestScore = d - 5000.0f;
                best = &g;
            }
            continue;
        }
        if (!collect && !isStageTarget(g)) continue;
        // What its spawn point brought in stands outside the level: it belongs to the stage that
        // is up (the other stages and levels are switched off). What lies in the level beside
        // the stages waits.
        const bool spawned = level && !under(g, level);
        const bool ofStage = spawned || (stage && under(g, stage));
        // Gifts first (the gift levels are played for them), then things of the current stage.
        float score = d + (ofStage ? 0.0f : 1000.0f) - (engagedRobot(g) ? 25.0f : 0.0f) -
                      (g.getComponent<GiftCollect>() ? 2000.0f : 0.0f);
        if (score < bestScore) {
            bestScore = score;
            best = &g;
        }
    }
    return best;
}

void Autopilot::stop() {
    VirtualInput::setAxis("Horizontal", 0);
    VirtualInput::setAxis("Vertical", 0);
}

void Autopilot::steer(GameObject& player, const Vec3& target, float stopDistance) {
    Vec3 pos = player.transform()->position();
    Vec3 to = target - pos;
    to.y = 0;
    float dist = glm::length(to);
    if (dist < 1e-3f) {
        stop();
        return;
    }
    Vec3 dir = to / dist;
    double now = engine_.time();

    // Walk round what blocks the way: when the robot has barely moved for a second while it
    // wants to, it sidesteps for a moment.
    if (glm::length(pos - lastPos_) > 0.05f) stuckSince_ = -1;
    else if (dist > stopDistance && stuckSince_ < 0) stuckSince_ = now;
    lastPos_ = pos;
    if (stuckSince_ >= 0 && now - stuckSince_ > 1.0) {
        sidestepUntil_ = now + 0.8;
        sidestep_ = -sidestep_;
        stuckSince_ = -1;
    }
    if (now < sidestepUntil_) dir = glm::normalize(dir + Vec3(dir.z, 0, -dir.x) * (1.5f * sidestep_));

    // The stick is read relative to the main camera's heading.
    Vec3 fwd = kForward, right = kRight;
    if (Camera* cam = Camera::main()) {
        fwd = cam->transform()->forward();
        fwd.y = 0;
        if (glm::length(fwd) > 1e-3f) {
            fwd = glm::normalize(fwd);
            right = Vec3(fwd.z, 0, -fwd.x);
        } else {
            fwd = kForward;
        }
    }
    float facing = glm::dot(player.transform()->forward(), dir);
    // Close in while far; near the target only turn to face it.
    float speed = dist > stopDistance ? 1.0f : 0.02f;
    if (facing < 0.5f) speed = std::min(speed, 0.3f);
    VirtualInput::setAxis("Horizontal", glm::dot(dir, right) * speed);
    VirtualInput::setAxis("Vertical", glm::dot(dir, fwd) * speed);
}

void Autopilot::frame() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    // The objective box waits for its start button, whatever the time scale.
    if (engine_.unscaledTime() >= nextStart_) {
        nextStart_ = engine_.unscaledTime() + 0.5;
        if (press("StartingGame") || press("EnemyIntroStart") || press("PlayLevel")) return;
    }
    if (engine_.timeScale() == 0) return;
    if (gm->gameOver) {
        stop();
        return;
    }
    GameObject* player = gm->activePlayer.get();
    if (!player || !player->activeInHierarchy()) {
        stop();
        return;
    }
    if (ArenaManager::instance) {
        arenaFrame(*player);
        return;
    }
    double now = engine_.time();

    // A potion when health runs low.
    if (gm->playerHealth < 40 && now >= nextPotion_) {
        nextPotion_ = now + 2;
        press("UseHealth");
    }

    if (player->getComponent<CarController>()) {
        driveCar(*player);
        return;
    }
    if (player->getComponent<JetFlightController>()) {
        flyJet(*player);
        return;
    }

    Vec3 pos = player->transform()->position();
    GameObject* target = chooseTarget(pos);
    if (!target) {
        stop();
        return;
    }
    bool collect = isCollectible(*target);
    Vec3 tp = target->transform()->position();
    float dist = glm::length(Vec3(tp.x - pos.x, 0, tp.z - pos.z));
    if (collect) {
        steer(*player, tp, 0.0f);
        return;
    }
    // The guns sit either side of the robot: aim so that the right gun's line goes through the
    // target, or a thin target slips between the two shots.
    Vec3 flat = Vec3(tp.x - pos.x, 0, tp.z - pos.z);
    if (dist > 1e-3f) {
        Vec3 side(flat.z / dist, 0, -flat.x / dist);  // to the right of the line of sight
        tp -= side * kGunOffset;
    }
    // A target that has not fallen after a while of shooting is probably behind something: walk
    // a quarter of the way round it, then try again.
    if (target != lastTarget_) {
        lastTarget_ = target;
        targetSince_ = now;
    }
    if (now - targetSince_ > 8 && now >= repositionUntil_) {
        repositionUntil_ = now + 3;
        targetSince_ = now + 3;
        Vec3 away = pos - tp;
        away.y = 0;
        circle_ = -circle_;
        repositionTo_ = tp + Vec3(away.z, 0, -away.x) * circle_;
    }
    if (now < repositionUntil_) {
        steer(*player, repositionTo_, 0.5f);
        return;
    }
    steer(*player, tp, 7.0f);

    Vec3 dir = tp - pos;
    dir.y = 0;
    float aimDist = glm::length(dir);
    float facing = aimDist > 1e-3f ? glm::dot(player->transform()->forward(), dir / aimDist) : 1;
    if (dist < 40 && facing > 0.97f && now >= nextFire_ && hurtable(*target)) {
        nextFire_ = now + 0.25;
        press("FireBullet");
    }
    // The powers that are open, one at a time, when an enemy is near and in front.
    if (dist < 15 && facing > 0.9f && now >= nextPower_) {
        // One power in turn; a covered one takes no press (its cover lies over the button).
        static const char* const kPowers[] = {"StompAnim", "KickAnim", "LaserAnim", "FireballAnim"};
        press(kPowers[powerTurn_++ % 4]);
        nextPower_ = now + 3;
    }
}

namespace {
// Signed angle in degrees from `from` to `to` about the vertical, both flattened; positive turns right.
float bearing(const Vec3& from, const Vec3& to) {
    Vec3 a(from.x, 0, from.z), b(to.x, 0, to.z);
    if (glm::length(a) < 1e-4f || glm::length(b) < 1e-4f) return 0;
    a = glm::normalize(a);
    b = glm::normalize(b);
    return glm::degrees(std::atan2(a.z * b.x - a.x * b.z, glm::dot(a, b)));
}
}  // namespace

void Autopilot::driveCar(GameObject& car) {
    double now = engine_.time();
    Vec3 pos = car.transform()->position();
    GameObject* target = chooseTarget(pos);
    if (!target) {
        stop();
        return;
    }
    Vec3 to = target->transform()->position() - pos;
    float dist = glm::length(Vec3(to.x, 0, to.z));
    float angle = bearing(car.transform()->forward(), to);
    float speed = car.getComponent<CarController>()->speed();
    bool collect = isCollectible(*target);

    // Too close to turn onto it (a car turns only while it rolls): back off, wheels the other way.
    if (!collect && now >= backUpUntil_ && (dist < 8 || (dist < 18 && std::abs(angle) > 25))) {
        backUpUntil_ = now + 2.0;
        backUpSteer_ = angle > 0 ? -1.0f : 1.0f;
    }
    // Nosed into a wall or a barrier, it cannot turn away: when it has stood for a second with
    // the gas down, it backs off the same way.
    if (std::abs(speed) > 1.0f || now < backUpUntil_) stuckSince_ = -1;
    else if (stuckSince_ < 0) stuckSince_ = now;
    else if (now - stuckSince_ > 1.0) {
        backUpUntil_ = now + 1.5;
        backUpSteer_ = angle > 0 ? -1.0f : 1.0f;
        stuckSince_ = -1;
    }
    if (now < backUpUntil_) {
        VirtualInput::setAxis("Vertical", -1);
        VirtualInput::setAxis("Horizontal", backUpSteer_);
        return;
    }
    VirtualInput::setAxis("Horizontal", std::clamp(angle / 10.0f, -1.0f, 1.0f));
    // A speed for the distance left: flat out far away, rolling slowly (to keep turning) at a
    // firing distance from what it must destroy.
    float wanted = collect ? 25.0f : std::clamp((dist - 22.0f) * 0.6f, 3.0f, 25.0f);
    if (std::abs(angle) > 45) wanted = std::min(wanted, 8.0f);
    VirtualInput::setAxis("Vertical", std::clamp((wanted - speed) / 3.0f, -1.0f, 1.0f));
    if (!collect && dist < 60 && std::abs(angle) < 3 && now >= nextFire_) {
        nextFire_ = now + 0.3;
        press("FireBullet");
    }
}

void Autopilot::flyJet(GameObject& jet) {
    Vec3 pos = jet.transform()->position();
    GameObject* target = chooseTarget(pos);
    if (!target) {
        VirtualInput::setAxis("Horizontal", 0.5f);  // circle while there is nothing to reach
        VirtualInput::setAxis("Vertical", 0);
        VirtualInput::setAxis("Throttle", -1);
        return;
    }
    Vec3 to = target->transform()->position() - pos;
    float flat = glm::length(Vec3(to.x, 0, to.z));
    Vec3 fwd = jet.transform()->forward();
    float angle = bearing(fwd, to);
    VirtualInput::setAxis("Horizontal", std::clamp(angle / 30.0f, -1.0f, 1.0f));
    // Climb or dive onto the target's height: stick up climbs.
    float wantPitch = glm::degrees(std::atan2(to.y, std::max(flat, 1.0f)));
    float pitch = glm::degrees(std::asin(std::clamp(fwd.y, -1.0f, 1.0f)));
    VirtualInput::setAxis("Vertical", std::clamp((wantPitch - pitch) / 15.0f, -1.0f, 1.0f));
    // Slow near it, so that the pass through it lasts.
    VirtualInput::setAxis("Throttle", flat < 80 ? -1.0f : 0.0f);
}

}  // namespace ms::app
