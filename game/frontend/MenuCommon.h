#pragma once
// What the menu behaviours share: showing and hiding panels that may be missing, the click
// played on a behaviour's own audio source, and the stored settings.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/store/SettingsStore.h"

namespace frontend {

using ObjectRef = ms::Ref<ms::GameObject>;

inline void setShown(const ObjectRef& o, bool on) {
    if (o) o->setActive(on);
}
inline void show(const ObjectRef& o) { setShown(o, true); }
inline void hide(const ObjectRef& o) { setShown(o, false); }
inline void setShown(const std::vector<ObjectRef>& list, bool on) {
    for (auto& o : list) setShown(o, on);
}

// Plays `clip` once on the audio source of `self`'s object; silent when either is missing.
inline void click(ms::Behaviour& self, const std::shared_ptr<ms::AudioClip>& clip) {
    if (!clip) return;
    if (auto* src = self.gameObject()->getComponent<ms::AudioSource>()) src->playOneShot(clip);
}

inline ms::SettingsStore& store() { return ms::SettingsStore::current(); }

}  // namespace frontend
