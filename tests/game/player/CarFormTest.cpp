// The car form's own behaviours: guns, wreck, boost, the second car, the weapon switch, the
// transformation skins and the showcase.
#include "tests/game/player/FormsFixture.h"

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/kits/CarController.h"
#include "engine/kits/FollowCamera.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/ActivateTransform.h"
#include "game/player/FormulaCollide.h"
#include "game/player/PlayerCarController.h"
#include "game/player/TransformationTexturing.h"
#include "game/player/noscontroller.h"
#include "game/player/weaponswitch.h"

using namespace ms;
using formstest::FormsFixture;

namespace {

// A car at (3, 0, 4) with two guns as its children, so the spawn points move and turn with it. The
// bullet, flash and wreck are named templates, which lets the tests count copies by name.
struct CarTest : FormsFixture {
    GameObject* car = nullptr;
    PlayerCarController* guns = nullptr;

    void SetUp() override {
        FormsFixture::SetUp();
        car = engine.createObject("FormulaCar");
        car->transform()->setPosition(Vec3(3, 0, 4));
        guns = car->addComponent<PlayerCarController>();
        guns->player_Bullet = templ("CarBullet");
        guns->bulletEffect = templ("Flash");
        guns->deadPlayer = templ("Wreck");
        for (const char* side : {"GunL", "GunR"})
            guns->bullets_spawnPoints.push_back(engine.createObject(side, car->transform())->transform());
    }
};

}  // namespace

TEST_F(CarTest, VolleyIsTwoBulletsAndTwoFlashesThatGoAfterASecond) {
    // Local (1, 0, 2) on a car at (3, 0, 4) is (4, 0, 6) in the world, the point searched for
    // below. Two volleys must leave two of their four bullets there.
    guns->bullets_spawnPoints[1]->setLocalPosition(Vec3(1, 0, 2));
    guns->FireBullet(false);
    guns->FireBullet(true);  // no rate limit: every call is a volley
    frame();
    EXPECT_EQ(countNamed("CarBullet"), 4);
    EXPECT_EQ(countNamed("Flash"), 4);
    int atSecondGun = 0;
    engine.forEachObject([&](GameObject& g) {
        // Distance is compared with a small tolerance because the world position comes out of
        // float transforms.
        atSecondGun += g.name() == "CarBullet" && glm::length(g.transform()->position() - Vec3(4, 0, 6)) < 1e-4f;
        return true;
    });
    EXPECT_EQ(atSecondGun, 2);
    // Just over the second for which a flash lives. The bullets do not share that limit and must
    // all still be there.
    runFor(1.05);
    EXPECT_EQ(countNamed("Flash"), 0);
    EXPECT_EQ(countNamed("CarBullet"), 4);

    // A hidden car body (another skin's) does not shoot when the shared fire button reaches it.
    car->setActive(false);
    guns->FireBullet(true);
    frame();
    EXPECT_EQ(countNamed("CarBullet"), 4);
}

TEST_F(CarTest, TwoLethalHitsInOneFrameLeaveOneWreck) {
    // The first hit leaves 5, so there is no wreck yet. The next takes health to exactly 0, and
    // the one of 50 lands before any frame has run.
    gm->playerHealth = 15;
    gm->ReducePlayerHealth(10);
    frame();
    EXPECT_EQ(countNamed("Wreck"), 0);
    gm->ReducePlayerHealth(5);  // exactly 0 counts
    gm->ReducePlayerHealth(50);
    frame();
    EXPECT_EQ(countNamed("Wreck"), 1);
    EXPECT_EQ(countNamed("FormulaCar"), 0) << "the car removes itself in the frame it dies";
    // Further frames with the health still spent must not produce another wreck.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(countNamed("Wreck"), 1);
}

TEST_F(FormsFixture, BoostZoomsInHoldsTheGasAndShowsTheWind) {
    GameObject* cam = engine.createObject("CarCamera");
    auto* rig = cam->addComponent<VehicleCamera>();
    // A minimal camera controller with one trigger for each zoom direction. Each trigger leads to
    // a state whose event at time 0 calls ZoomTo, with 0.6 for zooming in and 1.0 for zooming out.
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->parameters = {{"zoomIn", ParamType::Trigger, 0}, {"zoomOut", ParamType::Trigger, 0}};
    AnimLayer base{"Base", 1, 0, {AnimState{"Normal"}}, {}};
    for (auto [name, factor] : {std::pair{"zoomIn", 0.6f}, {"zoomOut", 1.0f}}) {
        AnimState s{name};
        s.events.push_back({0, "ZoomTo", Value(factor)});
        base.states.push_back(s);
        AnimTransition tr;
        // The target is the state just added: Normal holds index 0, so zoomIn gets 1 and zoomOut
        // gets 2.
        tr.to = static_cast<int>(base.states.size()) - 1;
        tr.conditions.push_back({ctrl->findParameter(name), ConditionMode::If, 0});
        base.transitions.push_back(tr);
    }
    ctrl->layers.push_back(base);
    // The Animator sits on the same object as the VehicleCamera, which is where its ZoomTo events
    // have to arrive.
    cam->addComponent<Animator>()->controller = ctrl;
    auto* gas = engine.createObject("Gas")->addComponent<VehiclePedal>();
    GameObject* wind = engine.createObject("Wind");
    wind->setActive(false);
    GameObject* button = engine.createObject("Boost");
    auto* boost = button->addComponent<noscontroller>();
    boost->_vehicleCam = cam;
    boost->_gas = gas->gameObject();
    boost->_windeffect = wind;
    // Adding the component to an active object is enough to register it as the shared instance.
    EXPECT_EQ(noscontroller::instance.get(), boost);

    boost->mouseDown();
    // The zoom moves over time instead of jumping, so it gets two seconds to settle within 0.02 of
    // its target.
    runFor(2);
    EXPECT_TRUE(gas->pressed);
    EXPECT_TRUE(wind->activeSelf());
    EXPECT_NEAR(rig->zoom(), 0.6f, 0.02f);

    boost->mouseUp();
    runFor(2);
    EXPECT_FALSE(gas->pressed);
    EXPECT_FALSE(wind->activeSelf());
    EXPECT_NEAR(rig->zoom(), 1.0f, 0.02f);

    // Hidden mid-boost: the gas is let go and the camera zooms out; the wind is left as it was.
    boost->mouseDown();
    runFor(2);
    button->setActive(false);
    runFor(2);
    EXPECT_FALSE(gas->pressed);
    EXPECT_TRUE(wind->activeSelf());
    EXPECT_NEAR(rig->zoom(), 1.0f, 0.02f);
}

TEST_F(FormsFixture, SecondCarFiresOneBulletAndLoosensStreetPoles) {
    GameObject* car = engine.createObject("FormulaCar 2");
    auto* formula = car->addComponent<FormulaCollide>();
    formula->player_Bullet = templ("CarBullet");
    // One spawn point gives one bullet per call, where the two guns of the first car give two.
    formula->bullets_spawnPoints = {engine.createObject("Gun", car->transform())->transform()};
    formula->FireBullet(true);
    frame();
    EXPECT_EQ(countNamed("CarBullet"), 1);

    // The tag is matched as it is spelled here. A hit on a streetpool object clears isKinematic,
    // so physics can move it, while a Box stays fixed.
    for (auto [tag, loosened] : {std::pair{"streetpool", true}, {"Box", false}}) {
        GameObject* pole = engine.createObject("Pole");
        pole->setTag(tag);
        auto* rb = pole->addComponent<RigidBody>();
        rb->isKinematic = true;
        // The collision is filled in by hand and passed straight to the handler, so no physics
        // step is needed.
        Collision c;
        c.gameObject = pole;
        formula->onCollisionEnter(c);
        EXPECT_EQ(!rb->isKinematic, loosened) << tag;
    }
}

TEST_F(FormsFixture, WeaponSwitchCyclesAllButTheLastElevenChildren) {
    struct Case {
        int children;
        int start;
        std::vector<int> cycle;
    };
    // With 14 children, 14 - 11 leaves three weapons, so the index goes 0, 1, 2, 0, 1. With 13
    // there are two, and starting from 1 the next is 0. Five children leave none to cycle through,
    // and the selection must stay at 0 instead of going out of range.
    for (const Case& c : {Case{14, 0, {1, 2, 0, 1}}, Case{13, 1, {0, 1, 0}}, Case{5, 0, {0, 0}}}) {
        GameObject* rack = engine.createObject("Rack");
        // Kept inactive until the children and the starting index are in place, because the
        // component shows its first weapon when the rack wakes.
        rack->setActive(false);
        for (int i = 0; i < c.children; ++i) engine.createObject("W" + std::to_string(i), rack->transform());
        auto* sw = rack->addComponent<weaponswitch>();
        sw->selectedweapon = c.start;
        rack->setActive(true);
        // Goes through all the children, so the last eleven have to be hidden too, not just the
        // weapons that were passed over.
        auto shownOnly = [&](int index) {
            for (int i = 0; i < c.children; ++i)
                if (rack->transform()->child(i)->gameObject()->activeSelf() != (i == index)) return false;
            return true;
        };
        EXPECT_TRUE(shownOnly(c.start)) << c.children;
        for (int want : c.cycle) {
            sw->SwitchWeapon();
            sw->SwitchWeapon();  // several presses in one frame are one request
            frame();
            EXPECT_EQ(sw->selectedweapon, want) << c.children;
            EXPECT_TRUE(shownOnly(want)) << c.children << " children, weapon " << want;
        }
        engine.destroyImmediate(rack);
    }
}

TEST_F(FormsFixture, TransformationModelsWearTheChosenSkin) {
    auto mats = [](const std::string& prefix, int n) {
        TransformationTexturing::Materials m;
        for (int i = 0; i < n; ++i) {
            auto mat = std::make_shared<Material>();
            mat->setAssetName(prefix + std::to_string(i));
            m.push_back(mat);
        }
        return m;
    };
    // A dash stands for a renderer that was given no material, which is how an unpainted part
    // shows up in the table.
    auto painted = [](GameObject* g) {
        Material* m = g->getComponent<MeshRenderer>()->material();
        return m ? m->assetName() : std::string("-");
    };
    // A stored skin with no entry in the car list ends the painting there: the jet keeps its look.
    struct Case {
        // Empty means nothing is written to the store, and skin 0 is then expected. That row has
        // to come first, since values stored by a later row would still be there.
        std::optional<int> stored;
        std::string body, car, jet;
    };
    for (const Case& c :
         {Case{std::nullopt, "body0", "car0", "jet0"}, Case{4, "body4", "car4", "jet4"}, Case{7, "body7", "-", "-"}}) {
        if (c.stored) {
            SettingsStore::current().setInt("VehicleIndex", *c.stored);
            SettingsStore::current().setInt("v" + std::to_string(*c.stored), 1);
        }
        auto part = [&](const char* n) {
            GameObject* g = engine.createObject(n);
            g->addComponent<MeshRenderer>();
            return g;
        };
        GameObject* holder = engine.createObject("Skins");
        // Painting happens when the holder wakes, so it stays inactive until the parts and
        // material lists are filled in.
        holder->setActive(false);
        auto* tex = holder->addComponent<TransformationTexturing>();
        tex->_RobotBody = part("rb");
        tex->_RobotBody1 = part("rb1");
        tex->_RobotHead = part("rh");
        tex->carbody = {part("car")};
        tex->_JetBody = {part("jet")};
        tex->_RobotBodyMat = mats("body", 9);
        tex->_RobotHeadMat = mats("head", 9);
        // Six entries against nine in the other lists. Index 4 exists in all of them, but 7 is
        // past the end here, so the body is painted and then the car and the jet are left alone.
        tex->_carBodyMat = mats("car", 6);
        tex->__JetBodyMat = mats("jet", 9);
        tex->___JetAntennaMat = mats("antenna", 9);
        holder->setActive(true);
        EXPECT_EQ(painted(tex->_RobotBody.get()), c.body);
        EXPECT_EQ(painted(tex->_RobotBody1.get()), c.body);
        EXPECT_EQ(painted(tex->carbody[0].get()), c.car);
        EXPECT_EQ(painted(tex->_JetBody[0].get()), c.jet);
    }
}

TEST_F(FormsFixture, ShowcaseRunsItsAnimationThenItsPanel) {
    GameObject* model = engine.createObject("Showcase");
    auto* anim = model->addComponent<Animator>();
    // The animator, panel and sound all start off, so finding one on later is the work of the
    // show.
    anim->setEnabled(false);
    GameObject* panel = engine.createObject("Panel");
    GameObject* sound = engine.createObject("Sound");
    panel->setActive(false);
    sound->setActive(false);
    GameObject* host = engine.createObject("Show");
    host->setActive(false);
    auto* show = host->addComponent<ActivateTransform>();
    show->anim = anim;
    show->panel = panel;
    show->transformationsound = sound;
    engine.setTimeScale(0.5f);  // the show runs on game time, and its end puts time back to normal
    host->setActive(true);
    runFor(1.9);
    // Checks at 1.9 s and 2.1 s place the start of the animation at two seconds, with the sound on
    // by then and the panel still hidden.
    EXPECT_FALSE(anim->enabled());
    runFor(0.2);
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(sound->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    // This brings the run to 5.1 s, by which time the panel must be open and the halved time scale
    // back at 1.
    runFor(3);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(engine.timeScale(), 1.0f);
}
