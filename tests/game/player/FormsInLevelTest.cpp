// The car and the jet in the shipped level scene, with physics: the car level drives from the car
// canvas, the jet level flies back to the robot through the jet's own controls, and a run through
// every change of form keeps each form's controls, cameras and skins right.
#include "tests/support/GamePlayFixture.h"

#include "engine/anim/PoseBlend.h"
#include "engine/input/Input.h"
#include "engine/kits/CarController.h"
#include "engine/kits/FollowCamera.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

using namespace ms;

namespace {

// Runs the shipped level with physics switched on. The helpers find objects by scene path and put
// fingers down at screen coordinates, so a test reaches the vehicle code through the same widgets
// a player touches.
class FormsInLevel : public mstest::GamePlayFixture {
protected:
    void SetUp() override {
        GamePlayFixture::SetUp();
        // Added before a test calls startLevel, so the level has physics from its first frame.
        engine->addModule<PhysicsWorld>();
    }
    // A finger on the middle of a widget: down now, up when `release` is called.
    Vec2 centreOf(const std::string& path) {
        // The rectangle is worked out for the current screen size at the time of the call. A
        // missing path records a failure and gives back a default point, because gtest's ASSERT
        // macros cannot be used in a function that returns a value.
        GameObject* o = at(path);
        EXPECT_TRUE(o) << path;
        if (!o) return {};
        return o->getComponent<RectTransform>()->screenRect(UISystem::of(*engine).screenSize()).center();
    }
    // Leaves the finger down, so a pedal stays pressed through any later run() until release() is
    // called with the same path. The one frame lets the UI act on the event before the test looks
    // at the result.
    void press(const std::string& path) {
        Vec2 c = centreOf(path);
        InputSystem::of(*engine).pointerDown(c.x, c.y);
        frames(1);
    }
    void release(const std::string& path) {
        Vec2 c = centreOf(path);
        InputSystem::of(*engine).pointerUp(c.x, c.y);
        frames(1);
    }
    void tap(const std::string& path) {
        press(path);
        release(path);
    }
    // Index 0 is the robot's control set and 1 the jet's, as the steps table further down pairs
    // them.
    bool controlsShown(int i) const { return shown(ui()->Controls[i]); }
    // Gives "-" for a missing object, renderer, slot or material, so a comparison fails with
    // readable text instead of crashing on a null pointer.
    std::string material(const std::string& path, int slot = 0) const {
        auto* r = at(path) ? at(path)->getComponent<MeshRenderer>() : nullptr;
        if (!r || static_cast<int>(r->materials.size()) <= slot || !r->materials[slot]) return "-";
        return r->materials[slot]->assetName();
    }
};

}  // namespace

TEST_F(FormsInLevel, CarLevelDrivesFromTheCarCanvas) {
    startLevel(4);
    gm()->StartingGame();
    GameObject* car = gm()->activePlayer.get();
    ASSERT_TRUE(car);
    EXPECT_EQ(car->name(), "FormulaCar");
    EXPECT_TRUE(shown("CarCanvas/Gas"));
    EXPECT_FALSE(controlsShown(0));
    EXPECT_FALSE(controlsShown(1));
    run(0.5);  // settle on the ground
    Vec3 from = car->transform()->position();

    press("CarCanvas/Gas");
    run(2);
    auto* drive = car->getComponent<CarController>();
    // Two seconds of steady acceleration would give acceleration * 2; the factor 0.8 lets the car
    // fall a fifth short of that.
    EXPECT_GT(drive->speed(), 0.8f * drive->acceleration * 2);
    Vec3 moved = car->transform()->position() - from;
    // The dot product counts just the part of the movement that lies along the car's nose, so
    // sliding sideways or rolling backwards does not pass.
    EXPECT_GT(glm::dot(moved, car->transform()->forward()), 10.0f);
    EXPECT_NEAR(car->transform()->position().y, from.y, 0.2f) << "it drives on the ground";
    // The right pedal turns it clockwise seen from above while it rolls.
    Vec3 heading = car->transform()->forward();
    Vec2 right = centreOf("CarCanvas/Right");
    // A second pointer id is needed because the first finger is still holding the gas, and the car
    // has to roll while it steers.
    InputSystem::of(*engine).pointerDown(right.x, right.y, 1);
    run(0.3);
    InputSystem::of(*engine).pointerUp(right.x, right.y, 1);
    frames(1);
    Vec3 now = car->transform()->forward();
    // This is the vertical part of the cross product of the two headings, which for level unit
    // vectors is the sine of the angle between them, positive when turning from +z towards +x.
    // From (0, 0, 1) to (0.5, 0, 0.866) it gives 0.5, so 30 degrees.
    float turned = glm::degrees(std::asin(heading.z * now.x - heading.x * now.z));
    EXPECT_GT(turned, 5.0f);
    EXPECT_LT(turned, 60.0f);
    release("CarCanvas/Gas");

    // The car camera is behind it and looking at it.
    Transform* cam = gm()->car_Camera->transform();
    Vec3 toCar = car->transform()->position() - cam->position();
    // A cosine of 0.95 lets the car be about 18 degrees off the middle of the view.
    EXPECT_GT(glm::dot(glm::normalize(toCar), cam->forward()), 0.95f);
    // A negative projection on the car's forward direction means behind it, here by more than 3
    // units.
    EXPECT_LT(glm::dot(cam->position() - car->transform()->position(), car->transform()->forward()), -3.0f);

    // Boost holds the gas by itself.
    press("CarCanvas/Boost");
    // The finger left the gas further up, so a pressed gas pedal can come from the boost alone,
    // and it must let go again with it.
    EXPECT_TRUE(at("CarCanvas/Gas")->getComponent<VehiclePedal>()->pressed);
    EXPECT_TRUE(shown("CarCanvas/WindEffect"));
    release("CarCanvas/Boost");
    EXPECT_FALSE(at("CarCanvas/Gas")->getComponent<VehiclePedal>()->pressed);

    int bullets = 0;
    tap("CarCanvas/Fire");
    // Counted after the two frames the tap takes, while the bullets are still in the scene. The
    // comparison adds 1 for each object of that name; one tap must give two.
    engine->forEachObject([&](GameObject& g) {
        bullets += g.name() == "PlayerBullet";
        return true;
    });
    EXPECT_EQ(bullets, 2);
}

TEST_F(FormsInLevel, CarHoldsItsHeadingOnStraightGas) {
    startLevel(4);
    gm()->StartingGame();
    GameObject* car = gm()->activePlayer.get();
    ASSERT_TRUE(car);
    run(0.5);  // settle on the ground
    Vec3 heading = car->transform()->forward();
    press("CarCanvas/Gas");
    run(4);
    release("CarCanvas/Gas");
    Vec3 now = car->transform()->forward();
    EXPECT_LT(std::abs(glm::degrees(std::asin(heading.z * now.x - heading.x * now.z))), 0.1f);
}

TEST_F(FormsInLevel, JetLevelReturnsToTheRobotThroughItsOwnControls) {
    startLevel(7);
    gm()->StartingGame();
    EXPECT_EQ(gm()->activePlayer, gm()->JetPlayer);
    EXPECT_TRUE(controlsShown(1));
    EXPECT_FALSE(controlsShown(0));
    run(1);
    GameObject* jet = gm()->JetPlayer.get();
    Transform* cam = gm()->JetCamera->transform();
    EXPECT_GT(glm::dot(glm::normalize(jet->transform()->position() - cam->position()), cam->forward()), 0.95f);

    tap("HudCanvas/JetControls/RobotTransformation");
    // The tap just starts the change: the jet's controls go at once, while the robot and its
    // controls are not expected until the run below has let the change finish.
    EXPECT_TRUE(gm()->isTransforming);
    EXPECT_FALSE(controlsShown(1));
    run(3.1);
    EXPECT_EQ(gm()->activePlayer, gm()->robotPlayer);
    EXPECT_TRUE(shown(gm()->robotPlayer));
    EXPECT_FALSE(shown(gm()->JetPlayer));
    EXPECT_TRUE(controlsShown(0));
    EXPECT_FALSE(controlsShown(1));
}

TEST_F(FormsInLevel, EveryChangeOfFormKeepsControlsCamerasAndSkins) {
    // Stored before startLevel, so the chosen skin is already there when the scene loads and its
    // objects start.
    store().setInt("VehicleIndex", 4);
    store().setInt("v4", 1);
    startLevel(0);
    gm()->StartingGame();
    run(0.5);
    // Skin 4 everywhere: the forms, and the transformation models that stand in for them.
    const std::pair<const char*, const char*> skins[] = {{"ArmaturePilot_Robot Instance/Body", "SkinBody4"},
                                                         {"ArmaturePilot_Robot Instance/Head", "SkinHead4"},
                                                         {"FormulaCar 2/Body", "SkinCar4"},
                                                         {"JetModel/JetBody", "SkinJet4"},
                                                         {"JetModel/JetWing", "SkinJet4"},
                                                         {"TransformAnim/RobotBody", "SkinBody4"},
                                                         {"TransformAnim/JetBody", "SkinJet4"},
                                                         {"CarTransformAnim/RobotBody", "SkinBody4"},
                                                         {"CarTransformAnim/RobotHead", "SkinHead4"},
                                                         {"CarTransformAnim/CarBody", "SkinCar4"}};
    auto skinsHold = [&] {
        // Checks material slot 0 of each part. It is called before the first change and again
        // after each one, so a change that resets a skin shows up at the step that did it.
        for (auto [path, want] : skins) EXPECT_EQ(material(path), want) << path;
    };
    skinsHold();

    struct Step {
        int number;
        const char* form;
        bool robotControls, jetControls, carCanvas;
        const char* camera;
    };
    // The order matters, since each step starts from the form the one before it ended in: robot to
    // car, back to robot, then to jet and back. The robot is the starting form of the level.
    const Step steps[] = {
        {2, "FormulaCar 2", false, false, true, "CarCamera"},
        {3, "ArmaturePilot_Robot Instance", true, false, false, "Main Camera"},
        {0, "JetModel", false, true, false, "JetCamera"},
        {1, "ArmaturePilot_Robot Instance", true, false, false, "Main Camera"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.number);
        gm()->Transformation(s.number);
        // During the change: no control set at all, the model changes shape, and a camera
        // watches it.
        run(1.5);
        EXPECT_TRUE(shown("Main Camera") || shown("CarCamera") || shown("JetCamera"));
        EXPECT_FALSE(controlsShown(0));
        EXPECT_FALSE(controlsShown(1));
        // Numbers 0 and 1 change between robot and jet and use one model; 2 and 3 change between
        // robot and car and use the other.
        GameObject* model = (s.number < 2 ? gm()->transformAnim : gm()->car_T_Anim).get();
        ASSERT_TRUE(shown(model));
        float blend = model->getComponent<PoseBlend>()->blend();
        // About halfway through the change the blend must be well away from both ends, which shows
        // that the model is really moving between its shapes rather than standing in one of them.
        EXPECT_GT(blend, 0.2f);
        EXPECT_LT(blend, 0.8f);
        // The robot's body in the car model folds away late into the car and comes out early.
        double rest = 1.7;
        if (s.number == 2) {
            EXPECT_TRUE(shown("CarTransformAnim/RobotBody"));
            run(0.5);
            // Keeps the total the same for all steps: 1.5 + 1.7 = 3.2 seconds, or 1.5 + 0.5 + 1.2
            // for the change to the car. Without it that step would be checked later than the
            // others.
            rest -= 0.5;
            EXPECT_FALSE(shown("CarTransformAnim/RobotBody"));
        } else if (s.number == 3) {
            EXPECT_TRUE(shown("CarTransformAnim/RobotHead"));
        }
        run(rest);
        EXPECT_FALSE(gm()->isTransforming);
        ASSERT_TRUE(gm()->activePlayer);
        EXPECT_EQ(gm()->activePlayer->name(), s.form);
        EXPECT_TRUE(shown(gm()->activePlayer));
        EXPECT_EQ(controlsShown(0), s.robotControls);
        EXPECT_EQ(controlsShown(1), s.jetControls);
        EXPECT_EQ(shown(gm()->car_Canvas), s.carCanvas);
        EXPECT_TRUE(shown(s.camera));
        EXPECT_FALSE(shown(model));
        skinsHold();
    }
}
