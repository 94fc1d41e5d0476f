// The test program's main: every type is registered once, as the game's own start-up does,
// before any test runs.
#include <gtest/gtest.h>

#include "engine/runtime/EngineTypes.h"
#include "game/GameTypes.h"
#include "tests/scene/SceneTestTypes.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ms::registerEngineTypes();
    registerGameTypes();
    mstest::registerSceneTestTypes();
    return RUN_ALL_TESTS();
}
