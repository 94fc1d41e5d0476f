#pragma once
// What both shields do to what they touch.
#include "engine/core/GameObject.h"

// Robots and turrets tagged "Enemy" and vehicles tagged "Vehicle" take `damage`; true when the
// object had one of those tags.
bool shieldHit(ms::GameObject& go, float damage);
