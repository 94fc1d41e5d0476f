#pragma once
// The autopilot: plays a level the way a player would, through the virtual stick and the
// interface's buttons only. It reads the scene to choose where to go and what to press; it never
// calls enemies, counters or the game manager directly.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace ms::app {

// The objects holding one of Ts, in the order Engine::forEachObject visits them; made again only
// when a component of those types comes or goes or objects are reordered, not every frame.
template <class... Ts> class HolderList {
public:
    const std::vector<GameObject*>& of(const Engine& engine) {
        const uint64_t population = (GameObject::populationVersion<Ts>() + ...), order = GameObject::orderVersion();
        if (made_ && population == population_ && order == order_) return list_;
        if (made_ && population == population_) {
            // Only the order moved (mostly a dying enemy taken off its parent). No holder came or
            // went, and a scene is built and swapped in within one frame, so the walk would find
            // the same objects: they are put in its order again instead of walking every object.
            reorder(engine);
        } else {
            list_.clear();
            engine.forEachObject([this](GameObject& g) {
                if ((g.getComponent<Ts>() || ...)) list_.push_back(&g);
                return true;
            });
        }
        population_ = population;
        order_ = order;
        made_ = true;
        return list_;
    }

private:
    // Sorts the list by where forEachObject meets each object: its scene (the active one first),
    // then the place of each object on its path from the root among its siblings.
    void reorder(const Engine& engine) {
        std::vector<std::pair<std::vector<int>, GameObject*>> keyed;
        keyed.reserve(list_.size());
        for (GameObject* g : list_) {
            std::vector<int> path;
            const Transform* t = g->transform();
            for (; t->parent(); t = t->parent()) path.push_back(t->siblingIndex());
            path.push_back(t->siblingIndex());
            path.push_back(t->gameObject()->scene() == engine.activeScene() ? 0 : 1);
            std::reverse(path.begin(), path.end());
            keyed.emplace_back(std::move(path), g);
        }
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) list_[i] = keyed[i].second;
    }

    std::vector<GameObject*> list_;
    uint64_t population_ = 0, order_ = 0;
    bool made_ = false;
};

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
