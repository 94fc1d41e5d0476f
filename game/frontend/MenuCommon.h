#pragma once
// What the menu behaviours share: showing and hiding panels that may be missing and the stored
// settings (game/Shown.h), and the click played on a behaviour's own audio source.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "game/Shown.h"

namespace frontend {

using ObjectRef = ms::Ref<ms::GameObject>;

using game::hide;
using game::setShown;
using game::show;
using game::store;

// Plays `clip` once on the audio source of `self`'s object; silent when either is missing.
inline void click(ms::Behaviour& self, const std::shared_ptr<ms::AudioClip>& clip) {
    if (!clip) return;
    if (auto* src = self.gameObject()->getComponent<ms::AudioSource>()) src->playOneShot(clip);
}

}  // namespace frontend
