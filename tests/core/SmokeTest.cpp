/*
 * Checks that an engine can be constructed and starts at frame 0.
 */
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(Smoke, Builds) { ms::Engine e; EXPECT_EQ(e.frameCount(), 0); }
