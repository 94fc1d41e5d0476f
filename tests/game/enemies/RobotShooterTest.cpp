// Enemy robots (patrol, detection, approach, shooting, knock-down, idle blend) and tanks.
#include <algorithm>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/EnemyRobotMover.h"
#include "game/enemies/EnemyTank.h"
#include "game/level/Combat.h"
#include "tests/game/enemies/ArenaFixture.h"

using combattest::ArenaFixture;

namespace {

class RobotShooter : public ArenaFixture {
protected:
    // Null when the template cannot be placed. The tests here use the result unchecked, so a
    // missing asset stops them at the first access.
    EnemyRobotShooter* robotAt(ms::Vec3 at, const std::string& kind = "EnemyRobot") {
        ms::GameObject* go = place(kind, at);
        return go ? go->getComponent<EnemyRobotShooter>() : nullptr;
    }
    static ms::Animator* anim(EnemyRobotShooter* r) { return r->eRM->animator.get(); }
    ms::Transform* waypoint(ms::Vec3 at) {
        ms::GameObject* w = engine.createObject("wp");
        w->transform()->setPosition(at);
        return w->transform();
    }
};

// WalkingWayPoints is called by hand, so one decision is seen in isolation. The robot starts with
// waypoint 0 as its choice: at 34 units it counts as reached and another index is drawn, at 36 it
// is kept. The player stands 55 units off so that detection does not interfere.
TEST_F(RobotShooter, PatrollingRobotChangesWaypointOnlyWithin35Units) {
    struct Case {
        float distance;
        bool changes;
    };
    for (Case c : {Case{34, true}, Case{36, false}}) {
        player->transform()->setPosition(ms::Vec3(0, 0, -55));
        EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 0));
        r->wayPoint.wP = {waypoint(ms::Vec3(c.distance, 0, 0)), waypoint(ms::Vec3(-20, 0, 0)),
                          waypoint(ms::Vec3(0, 0, 20))};
        r->isWalker = true;
        r->WalkingWayPoints();
        // Holds only because a redraw does not give back the waypoint just reached; otherwise the
        // near case would fail now and then.
        EXPECT_EQ(r->random != 0, c.changes) << c.distance;
        EXPECT_TRUE(anim(r)->getBool("StartWalk"));
        EXPECT_FLOAT_EQ(r->agent->speed, 2.5f);
        ms::Vec3 want = r->wayPoint.wP[static_cast<size_t>(r->random)]->position();
        EXPECT_LT(flat(r->agent->destination(), want), 0.5f) << c.distance;
        engine.destroy(r->gameObject());
        frame();
    }
}

// The single waypoint is 5 units away, so it already counts as reached and a new choice is due.
// With one entry there is no different index to find, and the choice must settle on 0 instead of
// searching on. Three seconds at the walking speed of 2.5 cover 7.5 units, enough to arrive.
TEST_F(RobotShooter, WalkerWithOneWaypointKeepsIt) {
    player->transform()->setPosition(ms::Vec3(0, 0, -55));
    EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 0));
    r->wayPoint.wP = {waypoint(ms::Vec3(5, 0, 0))};
    r->isWalker = true;
    r->WalkingWayPoints();
    EXPECT_EQ(r->random, 0);
    runFor(3);
    EXPECT_LT(flat(r->transform()->position(), ms::Vec3(5, 0, 0)), 1.0f);
}

TEST_F(RobotShooter, DetectsThePlayerOnceAndAimsByForm) {
    // The jet is aimed at by its child 1 when it is detected, then by child 0 from the next frame.
    ms::GameObject* jet = engine.createObject("JetModel");
    jet->setTag("Player");
    // Two children are needed because the aim points are picked by child index, 1 and then 0.
    for (int i = 0; i < 2; ++i) engine.createObject("jetaim" + std::to_string(i), jet->transform());
    gm->activePlayer = jet;
    EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 40));
    auto* sphere = r->getComponent<ms::SphereCollider>();
    r->onTriggerEnter(sphere);  // its own collider is not the player: nothing
    EXPECT_FALSE(r->isTarget);
    r->onTriggerEnter(jet->addComponent<ms::SphereCollider>());
    EXPECT_TRUE(r->isTarget);
    EXPECT_TRUE(r->isWalker);
    // Detection switches its own trigger off, so the player cannot be found a second time.
    EXPECT_FALSE(sphere->enabled());
    EXPECT_EQ(r->playerTarget.get(), jet->transform()->child(1));
    frame();
    EXPECT_EQ(r->playerTarget.get(), jet->transform()->child(0));
}

// Robots do not set each other off; one given a target of its own goes for it when anything
// enters its volume, but not for what stood in it before it was given one.
TEST_F(RobotShooter, ATargetOfItsOwnIsTakenAtTheNextEntry) {
    player->transform()->setPosition(ms::Vec3(0, 0, -40));
    EnemyRobotShooter* a = robotAt(ms::Vec3(0, 0, 30));
    EnemyRobotShooter* b = robotAt(ms::Vec3(8, 0, 30));
    runFor(0.5);
    EXPECT_FALSE(a->isTarget);
    EXPECT_FALSE(b->isTarget);
    ms::GameObject* escort = engine.createObject("Escort");
    a->targetOther = escort->transform();
    runFor(0.5);
    EXPECT_FALSE(a->isTarget);
    robotAt(ms::Vec3(-8, 0, 30));
    runFor(0.2);
    EXPECT_TRUE(a->isTarget);
    EXPECT_FALSE(b->isTarget);
}

TEST_F(RobotShooter, ApproachesStopsAtTheTargetDistanceAndShoots) {
    player->transform()->setPosition(ms::Vec3(0, 0, -20));
    EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 20));
    runFor(0.5);
    EXPECT_FALSE(r->isTarget);  // 40 m away: outside its 16 m volume
    // Now 12 m from the robot: inside the detection volume, but still beyond the shooting
    // distance, so it has to walk in first.
    player->transform()->setPosition(ms::Vec3(0, 0, 8));
    runFor(0.5);
    ASSERT_TRUE(r->isTarget);
    EXPECT_EQ(r->playerTarget.get(), player->transform()->child(2));
    // It walks in at its next decisions and shoots from under 10 m.
    runFor(6);
    float d = glm::distance(r->transform()->position(), r->playerTarget->position());
    EXPECT_LT(d, r->targetdistance);
    // The lower bound shows that it stopped and did not walk on into the player.
    EXPECT_GT(d, r->targetdistance - 3.5f);
    EXPECT_TRUE(anim(r)->getBool("Shoot"));
    EXPECT_FALSE(anim(r)->getBool("StartWalk"));
    EXPECT_LT(r->transform()->forward().z, -0.9f);  // facing the player
    // The shooting clip's events fire bullets that fly at the player and hurt it.
    float before = gm->playerHealth;
    runFor(3);
    EXPECT_LT(gm->playerHealth, before);
}

// Walking needs a distance above targetdistance and shooting one below it, so exact equality
// changes nothing. The aim point is offset from the robot's actual position to make the distance
// exactly 10.
TEST_F(RobotShooter, AtExactlyTheTargetDistanceNeitherWalksNorShoots) {
    EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 0));
    ms::GameObject* aim = engine.createObject("aimHere");
    ms::Vec3 at = r->transform()->position();
    aim->transform()->setPosition(at + ms::Vec3(0, 0, 10));
    r->isTarget = true;
    r->playerTarget = aim->transform();
    r->targetdistance = 10;
    // Set beforehand so that a flag left alone can be told from one that was cleared.
    anim(r)->setBool("StartWalk", true);
    r->AttackPlayer();
    EXPECT_TRUE(anim(r)->getBool("StartWalk"));
    EXPECT_FALSE(anim(r)->getBool("Shoot"));
    EXPECT_FLOAT_EQ(r->agent->speed, 2.5f);  // the template's: untouched
    aim->transform()->setPosition(at + ms::Vec3(0, 0, 9.9f));
    r->AttackPlayer();
    EXPECT_TRUE(anim(r)->getBool("Shoot"));
}

// AttackPlayer starts the shooting from 5 units away, and the next WalkingWayPoints call is the
// decision that has to end it. Variant 0 tries game over, variant 1 electrocution.
TEST_F(RobotShooter, StopsShootingAtItsNextDecisionAfterGameOverOrWhileElectrocuted) {
    for (int variant = 0; variant < 2; ++variant) {
        player->transform()->setPosition(ms::Vec3(0, 0, 5));
        EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 0));
        r->isTarget = true;
        r->playerTarget = player->transform()->child(2);
        r->AttackPlayer();
        ASSERT_TRUE(anim(r)->getBool("Shoot"));
        if (variant == 0) gm->gameOver = true;
        else anim(r)->setBool("Electricuted", true);
        r->WalkingWayPoints();
        EXPECT_FALSE(anim(r)->getBool("Shoot")) << variant;
        // The game manager is shared by both passes, so the flag must be cleared or the second
        // robot would be stopped by game over instead. The electrocuted flag sits on the robot's
        // own animator and goes with it.
        gm->gameOver = false;
        engine.destroy(r->gameObject());
        frame();
    }
}

// bulletParticle plays two parts: in a gun robot it is the prototype that is copied and stays
// inactive, in a flame robot it is the flame itself, switched on by EnemyShoot and off by
// DisableFlame.
TEST_F(RobotShooter, ShotsFromAnimationEvents) {
    // A gun robot fires copies of its bullet along the muzzle; a flame robot switches its flame on
    // and off.
    EnemyRobotShooter* gun = robotAt(ms::Vec3(-10, 0, 0));
    gun->EnemyShoot();
    frame();
    EXPECT_EQ(countNamed("Bullet"), 2);  // the hidden prototype and one copy
    EXPECT_FALSE(gun->bulletParticle->activeSelf());

    EnemyRobotShooter* flame = robotAt(ms::Vec3(10, 0, 0), "FlameRobot");
    ASSERT_TRUE(flame->isflame);
    EXPECT_FALSE(flame->bulletParticle->activeSelf());
    flame->EnemyShoot();
    EXPECT_TRUE(flame->bulletParticle->activeSelf());
    flame->DisableFlame();
    EXPECT_FALSE(flame->bulletParticle->activeSelf());
}

// A player form outside the robot's aim table, with an upright body of `height` metres.
ms::GameObject* arenaForm(ms::Engine& engine, const char* name, ms::Vec3 at, float height) {
    ms::GameObject* form = engine.createObject(name);
    form->setTag("Player");
    form->transform()->setPosition(at);
    auto* cc = form->addComponent<ms::CharacterController>();
    cc->height = height;
    // Half the height caps the radius, so the capsule is never wider than it is tall: at 1.2 m
    // both limits give 0.6, and a lower body gets a smaller radius.
    cc->radius = std::min(0.6f, height / 2);
    // Lifts the body 0.05 off the object's origin: a height of 1.2 puts the centre at 0.65 and the
    // capsule from 0.05 to 1.25.
    cc->center = ms::Vec3(0, height / 2 + 0.05f, 0);
    return form;
}

TEST_F(RobotShooter, ShotsGoAtTheTargetsBodyWhateverItsHeight) {
    // The robot form's body crosses the muzzle's line, which is kept; a low crocodile and a flyer
    // overhead would be missed by it, and are shot at their bodies' middles instead.
    struct Case {
        const char* name;
        ms::Vec3 at;
        float height;
        bool straight;
    };
    for (Case c : {Case{"robot", {0, 0, 8}, 0, true}, Case{"Crocodile", {0, 0, 8}, 1.2f, false},
                   Case{"Crocodile", {3, 0, 14}, 1.2f, false}, Case{"Flyer", {0, 6, 9}, 1.9f, false}}) {
        SCOPED_TRACE(c.name);
        // Height 0 marks the case that uses the fixture's own player; the others build a form,
        // which this test must destroy again.
        ms::GameObject* form = c.height > 0 ? arenaForm(engine, c.name, c.at, c.height) : player;
        form->transform()->setPosition(c.at);
        frame();
        EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 0));
        r->isTarget = true;
        r->playerTarget = c.height > 0 ? EnemyRobotShooter::detectionAim(*form) : player->transform()->child(2);
        r->AttackPlayer();
        // No frame runs between the robot's creation and the reading of the velocity below, so
        // what is measured is the launch velocity, before physics has acted on the bullet.
        r->EnemyShoot();
        ms::GameObject* shot = nullptr;
        engine.forEachObject([&](ms::GameObject& g) {
            // The active check skips the robot's hidden prototype, which has the same name.
            // Returning false ends the search at the first match.
            if (g.name() == "Bullet" && g.activeSelf()) shot = &g;
            return !shot;
        });
        ASSERT_TRUE(shot);
        ms::Vec3 v = shot->getComponent<ms::RigidBody>()->velocity();
        EXPECT_NEAR(glm::length(v), r->bulletSpeed, 1e-3f);
        if (c.straight) {
            EXPECT_LT(glm::distance(v, r->bulletSpawnPoint->forward() * r->bulletSpeed), 1e-4f);
        } else {
            // Its line passes through the middle of the body.
            ms::Bounds body;
            ASSERT_TRUE(combat::solidBounds(*form, body));
            ms::Vec3 from = shot->transform()->position(), to = body.center - from;
            // A dot product above 0.9999 allows an error of roughly 0.8 degrees. The speed was
            // checked separately, so only the direction matters here.
            EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(to)), 0.9999f);
        }
        engine.destroy(r->gameObject());
        // A bullet left behind could be taken for the next case's shot.
        engine.destroy(shot);
        if (form != player) engine.destroy(form);
        frame();
    }
}

TEST_F(RobotShooter, GunAndMissileRobotsHitAStillPlayerInFrontOfThem) {
    // The missile robot's launcher sits well to the side of its body, as high as the robot
    // form's head; its shots must still meet a player who does not move.
    auto* body = player->getComponent<ms::CharacterController>();
    body->height = 2.6f;  // the robot form's own
    body->radius = 0.6f;
    for (const char* kind : {"EnemyRobot", "MissileRobot"}) {
        SCOPED_TRACE(kind);
        player->transform()->setPosition(ms::Vec3(0, 0, 0));
        gm->playerHealth = 100;
        EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 12), kind);
        r->transform()->setEulerAngles(ms::Vec3(0, 180, 0));
        runFor(10);
        EXPECT_TRUE(r->isTarget);
        EXPECT_LT(gm->playerHealth, 100.0f);
        engine.destroy(r->gameObject());
        frame();
    }
}

// The fixture's player is moved 60 units away and the crocodile made the active form, so the robot
// has only the crocodile to react to. At 14 units it is inside the detection volume but outside
// shooting distance.
TEST_F(RobotShooter, FightsAFormOutsideItsAimTableAndFollowsItWhenItLeaves) {
    // A crocodile, lower than the robot's muzzle: found, approached, shot and hurt; when it walks
    // off past the shooting distance the robot follows and shoots again.
    player->transform()->setPosition(ms::Vec3(0, 0, -60));
    ms::GameObject* croc = arenaForm(engine, "Crocodile", ms::Vec3(0, 0, 14), 1.2f);
    gm->activePlayer = croc;
    EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 0));
    runFor(6);
    ASSERT_TRUE(r->isTarget);
    EXPECT_TRUE(anim(r)->getBool("Shoot"));
    EXPECT_LT(flat(r->transform()->position(), croc->transform()->position()), r->targetdistance);
    float before = gm->playerHealth;
    runFor(3);
    EXPECT_LT(gm->playerHealth, before);

    // At least 20 units from the robot, beyond its 16 m detection volume, so the chase rests on
    // the target it already holds and not on a new detection.
    croc->transform()->setPosition(ms::Vec3(20, 0, -10));
    runFor(1.5);
    EXPECT_TRUE(anim(r)->getBool("StartWalk"));
    runFor(8);
    EXPECT_LT(flat(r->transform()->position(), croc->transform()->position()), r->targetdistance);
    EXPECT_TRUE(anim(r)->getBool("Shoot"));
}

TEST_F(RobotShooter, FlameRobotBurnsThePlayerAFewTimesASecond) {
    player->transform()->setPosition(ms::Vec3(0, 0, 0));
    // The robot stands on the +z side of the player, so it is turned half round to point its flame
    // at them.
    robotAt(ms::Vec3(0, 0, 5), "FlameRobot")->transform()->setEulerAngles(ms::Vec3(0, 180, 0));
    float before = gm->playerHealth;
    runFor(6);
    EXPECT_LT(gm->playerHealth, before);
    // A loss of 40 is eight hits in six seconds.
    EXPECT_GE(gm->playerHealth, before - 40);  // each hitting particle takes 5: a thin stream
}

// isTarget is set by hand in place of a detection. The agent is switched off and the body made
// non-kinematic together, so that navigation no longer steers a robot that physics is moving. The
// kill is counted in the same call, with no frame needed.
TEST_F(RobotShooter, KnockDownKillsAFoundRobot) {
    EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 0));
    r->isTarget = true;
    r->DisableThings();
    EXPECT_FALSE(r->agent->enabled());
    EXPECT_FALSE(r->rgb->isKinematic);
    EXPECT_TRUE(r->eFG->dead);
    EXPECT_EQ(kills(), 1);
}

TEST_F(RobotShooter, IdleBlendDriftsToEachDrawAndRestsEightSeconds) {
    player->transform()->setPosition(ms::Vec3(0, 0, -60));  // out of its sight: it idles
    EnemyRobotShooter* r = robotAt(ms::Vec3(0, 0, 0));
    EnemyRobotMover* m = r->eRM.get();
    ASSERT_EQ(m->maxIdleAnim, 3);
    // It starts resting on idle 0; each draw is reached within 200 frames of 0.01 and held.
    runFor(7.9);
    EXPECT_FLOAT_EQ(anim(r)->getFloat("Idle"), 0);
    std::set<int> seen;
    for (int cycle = 0; cycle < 8; ++cycle) {
        runFor(0.2);
        int drawn = m->random;
        ASSERT_GE(drawn, 0);
        ASSERT_LT(drawn, 3);
        seen.insert(drawn);
        runFor(3.4);
        EXPECT_EQ(static_cast<int>(anim(r)->getFloat("Idle")), drawn) << cycle;
        float rested = anim(r)->getFloat("Idle");
        runFor(4.3);
        EXPECT_FLOAT_EQ(anim(r)->getFloat("Idle"), rested) << cycle;
        while (m->random == drawn && engine.time() < 400) runFor(0.1);  // the next, different draw
        if (m->random == drawn) break;
    }
    EXPECT_GE(seen.size(), 2u);
}

// Counts launches by watching for new rockets after each frame, since a rocket may hit and vanish
// before a longer run ends.
class Tank : public ArenaFixture {
protected:
    // Rockets launched while `seconds` pass, counted as they appear.
    int launchedDuring(double seconds) {
        int launched = 0;
        // The small margin absorbs rounding in the summed frame times: a request for 1/60 s then
        // runs one frame and not two.
        double end = engine.time() + seconds - 1e-9;
        while (engine.time() < end) {
            frame();
            engine.forEachObject([&](ms::GameObject& g) {
                if (g.name() != "EnemyRocket") return true;
                // Handles of removed rockets read null, so a new rocket in an old one's memory
                // still counts.
                bool known = std::any_of(seen.begin(), seen.end(),
                                         [&](const ms::Ref<ms::GameObject>& r) { return r.get() == &g; });
                if (!known) {
                    // Remembered at once, so a rocket that lives for many frames is counted only
                    // on the first.
                    seen.emplace_back(&g);
                    ++launched;
                }
                return true;
            });
        }
        return launched;
    }
    // Kept between calls, so a rocket launched in one window and still flying in the next is not
    // counted twice.
    std::vector<ms::Ref<ms::GameObject>> seen;
};

// maxRange is squared, so 1600 is 40 units. At 45 the square is 2025: the tank turns to the player
// but holds fire. At 30 it is 900 and the tank fires.
TEST_F(Tank, TurnsAlwaysButFiresOnlyInRangeAndNeverDead) {
    EnemyTank* tank = place("EnemyTank", ms::Vec3(0, 0, 0))->getComponent<EnemyTank>();
    ASSERT_FLOAT_EQ(tank->maxRange, 1600);
    player->transform()->setPosition(ms::Vec3(45, 0, 0));
    EXPECT_EQ(launchedDuring(1), 0);
    EXPECT_GT(tank->transform()->forward().x, 0.99f);
    EXPECT_FALSE(tank->isInRange);

    player->transform()->setPosition(ms::Vec3(0, 0, 30));
    EXPECT_EQ(launchedDuring(1.0 / 60), 1);  // the first on the first frame in range
    EXPECT_TRUE(tank->isInRange);
    EXPECT_GT(tank->transform()->forward().z, 0.99f);
    // With the first shot at time 0, the next come one and two intervals later. Stopping 0.1 s
    // short of two intervals leaves room for just one.
    EXPECT_EQ(launchedDuring(tank->fireRate * 2 - 0.1), 1);

    // Set directly while the player is still in range, so this flag alone accounts for two
    // intervals without a rocket.
    tank->dead = true;
    EXPECT_EQ(launchedDuring(tank->fireRate * 2), 0);
}

TEST_F(Tank, HealthBarFollowsItsHealth) {
    EnemyTank* tank = place("EnemyTank", ms::Vec3(0, 0, 0))->getComponent<EnemyTank>();
    ASSERT_TRUE(tank->healthSlider);
    EXPECT_FLOAT_EQ(tank->healthSlider->normalizedValue(), 1.0f);
    tank->ReduceEnemyHealth(50);
    // A loss of 50 takes a quarter off the bar, so the template's full health is 200: 150 / 200 =
    // 0.75.
    EXPECT_FLOAT_EQ(tank->healthSlider->normalizedValue(), 0.75f);
}

TEST_F(Tank, RocketHitsThePlayerForItsDamage) {
    place("EnemyTank", ms::Vec3(0, 0, 0));
    player->transform()->setPosition(ms::Vec3(0, 0, 15));
    float before = gm->playerHealth;
    runFor(1.0);
    // Exactly one rocket must land within the second; a second hit would make the loss 20.
    EXPECT_FLOAT_EQ(gm->playerHealth, before - 10);
}

}  // namespace
