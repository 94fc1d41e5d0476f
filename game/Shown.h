#pragma once
// What every folder of the game shares: showing and hiding scene objects that may be missing (a
// missing reference ends only that step), the entry of a list that may be short, and the
// settings store.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/store/SettingsStore.h"

namespace game {

inline void setShown(const ms::Ref<ms::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
inline void show(const ms::Ref<ms::GameObject>& o) { setShown(o, true); }
inline void hide(const ms::Ref<ms::GameObject>& o) { setShown(o, false); }
inline void setShown(const std::vector<ms::Ref<ms::GameObject>>& list, bool on) {
    for (auto& o : list) setShown(o, on);
}
// The entry at `i`, or null when the list is shorter.
template <class T> T at(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : T{};
}

// The store the game's progress and settings live in (one for the process, installed by the app).
inline ms::SettingsStore& store() { return ms::SettingsStore::current(); }

}  // namespace game
