#pragma once
// Finds objects by path from a set of roots ("Canvas/Controls/Fire"), as Scene::findPath does
// (the first object of a name wins), with each object's children indexed by name on first use so
// that a file with many references into wide trees stays linear.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace ms {

class PathIndex {
public:
    explicit PathIndex(const std::vector<GameObject*>& roots) : roots_(roots) {}

    GameObject* find(std::string_view path) {
        size_t slash = path.find('/');
        GameObject* cur = firstRoot(path.substr(0, slash));
        while (cur && slash != std::string_view::npos) {
            path = path.substr(slash + 1);
            slash = path.find('/');
            cur = child(*cur, path.substr(0, slash));
        }
        return cur;
    }

private:
    using Names = std::unordered_map<std::string_view, GameObject*>;

    GameObject* firstRoot(std::string_view name) {
        if (!rootsIndexed_) {
            for (GameObject* r : roots_) rootNames_.emplace(r->name(), r);  // emplace keeps the first
            rootsIndexed_ = true;
        }
        auto it = rootNames_.find(name);
        return it == rootNames_.end() ? nullptr : it->second;
    }

    GameObject* child(GameObject& parent, std::string_view name) {
        auto [it, fresh] = children_.try_emplace(&parent);
        if (fresh) {
            Transform* t = parent.transform();
            for (int i = 0; i < t->childCount(); ++i) {
                GameObject* c = t->child(i)->gameObject();
                it->second.emplace(c->name(), c);
            }
        }
        auto found = it->second.find(name);
        return found == it->second.end() ? nullptr : found->second;
    }

    const std::vector<GameObject*>& roots_;
    bool rootsIndexed_ = false;
    Names rootNames_;
    std::unordered_map<const GameObject*, Names> children_;
};

}  // namespace ms
