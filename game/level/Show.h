#pragma once
// The shared show and hide helpers (game/Shown.h), as the level's behaviours name them.
#include "game/Shown.h"

namespace level {

using game::at;
using game::hide;
using game::setShown;
using game::show;

}  // namespace level
