/*
 * Plays the intro as a coroutine that swaps camera shots and caption panels by index and stops on
 * the third pair. The fourth shot waits for Cutscenejumpcall::Jump, which reaches the lists
 * through the static instance, and the fourth panel follows 2.5 seconds later. Both components do
 * their start-up work on the first enable only.
 */
#include "game/cutscenes/cutscene1.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "game/frontend/AudioSettings.h"
#include "game/level/Show.h"

ms::Ref<cutscene1> cutscene1::instance;

void cutscene1::awake() {
    // The first one to wake keeps the slot while it is set; later ones leave it alone.
    if (!instance) instance = this;
    AudioOnOff::restoreListenerVolume();
}

void cutscene1::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    level::setShown(cam1, false);
    level::setShown(panel, false);
    startRoutine(shots());
}

ms::Routine cutscene1::shots() {
    level::show(level::at(cam1, 0));
    level::show(level::at(panel, 0));
    co_await ms::seconds(2.0f);
    level::hide(level::at(cam1, 0));
    level::show(level::at(cam1, 1));
    level::hide(level::at(panel, 0));
    level::show(level::at(panel, 1));
    // Shot 1 runs from 2 s to 4.5 s; the routine then ends with shot 2 still up.
    co_await ms::seconds(2.5f);
    level::hide(level::at(cam1, 1));
    level::show(level::at(cam1, 2));
    level::hide(level::at(panel, 1));
    level::show(level::at(panel, 2));
}

void cutscene1::NextScene() { ms::engine().loadScene("GamePlay"); }

void Cutscenejumpcall::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    AudioOnOff::restoreListenerVolume();
}

void Cutscenejumpcall::Jump() {
    if (_robot) _robot->setTrigger("jump");
    if (auto intro = cutscene1::instance) {
        // Expects the routine to have reached shot 2, the only one hidden here.
        level::hide(level::at(intro->cam1, 2));
        level::show(level::at(intro->cam1, 3));
    }
    invoke(&Cutscenejumpcall::Finish, 2.5f);
}

void Cutscenejumpcall::Finish() {
    if (auto intro = cutscene1::instance) level::show(level::at(intro->panel, 3));
}

MS_REFLECT(cutscene1, ms::Behaviour) {
    t.field("cam1", &cutscene1::cam1);
    t.field("panel", &cutscene1::panel);
    t.op("NextScene", &cutscene1::NextScene);
    t.op("Jump", &cutscene1::Jump);
}

MS_REFLECT(Cutscenejumpcall, ms::Behaviour) {
    t.field("_robot", &Cutscenejumpcall::_robot);
    t.op("Jump", &Cutscenejumpcall::Jump);
    t.op("Finish", &Cutscenejumpcall::Finish);
}
