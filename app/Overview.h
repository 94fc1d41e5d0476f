#pragma once
// A view of the whole level from straight above, for overview screenshots.
#include "engine/core/Engine.h"

namespace ms::app {

// Where a camera with a vertical field of view of `fovDegrees` and the given aspect sees the
// widest solid box of the scene (the level's ground) whole from above, top of the picture to +z.
// The camera stands at `position` and looks down at `centre`. False when the scene has no solid box.
bool overviewPose(Engine& engine, float fovDegrees, float aspect, Vec3& position, Vec3& centre);

}  // namespace ms::app
