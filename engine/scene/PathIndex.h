#pragma once
// Finds objects by path from a set of roots ("Canvas/Controls/Fire"), as Scene::findPath does
// (the first object of a name wins), with each object's children indexed by name on first use so
// that a file with many references into wide trees stays linear. `find` also tells whether a step
// of the path matched more than one sibling, where a path cannot say which object it means.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace ms {

class PathIndex {
public:
    explicit PathIndex(const std::vector<GameObject*>& roots) : roots_(roots) {}

    // `ambiguous`, when given, is set to the path up to the first step that matched several
    // siblings, or cleared when every step was unique.
    GameObject* find(std::string_view path, std::string* ambiguous = nullptr) {
        if (ambiguous) ambiguous->clear();
        const std::string_view whole = path;
        size_t slash = path.find('/');
        const Entry* cur = root(path.substr(0, slash));
        size_t consumed = slash == std::string_view::npos ? whole.size() : slash;
        while (cur) {
            if (cur->count > 1 && ambiguous && ambiguous->empty()) *ambiguous = std::string(whole.substr(0, consumed));
            if (slash == std::string_view::npos) break;
            path = path.substr(slash + 1);
            slash = path.find('/');
            consumed += 1 + (slash == std::string_view::npos ? path.size() : slash);
            cur = child(*cur->first, path.substr(0, slash));
        }
        return cur ? cur->first : nullptr;
    }

private:
    struct Entry {
        GameObject* first = nullptr;
        int count = 0;
    };
    using Names = std::unordered_map<std::string_view, Entry>;

    static void add(Names& names, GameObject* g) {
        Entry& e = names[g->name()];
        if (!e.first) e.first = g;
        ++e.count;
    }

    const Entry* root(std::string_view name) {
        if (!rootsIndexed_) {
            for (GameObject* r : roots_) add(rootNames_, r);
            rootsIndexed_ = true;
        }
        auto it = rootNames_.find(name);
        return it == rootNames_.end() ? nullptr : &it->second;
    }

    const Entry* child(GameObject& parent, std::string_view name) {
        auto [it, fresh] = children_.try_emplace(&parent);
        if (fresh) {
            Transform* t = parent.transform();
            for (int i = 0; i < t->childCount(); ++i) add(it->second, t->child(i)->gameObject());
        }
        auto found = it->second.find(name);
        return found == it->second.end() ? nullptr : &found->second;
    }

    const std::vector<GameObject*>& roots_;
    bool rootsIndexed_ = false;
    Names rootNames_;
    std::unordered_map<const GameObject*, Names> children_;
};

}  // namespace ms
