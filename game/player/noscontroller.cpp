/*
 * Ties a camera animation, the gas pedal's pressed flag and a wind object to one held button. The
 * mouseDown and mouseUp ops switch all three, while onDisable releases the first two. A target
 * that is not set is skipped without stopping the others.
 */
#include "game/player/noscontroller.h"

#include "engine/anim/Animator.h"
#include "engine/kits/CarController.h"
#include "engine/reflect/Reflect.h"

ms::Ref<noscontroller> noscontroller::instance;

MS_REFLECT(noscontroller, ms::Behaviour) {
    t.field("_vehicleCam", &noscontroller::_vehicleCam);
    t.field("_gas", &noscontroller::_gas);
    t.field("_windeffect", &noscontroller::_windeffect);
    t.op("mouseDown", &noscontroller::mouseDown);
    t.op("mouseUp", &noscontroller::mouseUp);
}

// The last controller to awake takes the shared slot.
void noscontroller::awake() { instance = this; }

void noscontroller::zoom(const char* trigger) {
    if (!_vehicleCam) return;
    if (auto* a = _vehicleCam->getComponent<ms::Animator>()) a->setTrigger(trigger);
}

void noscontroller::holdGas(bool held) {
    if (!_gas) return;
    if (auto* pedal = _gas->getComponent<ms::VehiclePedal>()) pedal->pressed = held;
}

void noscontroller::mouseDown() {
    zoom("zoomIn");
    holdGas(true);
    if (_windeffect) _windeffect->setActive(true);
}

void noscontroller::mouseUp() {
    zoom("zoomOut");
    holdGas(false);
    if (_windeffect) _windeffect->setActive(false);
}

// The slot tested here is shared, so it tells whether some controller has awoken, not whether this
// button was being held.
void noscontroller::onDisable() {
    // Hiding the car canvas mid-boost must not leave the gas held; the wind stays as it was.
    if (!instance) return;
    zoom("zoomOut");
    holdGas(false);
}
