#include "app/Autopilot.h"

namespace ms::app {

void Autopilot::frame() {}

}  // namespace ms::app
