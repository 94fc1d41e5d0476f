/*
 * Checks the transform's rotation conventions, its parenting and movement calls, and the caching
 * behind its world values. The first tests use small poses whose results can be worked out by
 * hand. The cache test applies one change after another to a small tree and compares each node
 * with values recomputed from the local ones. The last test covers the change stamp, by which a
 * caller learns whether a transform or something above it has changed since it last looked.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"

using namespace ms;

namespace {
// Compares each component by absolute difference and does not wrap angles: 359.99 and 0 count as
// far apart.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, EulerConventions) {
    // Yaw turns forward towards +X; pitch turns it down; angles read back in [0, 360).
    struct Case {
        Vec3 euler;
        Vec3 forward;
    };
    for (const Case& c : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{90, 0, 0}, {0, -1, 0}}, Case{{0, -90, 0}, {-1, 0, 0}},
                          Case{{0, 180, 0}, {0, 0, -1}}}) {
        Quat q = quatFromEuler(c.euler);
        expectNear(q * kForward, c.forward);
    }
    // Reading angles back goes through trigonometry in single precision, hence the wider tolerance
    // of 0.01 degrees.
    Vec3 e = eulerFromQuat(quatFromEuler({30, 200, 10}));
    expectNear(e, {30, 200, 10}, 1e-2f);
    // -90 and 270 are the same yaw. The reading gives 270 because its range starts at 0.
    expectNear(eulerFromQuat(quatFromEuler({0, -90, 0})), {0, 270, 0}, 1e-2f);
}

TEST(Transform, ParentingKeepsWorldPoseOrLocal) {
    Engine en;
    GameObject* p = en.createObject("p");
    p->transform()->setPosition({10, 0, 0});
    p->transform()->setEulerAngles({0, 90, 0});
    GameObject* c = en.createObject("c");
    c->transform()->setPosition({10, 0, 5});
    // With the parent's yaw of 90, its local +X points along world -Z. The world offset of (0, 0,
    // 5) is therefore -5 along local X.
    c->transform()->setParent(p->transform(), true);
    expectNear(c->transform()->position(), {10, 0, 5});
    expectNear(c->transform()->localPosition(), {-5, 0, 0});
    GameObject* d = en.createObject("d");
    d->transform()->setLocalPosition({0, 0, 1});
    // Keeps the local (0, 0, 1), which the parent's yaw turns to world +X: 10 + 1 = 11.
    d->transform()->setParent(p->transform(), false);
    expectNear(d->transform()->position(), {11, 0, 0});
    EXPECT_EQ(p->transform()->childCount(), 2);
    EXPECT_EQ(p->transform()->child(1), d->transform());
    EXPECT_EQ(p->transform()->find("d"), d->transform());
    // Without a second argument the world pose is kept. Keeping the local values would put d at
    // (0, 0, 1).
    d->transform()->setParent(nullptr);
    EXPECT_EQ(p->transform()->childCount(), 1);
    expectNear(d->transform()->position(), {11, 0, 0});
}

TEST(Transform, TranslateRotateAroundAndLookAt) {
    Engine en;
    Transform* t = en.createObject("t")->transform();
    t->setEulerAngles({0, 90, 0});
    // Moves along the object's own axes by default: forward is world +X here. The call with
    // Space::World below ignores the rotation.
    t->translate({0, 0, 2});
    expectNear(t->position(), {2, 0, 0});
    t->translate({0, 0, 2}, Space::World);
    expectNear(t->position(), {2, 0, 2});
    t->setPosition({1, 0, 0});
    // Moves the object round the point and turns it as well. The lookAt that follows sets the
    // facing anew.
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
    // The child's own flag is untouched by its parent, so it comes back by itself when the parent
    // does.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    p->setActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
}

namespace {
// The world matrix worked out from the local values alone, as a reference for the cache.
Mat4 worldFromScratch(const Transform& t) {
    // Applied from right to left: scale, then rotation, then translation, and after that the
    // parent's matrix.
    Mat4 local = glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                 glm::scale(Mat4(1), t.localScale());
    return t.parent() ? worldFromScratch(*t.parent()) * local : local;
}
// Worked out apart from the matrix, since uneven scales under rotated parents shear it and a
// rotation can no longer be read off cleanly. Normalizing at each level keeps rounding errors from
// growing down the chain.
Quat rotationFromScratch(const Transform& t) {
    return t.parent() ? glm::normalize(rotationFromScratch(*t.parent()) * t.localRotation()) : t.localRotation();
}
}  // namespace

// Every kind of change, on every level of a small tree whose values are read between changes (so
// that stale caches would show): each node's world values match a computation from scratch.
TEST(Transform, CachedWorldValuesFollowEveryChange) {
    Engine en;
    GameObject* a = en.createObject("a");
    GameObject* b = en.createObject("b", a->transform());
    GameObject* c = en.createObject("c", b->transform());
    GameObject* d = en.createObject("d", c->transform());
    GameObject* e = en.createObject("e");
    // e starts as a separate root, so changes to it must leave the chain a to d correct, and it
    // later serves as a new parent.
    std::vector<Transform*> all{a->transform(), b->transform(), c->transform(), d->transform(), e->transform()};
    using Op = std::function<void(Transform&)>;
    // The effects add up, as nothing is reset between operations. The scale factors 2, 1 and 0.5
    // multiply to 1, so repeated scaling keeps the volume and the matrices stay invertible for
    // inverseTransformPoint.
    const std::vector<std::pair<const char*, Op>> ops{
        {"setLocalPosition", [](Transform& t) { t.setLocalPosition(t.localPosition() + Vec3(1, 2, 3)); }},
        {"setLocalRotation",
         [](Transform& t) {
             t.setLocalRotation(t.localRotation() * quatFromEuler({10, 20, 30}));
         }},
        {"setLocalScale", [](Transform& t) { t.setLocalScale(t.localScale() * Vec3(2, 1, 0.5f)); }},
        {"setLocalEulerAngles",
         [](Transform& t) {
             t.setLocalEulerAngles({5, 40, 0});
         }},
        {"setPosition",
         [](Transform& t) {
             t.setPosition({3, -1, 7});
         }},
        {"setRotation",
         [](Transform& t) {
             t.setRotation(quatFromEuler({0, 45, 10}));
         }},
        {"translate",
         [](Transform& t) {
             t.translate({0, 0, 2});
         }},
        {"rotate self",
         [](Transform& t) {
             t.rotate({0, 30, 0});
         }},
        {"rotate world", [](Transform& t) { t.rotate(kUp, 15, Space::World); }},
        {"rotateAround",
         [](Transform& t) {
             t.rotateAround({1, 0, 0}, kUp, 60);
         }},
        {"lookAt",
         [](Transform& t) {
             t.lookAt(Vec3{9, 1, 9});
         }},
    };
    // Does two jobs: it compares every node, and by reading them all it fills their caches, so a
    // node that the next change fails to mark as outdated shows up in the next check.
    auto check = [&](const std::string& what) {
        for (Transform* t : all) {
            SCOPED_TRACE(what + " then reading " + t->gameObject()->name());
            Mat4 m = worldFromScratch(*t);
            // glm stores matrices by column, so m[3] is the translation.
            expectNear(t->position(), Vec3(m[3]), 1e-3f);
            expectNear(t->transformPoint({1, 1, 1}), Vec3(m * Vec4(1, 1, 1, 1)), 1e-3f);
            // The inverse magnifies rounding errors, hence the looser tolerance.
            expectNear(t->inverseTransformPoint(Vec3(m * Vec4(1, 2, 3, 1))), {1, 2, 3}, 1e-2f);
            Quat q = rotationFromScratch(*t);
            expectNear(t->forward(), q * kForward);
            expectNear(t->up(), q * kUp);
        }
    };
    // Fills the caches before the first change, which would otherwise meet nothing stale.
    check("nothing");
    for (auto& [name, op] : ops)
        for (Transform* t : all) {
            op(*t);
            check(std::string(name) + " on " + t->gameObject()->name());
        }
    // Moving a subtree under another parent, keeping the world pose and keeping the local one.
    c->transform()->setParent(e->transform(), true);
    check("setParent keeping the world pose");
    // c and d must now follow e, their new ancestor.
    e->transform()->translate({4, 0, 0});
    check("moving the new parent");
    c->transform()->setParent(a->transform(), false);
    check("setParent keeping the local values");
    b->transform()->setLocalPosition({-2, 0, 0});  // c no longer hangs from b
    check("moving the old parent");
}

// The change stamp: grows when the transform, its parent or an ancestor changes (also by
// re-parenting); reading values and changes elsewhere leave it alone.
TEST(Transform, ChangeStampTellsWhatMoved) {
    Engine en;
    Transform* root = en.createObject("root")->transform();
    Transform* mid = en.createObject("mid", root)->transform();
    Transform* leaf = en.createObject("leaf", mid)->transform();
    Transform* other = en.createObject("other")->transform();
    uint64_t seen = leaf->changeStamp();
    (void)leaf->position();
    (void)root->rotation();
    // other is no relative of leaf yet. It becomes an ancestor further down, and moving it then
    // does count.
    other->setPosition({1, 0, 0});
    mid->setSiblingIndex(0);
    EXPECT_FALSE(leaf->changedSince(seen)) << "reads, a stranger's move and a reorder are no change";

    using Op = std::function<void()>;
    // Run in this order: the last entry works because the one before it has put mid, and leaf with
    // it, under other.
    const std::vector<std::pair<const char*, Op>> changes{
        {"own position",
         [&] {
             leaf->setLocalPosition({0, 1, 0});
         }},
        {"parent's rotation",
         [&] {
             mid->rotate({0, 10, 0});
         }},
        {"grandparent's scale",
         [&] {
             root->setLocalScale({2, 2, 2});
         }},
        {"a second change before anyone looked",
         [&] {
             // Nothing is read between the two moves, so the second meets values already marked as
             // outdated.
             root->translate({1, 0, 0});
             root->translate({1, 0, 0});
         }},
        {"re-parented", [&] { mid->setParent(other, false); }},
        {"its new ancestor moved",
         [&] {
             other->setPosition({5, 0, 0});
         }},
    };
    for (auto& [what, change] : changes) {
        // Taken afresh for each entry, so an earlier change cannot make a later one pass.
        seen = leaf->changeStamp();
        change();
        EXPECT_TRUE(leaf->changedSince(seen)) << what;
        // Looking again without a change in between must report nothing new.
        seen = leaf->changeStamp();
        EXPECT_FALSE(leaf->changedSince(seen)) << what;
    }
}
