#include "game/level/pause.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

void pause::PauseButton() {
    ms::AudioListener::setVolume(0);
    ms::engine().setTimeScale(0);
}

// Described by hand: the C library's pause() hides the class name, so it is spelt `class pause`.
static void describePause(ms::TypeBuilder<class pause>& t) { t.op("PauseButton", &pause::PauseButton); }
void msRegister_pause() { ms::registerType<class pause, ms::Behaviour>("pause", &describePause); }
