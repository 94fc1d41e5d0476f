#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace ms;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, EulerConventions) {
    // Yaw turns forward towards +X; pitch turns it down; angles read back in [0, 360).
    struct Case { Vec3 euler; Vec3 forward; };
    for (const Case& c : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{90, 0, 0}, {0, -1, 0}}, Case{{0, -90, 0}, {-1, 0, 0}},
                          Case{{0, 180, 0}, {0, 0, -1}}}) {
        Quat q = quatFromEuler(c.euler);
        expectNear(q * kForward, c.forward);
    }
    Vec3 e = eulerFromQuat(quatFromEuler({30, 200, 10}));
    expectNear(e, {30, 200, 10}, 1e-2f);
    expectNear(eulerFromQuat(quatFromEuler({0, -90, 0})), {0, 270, 0}, 1e-2f);
}

TEST(Transform, ParentingKeepsWorldPoseOrLocal) {
    Engine en;
    GameObject* p = en.createObject("p");
    p->transform()->setPosition({10, 0, 0});
    p->transform()->setEulerAngles({0, 90, 0});
    GameObject* c = en.createObject("c");
    c->transform()->setPosition({10, 0, 5});
    c->transform()->setParent(p->transform(), true);
    expectNear(c->transform()->position(), {10, 0, 5});
    expectNear(c->transform()->localPosition(), {-5, 0, 0});
    GameObject* d = en.createObject("d");
    d->transform()->setLocalPosition({0, 0, 1});
    d->transform()->setParent(p->transform(), false);
    expectNear(d->transform()->position(), {11, 0, 0});
    EXPECT_EQ(p->transform()->childCount(), 2);
    EXPECT_EQ(p->transform()->child(1), d->transform());
    EXPECT_EQ(p->transform()->find("d"), d->transform());
    d->transform()->setParent(nullptr);
    EXPECT_EQ(p->transform()->childCount(), 1);
    expectNear(d->transform()->position(), {11, 0, 0});
}

TEST(Transform, TranslateRotateAroundAndLookAt) {
    Engine en;
    Transform* t = en.createObject("t")->transform();
    t->setEulerAngles({0, 90, 0});
    t->translate({0, 0, 2});
    expectNear(t->position(), {2, 0, 0});
    t->translate({0, 0, 2}, Space::World);
    expectNear(t->position(), {2, 0, 2});
    t->setPosition({1, 0, 0});
    t->rotateAround({0, 0, 0}, kUp, 90);
    expectNear(t->position(), {0, 0, -1});
    t->lookAt(Vec3{0, 0, 5});
    expectNear(t->forward(), {0, 0, 1});
    t->rotate({0, 90, 0});
    expectNear(t->forward(), {1, 0, 0});
}

TEST(Transform, ActiveInHierarchyFollowsParents) {
    Engine en;
    GameObject* p = en.createObject("p");
    GameObject* c = en.createObject("c", p->transform());
    p->setActive(false);
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    p->setActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
}
