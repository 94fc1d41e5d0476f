/*
 * These tests fire projectiles and rays at box targets that write down each hit they receive. A
 * launcher or the test itself makes a copy of the shared bullet template, the engine steps it
 * forward, and the hit arrives as an ApplyDamage message carrying the amount and the owner.
 * Gravity is off, so flight times follow from distance and speed alone. The pool tests add that a
 * spent copy is kept and handed out again.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/kits/DamageRecord.h"
#include "engine/kits/ObjectPool.h"
#include "engine/kits/Projectile.h"
#include "engine/kits/ProjectileLauncher.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"

using namespace ms;

namespace {

// A target with both forms of the hit, as the game's damage adapters have.
class HitTarget : public Behaviour {
public:
    std::vector<DamageRecord> records;
    std::vector<int> amounts;
    void ApplyDamage(DamageRecord r) { records.push_back(r); }
    void ApplyDamageAmount(int d) { amounts.push_back(d); }
};
// Both methods share one message name and differ only in their argument, so the receiver has to be
// picked by the type of the value sent. The int form comes first here, so simply taking the first
// match would fail the record test.
MS_REFLECT(HitTarget, Behaviour) {
    t.op("ApplyDamage", &HitTarget::ApplyDamageAmount);
    t.op("ApplyDamage", &HitTarget::ApplyDamage);
}

struct WeaponFixture : ::testing::Test {
    Engine engine;
    PhysicsWorld* world = nullptr;
    std::shared_ptr<Template> bullet;
    void SetUp() override {
        MS_REGISTER_HERE(HitTarget);
        world = engine.addModule<PhysicsWorld>();
        world->setGravity(Vec3(0));
        // Copies are made from this one template, so a test that wants another speed must change
        // the root before it launches.
        bullet = std::make_shared<Template>("Bullet");
        auto* p = bullet->root().addComponent<Projectile>();
        p->speed = 50;
        p->damage = 10;
        p->lifetime = 2;
    }
    // The size is the full width of the box, so a wall 0.5 deep at z = 10 has its near face at
    // 9.75. The returned component is where the test reads the hits.
    HitTarget* wall(const std::string& name, Vec3 at, Vec3 size) {
        GameObject* go = engine.createObject(name);
        go->transform()->setPosition(at);
        go->addComponent<BoxCollider>()->size = size;
        return go->addComponent<HitTarget>();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(0.02);
    }
};

}  // namespace

TEST_F(WeaponFixture, RecordReachesTheRecordOverload) {
    GameObject* shooter = engine.createObject("shooter");
    HitTarget* t = wall("t", Vec3(0), Vec3(1));
    // The return value counts the receivers reached. It is 1 and not 2, since a record must not
    // also be delivered to the int form.
    EXPECT_EQ(applyDamage(*t->gameObject(), DamageRecord{25, shooter}), 1);
    ASSERT_EQ(t->records.size(), 1u);
    EXPECT_EQ(t->records[0].Damage, 25);
    EXPECT_EQ(t->records[0].Owner.get(), shooter);
    EXPECT_TRUE(t->amounts.empty());
    // A bare amount still reaches the int form.
    sendMessage(*t->gameObject(), "ApplyDamage", Value(7));
    EXPECT_EQ(t->amounts, std::vector<int>{7});
    // An inactive object takes no hits.
    t->gameObject()->setActive(false);
    EXPECT_EQ(applyDamage(*t->gameObject(), DamageRecord{5, nullptr}), 0);
}

TEST_F(WeaponFixture, ProjectileHitsWhatIsAheadButNotItsOwner) {
    GameObject* shooter = engine.createObject("shooter");
    shooter->addComponent<BoxCollider>()->size = Vec3(1);  // the muzzle sits inside the shooter
    auto* launcher = shooter->addComponent<ProjectileLauncher>();
    launcher->projectile = bullet;
    HitTarget* target = wall("target", Vec3(0, 0, 10), Vec3(2, 2, 0.5f));
    GameObject* shot = launcher->Launch();
    ASSERT_NE(shot, nullptr);
    // A Ref turns empty when its object is removed, which a plain pointer cannot show. It has to
    // be taken while the shot still exists.
    Ref<GameObject> shotRef = shot;
    // The shot can travel 15 m in this time and the near face is at 9.75, so it hits after about
    // 0.2 s.
    steps(15);  // 0.3 s at 50 m/s
    ASSERT_EQ(target->records.size(), 1u);
    EXPECT_EQ(target->records[0].Damage, 10);
    EXPECT_EQ(target->records[0].Owner.get(), shooter);
    EXPECT_FALSE(shotRef);  // spent and removed
}

TEST_F(WeaponFixture, FastShotDoesNotPassThroughAThinWall) {
    // The steps end at z = 16 and z = 32, on either side of a wall 0.05 thick at 20. Only a test
    // along the path between them can find it.
    bullet->root().getComponent<Projectile>()->speed = 800;  // 16 m a step
    HitTarget* target = wall("wall", Vec3(0, 0, 20), Vec3(4, 4, 0.05f));
    GameObject* gun = engine.createObject("gun");
    // No launcher is involved, so the owner has to be set by hand.
    engine.instantiate(*bullet, Vec3(0), Quat(1, 0, 0, 0))->getComponent<Projectile>()->owner = gun;
    steps(5);
    EXPECT_EQ(target->records.size(), 1u);
}

TEST_F(WeaponFixture, HomingFollowsTheSwitch) {
    for (bool homing : {true, false}) {
        SCOPED_TRACE(homing ? "homing on" : "homing off");
        HitTarget* target = wall(homing ? "a" : "b", Vec3(8, 0, 12), Vec3(1));
        GameObject* pad = engine.createObject("pad");
        auto* launcher = pad->addComponent<ProjectileLauncher>();
        launcher->projectile = bullet;
        launcher->speed = 20;
        // Aimed straight ahead (no target at launch), then told to home.
        GameObject* shot = launcher->Launch();
        // The shot's own homing flag stays on in both rounds, and only the launcher's flag
        // differs. The expected hits show that the launcher's flag decides, even for a shot
        // already in the air.
        auto* p = shot->getComponent<Projectile>();
        p->target = target->transform();
        p->homing = true;
        launcher->homing = homing;
        // This is 2 s, the bullet's whole lifetime, so a shot that misses is gone before the next
        // round starts.
        steps(100);
        EXPECT_EQ(target->records.size(), homing ? 1u : 0u);
        engine.destroy(target->gameObject());
        engine.destroy(pad);
        // destroy takes effect with the frame, so one more step clears the old target and launcher
        // out of the next round's way.
        steps(1);
    }
}

TEST_F(WeaponFixture, LauncherAimsAtItsTarget) {
    HitTarget* target = wall("t", Vec3(-6, 3, 6), Vec3(1));
    GameObject* pad = engine.createObject("pad");
    auto* launcher = pad->addComponent<ProjectileLauncher>();
    launcher->projectile = bullet;
    launcher->target = target->transform();
    // With homing off the shot cannot correct its course, so a hit proves that the launch
    // direction was right. The target is 9 m away, about nine steps of flight.
    launcher->homing = false;
    launcher->Launch();
    steps(20);
    EXPECT_EQ(target->records.size(), 1u);
}

TEST_F(WeaponFixture, PoolReusesCopiesAndRespectsItsLimit) {
    GameObject* holder = engine.createObject("pool");
    auto* pool = holder->addComponent<ObjectPool>();
    pool->prefab = bullet;
    pool->maxSize = 2;
    GameObject* a = pool->get(Vec3(0), Quat(1, 0, 0, 0));
    GameObject* b = pool->get(Vec3(0), Quat(1, 0, 0, 0));
    // Both allowed copies are out, so the caller gets null and has to cope with it. The pool does
    // not take back a copy in use.
    EXPECT_EQ(pool->get(Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(pool->release(a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool->countActive(), 1);
    GameObject* again = pool->get(Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    // It is the same object as before, switched on again and moved to the new place. Pointers kept
    // from its earlier use would therefore still point at it.
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform()->position(), Vec3(1, 2, 3));
    // Something that is not the pool's is removed, not kept.
    GameObject* stranger = engine.createObject("stranger");
    EXPECT_FALSE(pool->release(stranger));
    (void)b;
}

TEST_F(WeaponFixture, PooledShotGoesBackToThePoolOnHit) {
    GameObject* pad = engine.createObject("pad");
    auto* pool = pad->addComponent<ObjectPool>();
    pool->prefab = bullet;
    auto* launcher = pad->addComponent<ProjectileLauncher>();
    // The launcher gets no projectile of its own here, as the pool's prefab supplies the copies.
    launcher->pool = pool;
    HitTarget* target = wall("t", Vec3(0, 0, 5), Vec3(1));
    GameObject* first = launcher->Launch();
    steps(10);
    EXPECT_EQ(target->records.size(), 1u);
    EXPECT_EQ(pool->countAll(), 1);
    // One copy exists and none is active, so the hit gave the shot back instead of destroying it.
    EXPECT_EQ(pool->countActive(), 0);
    EXPECT_EQ(launcher->Launch(), first);  // the same copy flies again
    steps(10);
    EXPECT_EQ(target->records.size(), 2u);
}

TEST_F(WeaponFixture, RayShotHitsTheFirstColliderPastTheOwner) {
    GameObject* owner = engine.createObject("owner");
    owner->addComponent<BoxCollider>()->size = Vec3(1);
    HitTarget* near = wall("near", Vec3(0, 0, 5), Vec3(1));
    HitTarget* far = wall("far", Vec3(0, 0, 9), Vec3(1));
    // The ray starts inside the owner's box, which must be skipped. It is long enough to reach
    // both walls, so the empty list on the far one shows that the ray stops at its first hit.
    GameObject* hit = fireRay(Vec3(0), kForward, 20, DamageRecord{4, owner});
    EXPECT_EQ(hit, near->gameObject());
    EXPECT_EQ(near->records.size(), 1u);
    EXPECT_TRUE(far->records.empty());
    // Behind the origin there is nothing but the owner's own box, so the result is null and not
    // the owner.
    EXPECT_EQ(fireRay(Vec3(0), -kForward, 20, DamageRecord{4, owner}), nullptr);
}
