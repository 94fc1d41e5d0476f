#pragma once
// Lists of the objects that hold a component of some types, for what would otherwise walk every
// object of the scene each frame.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace ms {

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

// What Engine::findObjectsOfType<T>() gives (the Ts of active objects, in the same order), from a
// holder list: the walk is over the holders only.
template <class T> std::vector<T*> activeComponentsOf(HolderList<T>& holders, const Engine& engine) {
    std::vector<T*> out;
    for (GameObject* g : holders.of(engine))
        if (g->activeInHierarchy())
            for (T* c : g->getComponents<T>()) out.push_back(c);
    return out;
}

}  // namespace ms
