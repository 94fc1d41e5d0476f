/*
 * Publishes the pedal's pressed flag and its three setters to reflection under their names.
 */
#include "engine/kits/VehiclePedal.h"

#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(VehiclePedal, Behaviour) {
    t.field("pressed", &VehiclePedal::pressed);
    t.op("Press", &VehiclePedal::Press);
    t.op("Release", &VehiclePedal::Release);
    t.op("SetPressed", &VehiclePedal::SetPressed);
}

}  // namespace ms
