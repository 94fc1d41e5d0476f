/*
 * Cycles through three shots in an endless routine, showing one at a time.
 */
#include "game/cutscenes/Cutscenecontroller.h"

#include "engine/reflect/Reflect.h"
#include "game/level/Show.h"

void Cutscenecontroller::onEnable() { startRoutine(loop()); }

// Ends with the object's deactivation, like every routine.
ms::Routine Cutscenecontroller::loop() {
    for (;;) {
        for (int i = 0; i < 3; ++i) {
            // Hiding the whole list first leaves only shot i on, also when i wraps from 2 to 0.
            level::setShown(cutscene, false);
            level::show(level::at(cutscene, i));
            co_await ms::seconds(level::at(time, i));
        }
    }
}

using C = Cutscenecontroller;
MS_REFLECT(Cutscenecontroller, ms::Behaviour) {
    t.field("cutscene", &C::cutscene);
    t.field("time", &C::time);
}
