#pragma once
// Showing and hiding scene objects that may be missing: a missing reference ends only that step.
#include <vector>

#include "engine/core/GameObject.h"

namespace level {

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

}  // namespace level
