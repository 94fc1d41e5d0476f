// What the renderer leaves out of a view and the order it draws the rest in.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/Culling.h"

namespace ms::app {
namespace {

RenderItem box(Vec3 at, Vec3 scale = Vec3(1)) {
    RenderItem it;
    it.world = glm::scale(glm::translate(Mat4(1), at), scale);
    return it;
}

// A camera at the origin looking down -z (OpenGL view space), 60 degrees, 0.3 to 100 m.
const Mat4 kProj = glm::perspective(glm::radians(60.f), 16.f / 9.f, 0.3f, 100.f);

TEST(DesktopCulling, TheViewVolumeKeepsWhatMayShowAndOnlyThat) {
    const Frustum f(kProj);
    struct Case {
        const char* what;
        Sphere s;
        bool shows;
    };
    const Case cases[] = {
        {"ahead", {{0, 0, -10}, 1}, true},
        {"behind", {{0, 0, 10}, 1}, false},
        {"behind but reaching the near plane", {{0, 0, 0.5f}, 1}, true},
        {"beyond the far plane", {{0, 0, -102}, 1}, false},
        {"far off to the side", {{50, 0, -10}, 1}, false},
        {"centre outside, edge inside", {{7, 0, -10}, 2}, true},
        {"above the top", {{0, 20, -10}, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(f.mayShow(c.s), c.shows) << c.what;
}

TEST(DesktopCulling, BoundsFollowTheScaleAndHoldPosedParts) {
    const Sphere wall = worldBounds(box({10, 0, 0}, {40, 4, 1}));
    EXPECT_EQ(wall.center, Vec3(10, 0, 0));
    EXPECT_GE(wall.radius, 20.f);  // the long side's half

    auto model = std::make_shared<Model>();
    model->boundsMin = Vec3(-1, 0, -1);
    model->boundsMax = Vec3(1, 4, 1);
    RenderItem it = box({0, 0, 0});
    it.model = model.get();
    const Sphere still = worldBounds(it);
    EXPECT_EQ(still.center, Vec3(0, 2, 0));
    EXPECT_GE(still.radius, 2.f);
    // An arm raised about a shoulder at the top reaches above the unposed bounds.
    const std::vector<Quat> pose(1, Quat(1, 0, 0, 0));
    it.pose = &pose;
    const Sphere posed = worldBounds(it);
    EXPECT_GE(posed.center.y + posed.radius, 4.f + 2.f);
}

TEST(DesktopCulling, OpaqueItemsNearestFirstGroundLastSeeThroughAndHiddenLeftOut) {
    std::vector<RenderItem> items = {box({0, 0, -30}), box({0, 0, -5}), box({0, 0, 20}), box({0, 0, -15})};
    RenderItem ground = box({0, -1, -3}, {20, 1, 20});
    ground.shape = PrimitiveShape::Plane;
    items.insert(items.begin(), ground);
    RenderItem glass = box({0, 0, -8});
    glass.color.a = 0.5f;
    items.push_back(glass);
    const std::vector<size_t> order = opaqueDrawOrder(items, Mat4(1), Frustum(kProj));
    // near (-5), middle (-15), far (-30), then the ground; the box behind and the glass are not here
    EXPECT_EQ(order, (std::vector<size_t>{2, 4, 1, 0}));
}

}  // namespace
}  // namespace ms::app

#endif
