// The autopilot's fight in the arena ("GameScene"), for each of its three fighters.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/Autopilot.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/EnemyRobotShooter.h"
#include "game/enemies/ZombieAI.h"
#include "game/level/ArenaManager.h"
#include "game/player/CrocShootingControls.h"
#include "game/player/FlyerFighter.h"
#include "game/player/FlyingController.h"
#include "game/player/PantherController.h"

namespace ms::app {
namespace {

// Half the distance between each fighter's two guns.
constexpr float kPantherGun = 0.55f, kCrocGun = 0.7f, kFlyerGun = 0.45f;
// Inside the walls, with room to turn.
constexpr float kFieldEdge = 36;

struct Foe {
    GameObject* go = nullptr;
    Vec3 to{0};  // flat, from the fighter
    float dist = 0;
    bool robot = false;  // falls to strikes and missiles, but only once it has found the player
    bool hurtable = true;
    float radius = 0.45f;
    float watch = 0;  // a sleeping robot's watch volume, which stops missiles
};

std::vector<Foe> foesAround(Engine& engine, const Vec3& pos) {
    std::vector<Foe> foes;
    engine.forEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy() || !ArenaManager::isEnemy(g)) return true;
        Foe f;
        f.go = &g;
        f.to = g.transform()->position() - pos;
        f.to.y = 0;
        f.dist = glm::length(f.to);
        if (auto* z = g.getComponent<ZombieAI>(); z && z->dead) return true;  // falling, gone in a moment
        if (auto* body = g.getComponent<CapsuleCollider>()) f.radius = body->radius;
        if (auto* r = g.getComponent<EnemyFireGroundedRobot>()) {
            if (r->dead) return true;
            f.robot = true;
            f.hurtable = r->eRS && r->eRS->isTarget;
            if (auto* sphere = g.getComponent<SphereCollider>(); sphere && sphere->enabled() && sphere->isTrigger)
                f.watch = sphere->bounds().extents.x;
        }
        foes.push_back(f);
        return true;
    });
    return foes;
}

// What to go for: the nearest enemy the fighter can hurt; a robot that has not found the player
// yet only when nothing else is left (walking up to it makes it notice).
// A robot that has not noticed the player stops missiles in its wide watch volume, so with
// `wakeRobots` those near enough are woken first.
const Foe* chooseFoe(const std::vector<Foe>& foes, bool wakeRobots = false, bool slowTurner = false) {
    const Foe* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    // A woken robot comes after the fighter and shoots: it is fought before the next is woken,
    // unless that one's watch volume stands between them.
    const Foe* awake = nullptr;
    for (const Foe& f : foes)
        if (f.robot && f.hurtable && (!awake || f.dist < awake->dist)) awake = &f;
    auto inTheWay = [&](const Foe& f) {
        if (!awake) return true;
        const Vec3 b = awake->to;
        const float t = std::clamp(glm::dot(f.to, b) / std::max(glm::dot(b, b), 1e-4f), 0.0f, 1.0f);
        return glm::length(f.to - b * t) < f.watch + 1.0f;
    };
    for (const Foe& f : foes) {
        const bool wake = wakeRobots && f.robot && !f.hurtable && f.dist < 40 && inTheWay(f);
        const bool close = f.hurtable && f.dist < 10 && (!wakeRobots || !f.robot);
        // A beast runs fast and bites hard: a slow turner turns to it while it is still coming.
        const bool beast = slowTurner && f.radius > 0.5f && f.dist < 15;
        float score = f.dist + (f.hurtable ? 0.0f : 1000.0f) - (wake ? 2000.0f : 0.0f) - (close ? 3000.0f : 0.0f) -
                      (beast ? 4000.0f : 0.0f);
        if (score < bestScore) {
            bestScore = score;
            best = &f;
        }
    }
    return best;
}

// The nearest enemy (robots only when `robots`), and how many are within `within`.
float nearestDistance(const std::vector<Foe>& foes, float within, int* count = nullptr, bool robots = true) {
    float d = std::numeric_limits<float>::max();
    int n = 0;
    for (const Foe& f : foes) {
        if (!robots && f.robot) continue;
        d = std::min(d, f.dist);
        if (f.dist < within) ++n;
    }
    if (count) *count = n;
    return d;
}

Vec3 flatForward(const GameObject& g) {
    Vec3 f = g.transform()->forward();
    f.y = 0;
    return glm::length(f) > 1e-3f ? glm::normalize(f) : kForward;
}

// Signed angle in degrees from the facing `fwd` to `to`, positive to the right.
float angleTo(const Vec3& fwd, const Vec3& to) {
    return -glm::degrees(std::atan2(fwd.x * to.z - fwd.z * to.x, glm::dot(fwd, to)));
}

// Shots leave from a gun on either side: the target is in the line of fire when one of the two
// lines passes through it.
bool onGunLine(const Vec3& fwd, const Vec3& to, float gun, float within, float range) {
    const float lateral = glm::dot(to, Vec3(fwd.z, 0, -fwd.x)), depth = glm::dot(to, fwd);
    return depth > 0.8f && glm::length(to) < range &&
           std::min(std::abs(lateral - gun), std::abs(lateral + gun)) < within;
}

// Where to aim so that the right-hand gun's line goes through the target.
Vec3 rightGunAim(const Vec3& to, float gun) {
    float d = glm::length(to);
    return d > 1e-3f ? to - Vec3(to.z / d, 0, -to.x / d) * gun : to;
}

// Whether a shot from either gun (`gun` metres to each side) would be stopped before it got as
// far as the foe: by something that does not move (a rock, a crate, a wall) or by a sleeping
// robot's watch volume.
bool shotsBlocked(const GameObject& fighter, const GameObject& foe, float gun) {
    PhysicsWorld* world = PhysicsWorld::current();
    if (!world) return false;
    Vec3 to = foe.transform()->position() - fighter.transform()->position();
    to.y = 0;
    const float len = glm::length(to) + 1.0f;
    // Shots fly where it faces.
    const Vec3 dir = flatForward(fighter), side(dir.z, 0, -dir.x);
    // What a ray from `from` along `d` meets before the foe: true when that stops a shot.
    auto stopped = [&](const Vec3& from, const Vec3& d, float reach) {
        for (const RaycastHit& h : world->raycastAll(from, d, reach, kAllLayers, true)) {
            GameObject* g = h.gameObject();
            if (!g || g == &foe || g->transform()->isChildOf(foe.transform())) return false;
            if (g == &fighter || g->transform()->isChildOf(fighter.transform())) continue;
            if (!h.collider->isTrigger) {
                if (!h.rigidbody()) return true;
                continue;
            }
            if (g->getComponent<EnemyFireGroundedRobot>()) return true;
        }
        return false;
    };
    const Vec3 centre = fighter.transform()->position() + Vec3(0, 1, 0);
    for (float s : {-gun, gun}) {
        // Out from its middle to the gun (a rock it leans on may cover the muzzle), then ahead.
        const Vec3 muzzle = centre + side * s + dir * 1.0f, out = muzzle - centre;
        if (stopped(centre, glm::normalize(out), glm::length(out)) || stopped(muzzle, dir, len)) return true;
    }
    return false;
}

bool inField(const Vec3& p) { return std::abs(p.x) < kFieldEdge && std::abs(p.z) < kFieldEdge; }

// The stick for a wish in world space, read against the main camera's heading as the character
// kit and the flyer read it.
void wishStick(const Vec3& wish) {
    Vec3 fwd = kForward;
    if (Camera* cam = Camera::main()) {
        Vec3 c = cam->transform()->forward();
        c.y = 0;
        if (glm::length(c) > 1e-3f) fwd = glm::normalize(c);
    }
    const Vec3 right(fwd.z, 0, -fwd.x);
    VirtualInput::setAxis("Horizontal", glm::dot(wish, right));
    VirtualInput::setAxis("Vertical", glm::dot(wish, fwd));
}

bool buttonReady(const Ref<GameObject>& button) {
    if (!button || !button->activeInHierarchy()) return false;
    auto* b = button->getComponent<Button>();
    return b && b->interactable;
}

}  // namespace

// What one frame of the arena sees: the fighter, the foes around it and the one it fights.
struct Autopilot::ArenaView {
    GameObject& fighter;
    double now;
    Vec3 pos;
    const std::vector<Foe>& foes;
    const Foe& target;
    Vec3 fwd;
    float dist;
    int crowd = 0;
    float nearest = 0;
    CrocShootingControls* croc = nullptr;
    FlyerFighter* flyer = nullptr;
    FlyingController* flight = nullptr;
    bool moved = false;   // it moved since the last frame
    bool hidden = false;  // its shots cannot reach the target
};

void Autopilot::arenaFrame(GameObject& fighter) {
    ArenaManager* arena = ArenaManager::instance.get();
    if (arena->over) {
        stop();
        VirtualInput::release("FireBullets");
        VirtualInput::release("FireMissile");
        return;
    }
    const Vec3 pos = fighter.transform()->position();
    const std::vector<Foe> foes = foesAround(engine_, pos);
    const Foe* target = chooseFoe(foes, !fighter.getComponent<PantherController>(),
                                  fighter.getComponent<CrocShootingControls>() != nullptr);
    if (!target) {
        stop();
        VirtualInput::release("FireBullets");
        VirtualInput::release("FireMissile");
        return;
    }
    ArenaView v{fighter, engine_.time(), pos, foes, *target, flatForward(fighter), target->dist};
    v.nearest = nearestDistance(foes, 3.0f, &v.crowd);
    v.croc = fighter.getComponent<CrocShootingControls>();
    v.flyer = fighter.getComponent<FlyerFighter>();
    v.flight = v.flyer ? v.flyer->flight.get() : nullptr;
    v.moved = arenaProgress(v);
    v.hidden = arenaTargetHidden(v);
    if (arenaDetour(v)) return;
    if (v.croc) crocMoves(v);
    else if (v.flyer) flyerMoves(v);
    else pantherMoves(v);
}

bool Autopilot::arenaProgress(const ArenaView& v) {
    // Walk round what blocks the way (a rock, a crate): when it has not moved for a while though
    // it wanted to, it heads off to one side for a moment, the other side next time.
    const bool moved = glm::length(Vec3(v.pos.x - arena_.lastPos.x, 0, v.pos.z - arena_.lastPos.z)) > 0.02f;
    arena_.lastPos = v.pos;
    if (moved || !arena_.wantedToMove) arena_.blockedSince = -1;
    else if (arena_.blockedSince < 0) arena_.blockedSince = v.now;
    if (arena_.blockedSince >= 0 && v.now - arena_.blockedSince > 0.8 && v.now >= arena_.detourUntil) {
        arena_.detourSide = -arena_.detourSide;
        const Vec3 side(v.fwd.z * arena_.detourSide, 0, -v.fwd.x * arena_.detourSide);
        arena_.detourTo = v.pos + side * 6.0f - v.fwd * 1.0f;
        arena_.detourUntil = v.now + (v.croc ? 4.0 : 2.0);
        arena_.blockedSince = -1;
    }
    return moved;
}

bool Autopilot::arenaTargetHidden(const ArenaView& v) {
    // A rock between it and a woken robot stops its shots: it walks on, and so round the rock.
    // So does a woken robot it has not hurt for a few seconds, whatever is in the way.
    bool hidden =
        v.target.robot && v.target.hurtable && shotsBlocked(v.fighter, *v.target.go, v.croc ? kCrocGun : kFlyerGun);
    if (auto* r = v.target.robot && v.target.hurtable ? v.target.go->getComponent<EnemyFireGroundedRobot>() : nullptr) {
        if (v.target.go != arena_.foe || r->enemyHealth < arena_.foeHealth) {
            arena_.foe = v.target.go;
            arena_.foeHealth = r->enemyHealth;
            arena_.foeSince = v.now;
        }
        if (v.now - arena_.foeSince > 4) hidden = true;
    }
    return hidden;
}

bool Autopilot::arenaDetour(const ArenaView& v) {
    arena_.wantedToMove = false;
    if (!(v.flight && v.flight->fly) && v.now < arena_.detourUntil) {
        Vec3 to = arena_.detourTo - v.pos;
        to.y = 0;
        if (glm::length(to) > 0.7f) {
            VirtualInput::release("FireBullets");
            VirtualInput::release("FireMissile");
            const float angle = angleTo(v.fwd, to);
            arena_.wantedToMove = std::abs(angle) < 30;
            if (v.flyer) {
                wishStick(glm::normalize(to));
                arena_.wantedToMove = true;
            } else {
                VirtualInput::setAxis("Horizontal", std::clamp(angle / (v.croc ? 6.0f : 25.0f), -1.0f, 1.0f));
                VirtualInput::setAxis("Vertical", arena_.wantedToMove ? 1.0f : 0.0f);
            }
            return true;
        }
        arena_.detourUntil = 0;
    }
    return false;
}

void Autopilot::crocMoves(const ArenaView& v) {
    // It turns slowly (30 degrees a second) but walks fast both ways: it keeps its guns on
    // the target and backs away from whatever comes near.
    const float angle = angleTo(v.fwd, rightGunAim(v.target.to, kCrocGun));
    VirtualInput::setAxis("Horizontal", std::clamp(angle / 6.0f, -1.0f, 1.0f));
    if (v.moved) arena_.stuckSince = -1;
    float ahead = 0;
    // Robots keep their distance and shoot; what bites is backed away from.
    if (nearestDistance(v.foes, 0, nullptr, false) < 5 && v.now >= arena_.runUntil) {
        if (!inField(v.pos - v.fwd * 2.0f)) {
            // Its back to a wall: stand and fight for a moment, or, pinned there, break out
            // towards the middle.
            arena_.runUntil = v.now + 2.0;
            if (nearestDistance(v.foes, 0, nullptr, false) < 2.5f) {
                arena_.detourTo = v.pos * 0.5f;
                arena_.detourUntil = v.now + 4.0;
            }
        } else {
            ahead = -1;
            if (arena_.stuckSince < 0) arena_.stuckSince = v.now;
            else if (v.now - arena_.stuckSince > 0.7) arena_.runUntil = v.now + 2.0;
        }
    } else if ((v.hidden || v.dist > (!v.target.robot     ? 16.0f
                                      : v.target.hurtable ? 8.0f
                                                          : 13.0f)) &&
               std::abs(angle) < 25) {
        ahead = 1;
        arena_.wantedToMove = true;
    }
    VirtualInput::setAxis("Vertical", ahead);
    const bool guns = v.target.hurtable && onGunLine(v.fwd, v.target.to, kCrocGun, 0.5f, 40);
    if (guns) VirtualInput::press("FireBullets");
    else VirtualInput::release("FireBullets");
    if (guns && v.target.robot) VirtualInput::press("FireMissile");
    else VirtualInput::release("FireMissile");
    if (v.target.robot && v.target.hurtable && v.now >= nextPower_) {
        if (v.dist < 3.5f && buttonReady(v.croc->sweepButton)) {
            press("Sweep");
            nextPower_ = v.now + 1.0;
        } else if (v.dist < 4 && std::abs(angle) < 20) {
            press("Charge");
            nextPower_ = v.now + 2.0;
        } else if (v.dist < 6.5f && std::abs(angle) < 12) {
            press("Flame");
            nextPower_ = v.now + 3.0;
        }
    }
}

void Autopilot::flyerMoves(const ArenaView& v) {
    if (v.flight && v.flight->fly) {
        // Steering waits for the stick to come back; then it flies to where it was going and
        // comes down.
        const bool steering = v.flight->LandingButton && v.flight->LandingButton->gameObject()->activeInHierarchy();
        Vec3 to = arena_.runTo - v.pos;
        to.y = 0;
        if (!steering) {
            stop();
            return;
        }
        if (glm::length(to) < 3 || v.now - arena_.flightSince > 14) {
            stop();
            press("Flying");
            return;
        }
        wishStick(glm::normalize(to));
        return;
    }
    const float biting = nearestDistance(v.foes, 0, nullptr, false);
    if (!v.flyer->blastTimer && (v.crowd >= 2 || biting < 2.5f) && v.now >= nextPower_) {
        nextPower_ = v.now + 0.5;
        press("Blast");
    }
    // Too close and the ring still filling: run a few metres, then turn back on them.
    if (biting < 2.2f && v.now >= arena_.runUntil && v.flyer->blastTimer) {
        Vec3 away = -v.target.to;
        for (const Foe& f : v.foes)
            if (f.dist < 6) away -= f.to / std::max(f.dist, 0.5f);
        away.y = 0;
        away = glm::length(away) > 1e-3f ? glm::normalize(away) : -v.fwd;
        Vec3 spot = v.pos + away * 7.0f;
        if (!inField(spot)) spot = v.pos + Vec3(-v.pos.x, 0, -v.pos.z) * 0.3f;  // towards the middle
        arena_.runTo = spot;
        arena_.runUntil = v.now + 1.6;
    }
    if (v.now < arena_.runUntil) {
        Vec3 to = arena_.runTo - v.pos;
        to.y = 0;
        if (glm::length(to) > 0.5f) {
            wishStick(glm::normalize(to));
            arena_.wantedToMove = true;
            return;
        }
        arena_.runUntil = 0;
    }
    // Far away and nothing near: fly there.
    if (v.dist > 40 && v.nearest > 12 && press("Flying")) {
        arena_.flightSince = v.now;
        arena_.runTo = v.pos + v.target.to * ((v.dist - 26) / v.dist);
        stop();
        return;
    }
    // Robots take its rocket, from the middle of its chest; the rest its guns.
    // A body wider than the guns are apart takes both shots when aimed at its middle.
    const bool middle = v.target.robot || v.target.radius > kFlyerGun + 0.1f;
    const Vec3 aim = middle ? v.target.to : rightGunAim(v.target.to, kFlyerGun);
    const float angle = angleTo(v.fwd, aim);
    // Zombies and beasts come to it once it is near: it waits for them within range of
    // its guns.
    // While its rocket reloads it keeps moving across a woken robot's line of fire, side to
    // side: the robots' shots go where it stood when they left the gun.
    if (v.target.robot && v.target.hurtable && v.flyer->rocketTimer && !v.hidden) {
        const float side = std::fmod(v.now, 3.0) < 1.5 ? 1.0f : -1.0f;
        Vec3 across = Vec3(v.target.to.z, 0, -v.target.to.x) * (side / std::max(v.dist, 0.5f));
        if (!inField(v.pos + across * 3.0f)) across = -across;
        wishStick(across);
        arena_.wantedToMove = true;
        return;
    }
    const bool far = v.hidden || v.dist > (v.target.robot ? (v.target.hurtable ? 10.0f : 13.0f) : 24.0f);
    const float walk = far && std::abs(angle) < 20 ? 1.0f : 0.05f;  // a small wish only turns it
    wishStick(glm::normalize(aim) * walk);
    arena_.wantedToMove = walk > 0.5f;
    if (v.target.robot) {
        if (v.target.hurtable && std::abs(angle) < 3 && v.dist < 25 && !v.flyer->rocketTimer) press("Rocket");
    } else if (v.target.hurtable && v.now >= nextFire_ &&
               (onGunLine(v.fwd, v.target.to, kFlyerGun, 0.45f, 35) ||
                (middle && onGunLine(v.fwd, v.target.to, 0, 0.2f, 35)))) {
        nextFire_ = v.now + 0.15;
        press("FireBullet");
    }
}

void Autopilot::pantherMoves(const ArenaView& v) {
    // The panther: robots fall to its strikes, so it closes in on them; everything else is shot
    // at from a distance. It goes forward only when roughly facing (it slows right down while it
    // turns hard), and backs away from what comes too close.
    const bool aimed = onGunLine(v.fwd, v.target.to, kPantherGun, 0.4f, 35);
    const Vec3 aim = rightGunAim(v.target.to, kPantherGun);
    const float angle = angleTo(v.fwd, aim);
    const float turn = std::clamp(angle / 25.0f, -1.0f, 1.0f);
    const bool melee = v.fighter.getComponent<PantherController>() && v.target.robot;
    const float closeTo = melee ? 2.0f : 9.0f, backFrom = melee ? 0.0f : 4.0f;
    float ahead = v.dist > closeTo && std::abs(angle) < 20 ? 1.0f : v.dist < backFrom ? -1.0f : 0.0f;
    VirtualInput::setAxis("Horizontal", ahead > 0 ? turn * 0.3f : turn);
    VirtualInput::setAxis("Vertical", ahead);
    arena_.wantedToMove = ahead > 0;
    if (aimed && v.target.hurtable && v.now >= nextFire_) {
        nextFire_ = v.now + 0.2;
        press("FireBullet");
    }
    if (v.dist < 3.5f && std::abs(angle) < 30 && v.now >= nextPower_) {
        nextPower_ = v.now + 1.0;
        press("Attackpaw");
    }
}

}  // namespace ms::app
