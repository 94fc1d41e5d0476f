// Flight on a walking character, the landing from the air, and the fall guard.
#include "tests/game/player/FormsFixture.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/player/FlyingController.h"
#include "game/player/HeightCollosionDetection.h"
#include "game/player/PlayerFall.h"
#include "game/player/Robot_Landing.h"

using namespace ms;
using formstest::FormsFixture;

namespace {

// The single layer holds just an Idle state, so the tests judge flight and landing by the
// parameters the game code sets, not by a change of animation state.
std::shared_ptr<AnimatorController> flightController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Flying", ParamType::Bool, 0},
                     {"Forward", ParamType::Float, 0},
                     {"ReturnToGround", ParamType::Trigger, 0},
                     {"land", ParamType::Bool, 0}};
    c->layers.push_back(AnimLayer{"Base", 1, 0, {AnimState{"Idle"}}, {}});
    return c;
}

// Wires a hero at height 10 to a flight controller and its widgets. Each test calls the controller
// directly and reads the result from the body, the animator or the active flags of the widgets.
struct FlightTest : FormsFixture {
    GameObject* hero = nullptr;
    FlyingController* flight = nullptr;
    RigidBody* body = nullptr;
    Animator* anim = nullptr;
    Slider* altitude = nullptr;
    GameObject *takeOff = nullptr, *landing = nullptr, *stick = nullptr, *fight = nullptr;

    void SetUp() override {
        FormsFixture::SetUp();
        auto widget = [&](const char* name) { return engine.createObject(name); };
        takeOff = widget("Fly");
        landing = widget("Land");
        stick = widget("Stick");
        fight = widget("Fight");
        GameObject* sliderGo = widget("Altitude");
        altitude = sliderGo->addComponent<Slider>();
        altitude->setMinValue(-1);
        altitude->setMaxValue(1);
        hero = engine.createObject("Hero");
        hero->transform()->setPosition(Vec3(0, 10, 0));
        body = hero->addComponent<RigidBody>();
        anim = hero->addComponent<Animator>();
        anim->controller = flightController();
        flight = hero->addComponent<FlyingController>();
        flight->flyingButton = takeOff->addComponent<Button>();
        flight->LandingButton = landing->addComponent<Button>();
        flight->MovementStick = stick;
        flight->FightControls = fight;
        flight->AltitudeSlider = altitude;
        GameObject* detector = engine.createObject("Detector", hero->transform());
        flight->HeightDetector = detector->addComponent<BoxCollider>();
        flight->HeightDetector->isTrigger = true;
        // It starts disabled, so finding it enabled after a landing proves that the landing
        // switched it on.
        flight->HeightDetector->setEnabled(false);
        // The references are all set before this frame, so the controller first runs fully wired.
        // Gravity can act on the body during it, which is why the velocity is cleared next.
        frame();
        body->setVelocity(Vec3(0));  // standing still when it takes off
    }
    float y() const { return hero->transform()->position().y; }
    // Advances by one fixed timestep, because the expected heights below are worked out per lift
    // step and not per rendered frame.
    void step() { engine.runFrame(engine.fixedDeltaTime()); }
};

}  // namespace

TEST_F(FlightTest, TakeOffLiftsOnceThenTheSliderMovesTheHeight) {
    flight->Flying();
    EXPECT_TRUE(flight->fly);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(anim->getBool("Flying"));
    for (GameObject* g : {takeOff, stick, fight}) EXPECT_FALSE(g->activeSelf()) << g->name();

    // One lift step a fraction of the way to height 20, then the slider at 0 holds it.
    const float y0 = y();
    step();
    // From a height of 10 this is 10 + (20 - 10) * 0.02 = 10.2.
    const float lifted = y0 + (20 - y0) * 0.02f;
    EXPECT_NEAR(y(), lifted, 1e-4f);
    EXPECT_TRUE(flight->FlightDetectionCollision);
    for (int i = 0; i < 20; ++i) step();
    EXPECT_NEAR(y(), lifted, 1e-4f);

    // The target is proportional to the slider: +1 climbs towards y + 5, -1 sinks towards y - 5,
    // and a small raise still lowers a high flyer.
    struct Case {
        float slider, from, to;
    };
    // In numbers, the first case goes from 10 to 10.1 and the second from 10 to 9.9. In the third
    // the target is 0.1 * (30 + 5) = 3.5, so one step takes 30 down to 29.47.
    for (const Case& c :
         {Case{1, 10, 10 + 5 * 0.02f}, Case{-1, 10, 10 - 5 * 0.02f}, Case{0.1f, 30, 30 + (0.1f * 35 - 30) * 0.02f}}) {
        hero->transform()->setPosition(Vec3(0, c.from, 0));
        altitude->setValue(c.slider);
        step();
        EXPECT_NEAR(y(), c.to, 1e-3f) << "slider " << c.slider << " at " << c.from;
    }
    flight->RevertSliderValue();
    EXPECT_EQ(altitude->value(), 0.0f);

    // The altitude controls come 3 seconds after the lift.
    landing->setActive(false);
    // Both are hidden by hand, so seeing them active later can come only from the delayed
    // switch-on. The steps already run count towards the 3 seconds, so adding more of them above
    // would eat into the margin of the 2.5 second wait.
    altitude->gameObject()->setActive(false);
    runFor(2.5);
    EXPECT_FALSE(landing->activeSelf());
    runFor(0.6);
    EXPECT_TRUE(landing->activeSelf());
    EXPECT_TRUE(altitude->gameObject()->activeSelf());
    EXPECT_TRUE(stick->activeSelf());
}

TEST_F(FlightTest, PressesAlternateAndEveryTakeOffLiftsAgain) {
    flight->Flying();
    step();
    // The same call lands when the hero is flying, and it leaves StartFlight true for the next
    // take-off.
    flight->Flying();  // landing
    EXPECT_FALSE(flight->fly);
    EXPECT_TRUE(flight->StartFlight);
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(anim->getBool("Flying"));
    EXPECT_FALSE(landing->activeSelf());
    EXPECT_FALSE(altitude->gameObject()->activeSelf());
    EXPECT_TRUE(flight->HeightDetector->enabled());

    // Gravity is back on after the landing, so height and speed are reset to give the second lift
    // the same start as the first: 10 to 10.2.
    hero->transform()->setPosition(Vec3(0, 10, 0));
    body->setVelocity(Vec3(0));
    flight->Flying();  // take-off again
    EXPECT_TRUE(flight->fly);
    step();
    EXPECT_NEAR(y(), 10 + 10 * 0.02f, 0.01f);
}

TEST_F(FlightTest, ContactsAfterTheFirstLiftFreezeAndFreeTheBody) {
    Collision c;
    flight->onCollisionEnter(c);
    EXPECT_FALSE(body->isKinematic) << "before the first lift contacts are the body's own business";
    flight->Flying();
    // The lift happens in this step, not in the Flying() call, and contacts count from then on.
    step();
    flight->onCollisionEnter(c);
    EXPECT_TRUE(body->isKinematic);
    // A drag other than 0 shows that leaving the contact resets it.
    body->drag = 3;
    flight->onCollisionExit(c);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->drag, 0.0f);
}

TEST_F(FlightTest, GroundUnderTheDetectorGivesTheFightBack) {
    GameObject* feet = engine.createObject("Feet");
    auto* ground = feet->addComponent<HeightCollosionDetection>();
    auto* box = feet->getComponent<BoxCollider>();
    // Adding the detection component does not bring a collider along, so this object gets its box
    // by hand and then serves as what enters the trigger.
    EXPECT_EQ(box, nullptr);
    box = feet->addComponent<BoxCollider>();
    GameObject* feet2 = engine.createObject("Feet2");
    // The object stays inactive until both components are on it, so the detector starts up with
    // the box already there to be found.
    feet2->setActive(false);
    auto* box2 = feet2->addComponent<BoxCollider>();
    ground = feet2->addComponent<HeightCollosionDetection>();
    feet2->setActive(true);
    EXPECT_EQ(ground->FallDetector.get(), box2) << "it takes the box on its own object";
    ground->SuperHeroAnimator = anim;
    ground->FlyingMechanics = flight;
    fight->setActive(false);
    // One contact gives the fight controls back and turns the detector's own box off;
    // ActivateHeightDetector() arms it again.
    ground->onTriggerEnter(box);
    EXPECT_FALSE(box2->enabled());
    EXPECT_TRUE(fight->activeSelf());
    ground->ActivateHeightDetector();
    EXPECT_TRUE(box2->enabled());
}

TEST_F(FormsFixture, LandingModelHandsOverToAFreshRobot) {
    GameObject* model = engine.createObject("LandingRobot");
    model->transform()->setPosition(Vec3(2, 5, 3));
    model->addComponent<Animator>()->controller = flightController();
    // Child i sits at (i, 1, -i). With the model at (2, 5, 3), child 3 is at x 5 and z 0, which is
    // where the dust is expected, but at a height of -0.02 and not at the child's own 6.
    for (int i = 0; i < 4; ++i)
        engine.createObject("c" + std::to_string(i), model->transform())->transform()->setLocalPosition(Vec3(i, 1, -i));
    auto* landing = model->addComponent<Robot_Landing>();
    landing->player = templ("RobotPlayer");
    landing->effect = templ("Dust");

    GameObject* other = engine.createObject("Prop");
    other->setLayer(8);
    auto* propBox = other->addComponent<BoxCollider>();
    landing->onTriggerEnter(propBox);
    EXPECT_FALSE(model->getComponent<Animator>()->getBool("land")) << "only the default layer lands it";
    GameObject* floor = engine.createObject("Floor");
    landing->onTriggerEnter(floor->addComponent<BoxCollider>());
    EXPECT_TRUE(model->getComponent<Animator>()->getBool("land"));

    landing->landingsuccess();
    frame();
    EXPECT_FALSE(model->activeSelf());
    GameObject* dust = engine.find("Dust");
    ASSERT_NE(dust, nullptr);
    EXPECT_NEAR(glm::length(dust->transform()->position() - Vec3(2 + 3, -0.02f, 3 - 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(dust->transform()->eulerAngles().x, 90.0f, 1e-3f);
    GameObject* robot = engine.find("RobotPlayer");
    ASSERT_NE(robot, nullptr);
    EXPECT_NEAR(glm::length(robot->transform()->position() - Vec3(2, 5, 3)), 0.0f, 1e-4f);
    runFor(1.6);
    EXPECT_EQ(engine.find("Dust"), nullptr);
}

TEST_F(FormsFixture, FallingBelowFortyFreezesTheGame) {
    GameObject* player = engine.createObject("Player");
    player->addComponent<PlayerFall>();
    // The limit is exclusive: -40 exactly still runs and -40.01 freezes. The player has no rigid
    // body, so it stays at the height it is given.
    for (auto [height, frozen] : {std::pair{-40.0f, false}, {-40.01f, true}}) {
        engine.setTimeScale(1);
        player->transform()->setPosition(Vec3(0, height, 0));
        frame();
        EXPECT_EQ(engine.timeScale() == 0, frozen) << height;
    }
}
