/*
 * These tests run whole seconds of simulated time on the car, jet, character and camera kits and
 * compare positions and speeds with the components' own settings. Input comes from pedals set
 * directly or from VirtualInput, whose static calls name no engine, so tests often return an axis
 * to 0 before the next stage. Most expectations are built from public fields such as acceleration
 * or distance, and tolerances cover the fixed 0.02 s step and smoothing. The wall and walking
 * tests also add a PhysicsWorld before they create colliders.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/kits/CarController.h"
#include "engine/kits/FollowCamera.h"
#include "engine/kits/JetFlightController.h"
#include "engine/kits/ThirdPersonController.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Modules.h"

using namespace ms;

namespace {

struct KitFixture : ::testing::Test {
    Engine engine;
    // The modules go in before a test body creates its first object, so components find them from
    // their first frame.
    void SetUp() override { addPresentationModules(engine); }
    // Time is turned into whole frames of 0.02 s, so 0.2 s is 10 frames and 1.5 s is 75. Adding
    // 0.5 before the cast rounds to the nearest frame, where a plain cast would lose one if the
    // product came out just under a whole number.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) engine.runFrame(0.02);
    }
};

}  // namespace

TEST_F(KitFixture, CarAcceleratesOnTheGasPedalAndBrakes) {
    GameObject* car = engine.createObject("FormulaCar");
    auto* drive = car->addComponent<CarController>();
    auto* gas = engine.createObject("gas")->addComponent<VehiclePedal>();
    auto* brake = engine.createObject("brake")->addComponent<VehiclePedal>();
    drive->gasPedal = gas;
    drive->brakePedal = brake;

    gas->pressed = true;  // as the boost button sets it
    seconds(1);
    // From rest, speed is acceleration times time, so one second should give the acceleration
    // value itself. The margin leaves room for a frame or so of delay.
    EXPECT_NEAR(drive->speed(), drive->acceleration * 1.0f, 0.5f);
    EXPECT_GT(car->transform()->position().z, 3.0f);
    EXPECT_NEAR(car->transform()->position().x, 0.0f, 1e-4);

    gas->pressed = false;
    brake->pressed = true;
    seconds(0.2);
    EXPECT_TRUE(drive->braking());
    // The 9 is the speed reached in the first second, and 0.2 s of braking is taken off it. A new
    // default acceleration would need a new number here.
    EXPECT_NEAR(drive->speed(), 9.0f - 0.2f * drive->brakeDeceleration, 0.3f);
    seconds(1);  // held brake at a stop reverses
    // Once the car rolls backwards the same pedal counts as reverse drive, so braking() must turn
    // false, and the speed is bounded by maxReverseSpeed.
    EXPECT_FALSE(drive->braking());
    EXPECT_LT(drive->speed(), -1.0f);
    EXPECT_LE(drive->speed(), 0.0f);
    EXPECT_GE(drive->speed(), -drive->maxReverseSpeed);
}

TEST_F(KitFixture, CarSteersFromTheAxesAndTopsOut) {
    GameObject* car = engine.createObject("car");
    auto* drive = car->addComponent<CarController>();
    VirtualInput::setAxis("Vertical", 1);
    VirtualInput::setAxis("Horizontal", 1);
    seconds(8);
    // Eight seconds is long enough to reach the top speed, and the exact match shows that the
    // speed is held there and does not creep past it.
    EXPECT_FLOAT_EQ(drive->speed(), drive->maxSpeed);
    // Flat out the wheels turn only so far.
    EXPECT_FLOAT_EQ(drive->steerAngle(), drive->maxSteerAngle * drive->highSpeedSteer);
    EXPECT_GT(glm::length(car->transform()->eulerAngles()), 10.0f);  // it has turned
    // Steering right turns clockwise seen from above (towards +X first).
    VirtualInput::setAxis("Horizontal", 0);
    VirtualInput::setAxis("Vertical", 0);
    // The first car has been circling for eight seconds and could be anywhere. A second engine
    // gives a car that starts at rest at the origin, so the sign of x after one second tells which
    // way it turned.
    Engine fresh;
    addPresentationModules(fresh);
    GameObject* c2 = fresh.createObject("c2");
    c2->addComponent<CarController>();
    VirtualInput::setAxis("Vertical", 1);
    VirtualInput::setAxis("Horizontal", 1);
    for (int i = 0; i < 50; ++i) fresh.runFrame(0.02);
    EXPECT_GT(c2->transform()->position().x, 0.0f);
}

TEST_F(KitFixture, PedalIsHeldWhilePressedAndLetGoWhenHidden) {
    auto* gas = engine.createObject("gas")->addComponent<VehiclePedal>();
    // The handler is called directly with empty event data, so no canvas or pointer is needed to
    // press the pedal.
    gas->onPointerDown({});
    EXPECT_TRUE(gas->pressed);
    // A hidden pedal gets no release from the finger, so it must let go by itself or the car would
    // keep accelerating.
    gas->gameObject()->setActive(false);
    EXPECT_FALSE(gas->pressed);
}

TEST_F(KitFixture, JetFliesOnAndClimbsFromTheStick) {
    GameObject* jet = engine.createObject("JetModel");
    jet->transform()->setPosition(Vec3(0, 50, 0));
    auto* fly = jet->addComponent<JetFlightController>();
    seconds(1);
    // No input has been given: the jet covers one second of cruiseSpeed along +Z and keeps its
    // height of 50.
    Vec3 p = jet->transform()->position();
    EXPECT_NEAR(p.z, fly->cruiseSpeed, 1.0f);
    EXPECT_NEAR(p.y, 50.0f, 1e-3);

    VirtualInput::setAxis("Vertical", 1);
    seconds(1);
    EXPECT_GT(jet->transform()->position().y, 55.0f);
    VirtualInput::setAxis("Vertical", 0);
    seconds(5);  // levels off by itself
    // Euler angles may come back as 359.9 instead of -0.1. deltaAngle takes the short way round,
    // so both count as nearly level.
    float pitch = jet->transform()->eulerAngles().x;
    EXPECT_NEAR(deltaAngle(pitch, 0), 0.0f, 0.5f);

    VirtualInput::setAxis("Horizontal", 1);
    seconds(1);
    EXPECT_GT(jet->transform()->position().x, 1.0f);
    EXPECT_NEAR(deltaAngle(jet->transform()->eulerAngles().z, -fly->maxBank), 0.0f, 1.0f);  // banked right
    VirtualInput::setAxis("Horizontal", 0);

    // It never goes below its floor.
    jet->transform()->setPosition(Vec3(0, 3, 0));
    VirtualInput::setAxis("Vertical", -1);
    // The jet starts at height 3 and dives for three seconds, long enough to press it against the
    // floor. The small margin in the check is for float rounding only.
    seconds(3);
    EXPECT_GE(jet->transform()->position().y, fly->minAltitude - 1e-4f);
    VirtualInput::setAxis("Vertical", 0);

    // Put down below its floor, it climbs up to it at its climb rate instead of jumping.
    jet->transform()->setPosition(Vec3(0, fly->minAltitude - 6, 0));
    // It starts 6 below the floor and has gained half of floorClimbRate by now. The two checks
    // together suit rates from 4 to about 12: slower would not arrive in 1.5 s, faster would
    // already be at the floor here.
    seconds(0.5);
    EXPECT_NEAR(jet->transform()->position().y, fly->minAltitude - 6 + 0.5f * fly->floorClimbRate, 0.2f);
    seconds(1);
    EXPECT_NEAR(jet->transform()->position().y, fly->minAltitude, 1e-3f);
}

TEST_F(KitFixture, FollowCameraSettlesBehindTheTarget) {
    GameObject* car = engine.createObject("car");
    car->transform()->setPosition(Vec3(5, 0, 5));
    GameObject* camGo = engine.createObject("cam");
    // The camera snaps to its target when it is shown. It is kept inactive until target is set,
    // since otherwise it would have nothing to snap to.
    camGo->setActive(false);
    auto* cam = camGo->addComponent<VehicleCamera>();
    cam->target = car->transform();
    camGo->setActive(true);  // snaps into place when shown
    EXPECT_NEAR(glm::length(camGo->transform()->position() - Vec3(5, cam->height, 5 - cam->distance)), 0.0f, 1e-4);
    car->transform()->setPosition(Vec3(5, 0, 25));
    // This time the target jumped 20 m while the camera was active, so the camera glides after it.
    // The check allows 0.05 where the snap above allowed 0.0001.
    seconds(3);
    EXPECT_NEAR(glm::length(camGo->transform()->position() - Vec3(5, cam->height, 25 - cam->distance)), 0.0f, 0.05f);
    EXPECT_GT(camGo->transform()->forward().z, 0.9f);
}

// Walls and props between the target and the rig pull it in, and the edge of a crate that a thin
// ray would slip past counts too, so the lens never ends up inside it.
TEST_F(KitFixture, FollowCameraKeepsOutOfWallsAndCrateEdges) {
    engine.addModule<PhysicsWorld>();
    // The crate is 1 m wide, so centred at x = 0.8 its near edge is at 0.3. A ray along x = 0
    // misses it, and only a test with some width finds it.
    struct Case {
        const char* name;
        Vec3 crate;
        bool pulledIn;
    };
    const Case cases[] = {
        {"crate on the line of sight", Vec3(0, 2, -4), true},
        {"crate edge beside the line", Vec3(0.8f, 2, -4), true},
        {"crate well aside", Vec3(3, 2, -4), false},
    };
    for (const Case& c : cases) {
        GameObject* robot = engine.createObject("robot");
        robot->addComponent<CapsuleCollider>();
        GameObject* crate = engine.createObject("crate");
        crate->transform()->setPosition(c.crate);
        crate->addComponent<BoxCollider>()->size = Vec3(1, 1, 1);
        GameObject* camGo = engine.createObject("cam");
        camGo->setActive(false);
        auto* cam = camGo->addComponent<FollowCamera>();
        cam->target = robot->transform();
        camGo->setActive(true);
        const Vec3 p = camGo->transform()->position();
        // The robot stands at the origin facing +Z, so the camera's distance behind it is simply
        // -z.
        const float back = -p.z;
        if (c.pulledIn) {
            // The crate's near face is 3.5 m behind the robot, so a camera that was pulled in
            // cannot be as far back as 3.7.
            EXPECT_LT(back, 4 - 0.3f) << c.name;
        } else EXPECT_NEAR(back, cam->distance, 1e-3) << c.name;
        // Wherever it stops, the lens is clear of the crate.
        EXPECT_TRUE(physics::overlapSphere(p, FollowCamera::kLensRadius * 0.9f).empty()) << c.name;
        // No frame runs between the cases, so a delayed removal would leave this case's crate in
        // the way of the next camera.
        for (GameObject* g : {robot, crate, camGo}) engine.destroyImmediate(g);
    }
}

TEST_F(KitFixture, CharacterWalksTurnsAndJumpsFromTheStick) {
    auto* world = engine.addModule<PhysicsWorld>();
    (void)world;
    GameObject* ground = engine.createObject("ground");
    ground->transform()->setPosition(Vec3(0, -0.5f, 0));
    // A box 1 m thick centred at -0.5 has its top at y = 0. Its 200 m sides leave room for the
    // whole walk.
    ground->addComponent<BoxCollider>()->size = Vec3(200, 1, 200);
    GameObject* robot = engine.createObject("RobotPlayer");
    robot->transform()->setPosition(Vec3(0, 1.05f, 0));
    auto* cc = robot->addComponent<CharacterController>();
    auto* walk = robot->addComponent<ThirdPersonController>();
    // The stick is then read in world directions, up as +Z and right as +X, so the checks need no
    // camera.
    walk->cameraRelative = false;
    // The model's animator sits on a child; it has no "Turn", which must not be asked for.
    auto ctrl = std::make_shared<AnimatorController>();
    for (auto [name, type] :
         {std::pair{"Forward", ParamType::Float}, {"OnGround", ParamType::Bool}, {"Jump", ParamType::Float}})
        ctrl->parameters.push_back({name, type, 0});
    ctrl->layers.push_back(AnimLayer{"Base", 1, 0, {AnimState{"Idle"}}, {}});
    auto* anim = engine.createObject("model", robot->transform())->addComponent<Animator>();
    anim->controller = ctrl;
    int debugLines = 0;
    // Log events are counted because asking the animator for a parameter it lacks would show up
    // there. The count is checked after the walk and the jump have both run.
    engine.events().addListener([&](const nlohmann::json& j) { debugLines += j["type"] == "log"; });
    // The robot starts a little above the ground, and this half second lets it settle before
    // grounded() is read.
    seconds(0.5);
    EXPECT_TRUE(walk->grounded());
    EXPECT_TRUE(anim->getBool("OnGround"));

    VirtualInput::setAxis("Vertical", 1);
    seconds(1);
    EXPECT_NEAR(robot->transform()->position().z, walk->moveSpeed, 0.5f);
    EXPECT_NEAR(walk->forwardAmount(), 1.0f, 1e-4);
    EXPECT_NEAR(anim->getFloat("Forward"), 1.0f, 0.05f);  // damped towards the amount

    // A stick to the right turns the robot to face +X, then it walks that way.
    VirtualInput::setAxis("Vertical", 0);
    VirtualInput::setAxis("Horizontal", 1);
    // This is longer than the forward walk because the robot first has to turn a quarter circle
    // from +Z to +X.
    seconds(1.5);
    EXPECT_GT(robot->transform()->forward().x, 0.99f);
    VirtualInput::setAxis("Horizontal", 0);

    // The height is taken after landing and walking, so the jump is measured from where the robot
    // really stands and not from where it was placed.
    float groundY = robot->transform()->position().y;
    VirtualInput::press("Jump");
    seconds(0.2);
    VirtualInput::release("Jump");
    EXPECT_GT(robot->transform()->position().y, groundY + 0.5f);
    EXPECT_FALSE(walk->grounded());
    EXPECT_FALSE(anim->getBool("OnGround"));
    EXPECT_GT(anim->getFloat("Jump"), 0.0f);  // rising
    // Two seconds cover the rest of the jump and the landing. The robot must be grounded again at
    // the height it left from.
    seconds(2);
    EXPECT_EQ(debugLines, 0);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(robot->transform()->position().y, groundY, 0.1f);
}

TEST_F(KitFixture, FollowCameraStopsInFrontOfAWallAndFollowsTheShownBody) {
    engine.addModule<PhysicsWorld>();
    GameObject* hidden = engine.createObject("FormulaCar");
    hidden->setActive(false);
    GameObject* car = engine.createObject("Buggy");
    // This box reaches back to z = -2, across the camera's line. If it counted as an obstacle, the
    // camera would be held against the car.
    car->addComponent<BoxCollider>()->size = Vec3(2, 1, 4);  // its own body is no wall
    GameObject* wall = engine.createObject("wall");
    wall->transform()->setPosition(Vec3(0, 1, -3));
    wall->addComponent<BoxCollider>()->size = Vec3(20, 10, 0.5f);
    GameObject* camGo = engine.createObject("cam");
    camGo->setActive(false);
    auto* cam = camGo->addComponent<VehicleCamera>();
    // The first entry is inactive, so followed() must pass over it and give the second. A vehicle
    // choice can then be made just by showing one body.
    cam->targets = {hidden->transform(), car->transform()};
    camGo->setActive(true);
    EXPECT_EQ(cam->followed(), car->transform());
    seconds(1);
    Vec3 p = camGo->transform()->position();
    // The wall is 0.5 m thick and centred at -3, so its near face is at -2.75. The camera has to
    // stop between that face and the car.
    EXPECT_GT(p.z, -3 + 0.25f) << "in front of the wall, not behind it";
    EXPECT_LT(p.z, 0.0f);
    wall->setActive(false);
    // With the wall hidden the camera drifts back out to its full distance, so being pulled in
    // leaves no lasting change.
    seconds(3);
    EXPECT_NEAR(camGo->transform()->position().z, -cam->distance, 0.05f);
}
