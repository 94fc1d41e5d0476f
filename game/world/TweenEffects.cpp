/*
 * Starts tweens on the behaviour's own object and leaves the running to the tween kit. The wobbles
 * and the rocking button begin at their first enable and loop from then on, guarded by started_ so
 * that a second tween is not laid over the first; the closing panel moves only when closepanel is
 * called.
 */
#include "game/world/TweenEffects.h"

#include "engine/kits/Tween.h"
#include "engine/reflect/Reflect.h"

namespace {
// Squashes x and y towards the given values and back for ever; the completion hook is kept for
// a tween given an end, as an endless one never completes.
template <class T> void jelly(T& self, float x, float y, float seconds, void (T::*then)()) {
    auto& go = *self.gameObject();
    // The current z goes into the target as well, so only x and y wobble.
    const ms::Vec3 s = go.transform()->localScale();
    auto h = ms::Tween::scale(go, {x, y, s.z}, seconds).setEase(ms::Ease::OutElastic).setLoopPingPong();
    // The hook keeps a reference to self, so the component must still exist if it runs.
    if (then) h.setOnComplete([&self, then] { (self.*then)(); });
}
}  // namespace

void jellyeffectsmall::onEnable() {
    if (started_) return;
    started_ = true;
    jelly(*this, 0.2f, 0.4f, 0.3f, &jellyeffectsmall::scaleeffect);
}
// The template argument is written out because T cannot be deduced from nullptr, which here means
// that no further step follows.
void jellyeffectsmall::scaleeffect() { jelly<jellyeffectsmall>(*this, 0.4f, 0.4f, 0.3f, nullptr); }

void jellyeffect::onEnable() {
    if (started_) return;
    started_ = true;
    jelly(*this, 0.9f, 1.0f, 0.3f, &jellyeffect::scaleeffect);
}
void jellyeffect::scaleeffect() { jelly<jellyeffect>(*this, 1.0f, 0.9f, 0.8f, nullptr); }

void ButtonEffect::onEnable() {
    if (started_) return;
    started_ = true;
    // The tween begins from this tilt, so the rocking starts 2 degrees away from the angle the
    // button was placed at.
    transform()->rotate(ms::kForward, 2, ms::Space::Self);
    ms::Tween::rotateZ(*gameObject(), -2, 1).setSpeed(35).setEase(ms::Ease::Linear).setLoopPingPong();
}

void PanelCloseAnimation::closepanel() {
    // The object is switched off only when the half-second shrink has ended; calling close
    // directly hides it at once and leaves its scale alone.
    ms::Tween::scale(*gameObject(), ms::Vec3(0), 0.5f).setOnComplete([this] { close(); });
}
void PanelCloseAnimation::close() { gameObject()->setActive(false); }

MS_REFLECT(jellyeffectsmall, ms::Behaviour) { t.op("scaleeffect", &jellyeffectsmall::scaleeffect); }
MS_REFLECT(jellyeffect, ms::Behaviour) { t.op("scaleeffect", &jellyeffect::scaleeffect); }
MS_REFLECT(ButtonEffect, ms::Behaviour) {}
MS_REFLECT(PanelCloseAnimation, ms::Behaviour) {
    t.op("closepanel", &PanelCloseAnimation::closepanel);
    t.op("close", &PanelCloseAnimation::close);
}
