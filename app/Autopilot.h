#pragma once
// The autopilot: plays a level the way a player would, through the virtual stick and the
// interface's buttons only. It reads the scene to choose where to go and what to press; it never
// calls enemies, counters or the game manager directly.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HolderList.h"

namespace ms::app {

class Autopilot {
public:
    explicit Autopilot(Engine& engine);
    ~Autopilot();
    // Called after every frame.
    void frame();

private:
    // Clicks the first active, interactable button bound to `operation`; false when there is none.
    bool press(const std::string& operation);
    GameObject* chooseTarget(const Vec3& from);
    void steer(GameObject& player, const Vec3& target, float stopDistance);
    void stop();
    // The car and the jet have their own driving; each returns after setting its inputs.
    void driveCar(GameObject& car);
    void flyJet(GameObject& jet);
    // The arena (ArenaAutopilot.cpp): each fighter turns onto the enemy it can hurt, shoots when
    // a gun line crosses it and uses its moves up close; the crocodile backs off from what comes
    // near, the flyer runs from a crowd and flies to what is far away.
    void arenaFrame(GameObject& fighter);
    // Its steps: whether it got anywhere (heading off to one side when it did not), whether its
    // shots can reach the target, going round what blocks it (true while it does), then each
    // fighter's moves.
    struct ArenaView;
    bool arenaProgress(const ArenaView& v);
    bool arenaTargetHidden(const ArenaView& v);
    bool arenaDetour(const ArenaView& v);
    void crocMoves(const ArenaView& v);
    void flyerMoves(const ArenaView& v);
    void pantherMoves(const ArenaView& v);
    struct ArenaMemory {
        double runUntil = 0, flightSince = -1, stuckSince = -1, blockedSince = -1, detourUntil = 0;
        Vec3 lastPos{0}, runTo{0}, detourTo{0};
        bool wantedToMove = false;
        float detourSide = 1;
        // The woken robot it is fighting, its health, and since when that has not dropped.
        const GameObject* foe = nullptr;
        float foeHealth = 0;
        double foeSince = 0;
    };
    ArenaMemory arena_;

    // What chooseTarget and press look through.
    const std::vector<GameObject*>& buttons();

    Engine& engine_;
    struct Lists;
    std::unique_ptr<Lists> lists_;
    double nextFire_ = 0, nextPower_ = 0, nextPotion_ = 0, nextStart_ = 0;
    int powerTurn_ = 0;
    Vec3 lastPos_{0};
    double stuckSince_ = -1;
    double sidestepUntil_ = 0;
    float sidestep_ = 1;
    const GameObject* lastTarget_ = nullptr;
    double targetSince_ = 0, repositionUntil_ = 0;
    Vec3 repositionTo_{0};
    float circle_ = 1;
    double backUpUntil_ = 0;
    float backUpSteer_ = 1;
};

}  // namespace ms::app
