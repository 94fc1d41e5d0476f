/*
 * Runs a timed chain in which each step schedules the next: awake sets ActivateAnim for 2 s, and
 * that sets ActivatePanel for 3 s later, 5 s in all, while NextScene stands apart and loads the
 * level when called.
 */
#include "game/player/ActivateTransform.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "game/frontend/AudioSettings.h"
#include "game/level/Show.h"

MS_REFLECT(ActivateTransform, ms::Behaviour) {
    t.field("anim", &ActivateTransform::anim);
    t.field("panel", &ActivateTransform::panel);
    t.field("transformationsound", &ActivateTransform::transformationsound);
    t.op("ActivateAnim", &ActivateTransform::ActivateAnim);
    t.op("ActivatePanel", &ActivateTransform::ActivatePanel);
    t.op("NextScene", &ActivateTransform::NextScene);
}

void ActivateTransform::awake() {
    AudioOnOff::restoreListenerVolume();
    invoke(&ActivateTransform::ActivateAnim, 2.0f);
}

void ActivateTransform::ActivateAnim() {
    if (anim) anim->setEnabled(true);
    level::show(transformationsound);
    invoke(&ActivateTransform::ActivatePanel, 3.0f);
}

void ActivateTransform::ActivatePanel() {
    level::show(panel);
    // Time runs at normal speed from here on, whatever scale was set before the panel came up.
    ms::engine().setTimeScale(1);
}

void ActivateTransform::NextScene() { ms::engine().loadScene("GamePlay"); }
