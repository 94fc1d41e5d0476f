/*
 * Tests the render system and what surrounds it without a window: opening web addresses, quality
 * and screen settings, the choice of camera, and the list of items to draw. Each test builds a
 * RenderRig, which owns an engine with the presentation modules and records the events it sends.
 * Tests act through the public calls, then check either the resulting state or how many events of
 * a type were recorded.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Modules.h"

namespace {

struct RenderRig {
    ms::Engine engine;
    ms::RenderSystem* rs = nullptr;
    std::vector<nlohmann::json> events;
    RenderRig() {
        ms::addPresentationModules(engine);
        rs = engine.module<ms::RenderSystem>();
        // The listener keeps a pointer to this rig, so the rig must stay where it was built and
        // not be copied or moved.
        engine.events().addListener([this](const nlohmann::json& j) { events.push_back(j); });
    }
    int count(const std::string& type) const {
        int n = 0;
        // The comparison adds 1 or 0; an event without a "type" is treated as having an empty one.
        for (auto& e : events) n += e.value("type", "") == type;
        return n;
    }
};

TEST(OpenAddress, OnlyHttpAndHttpsAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme is accepted in capitals too, but it needs an address after it, and a space inside
    // is refused. An accepted address gives one "open" event and no "log", a refused one the
    // reverse.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.mechshift", true},
        {"HTTP://example.org/dev", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/$(reboot)\n", false},
        {"ftp://example.org", false},
        {"", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        RenderRig r;  // headless: recorded, nothing is started
        EXPECT_EQ(r.rs->openAddress(c.url), c.ok);
        EXPECT_EQ(r.count("open"), c.ok ? 1 : 0);
        EXPECT_EQ(r.count("log"), c.ok ? 0 : 1);
        if (c.ok) { EXPECT_EQ(r.events.back().value("url", ""), c.url); }
    }
}

TEST(QualityAndScreen, LevelsStayInRangeAndQuitIsRequested) {
    RenderRig r;
    ms::Quality::setLevel(1);
    EXPECT_EQ(ms::Quality::level(), 1);
    // Levels out of range, on either side, are logged and leave the level alone; they send no
    // "quality" event, so only the first call counts.
    ms::Quality::setLevel(99);
    ms::Quality::setLevel(-1);
    EXPECT_EQ(ms::Quality::level(), 1);
    EXPECT_EQ(r.count("quality"), 1);
    EXPECT_EQ(r.count("log"), 2);
    ms::Screen::setSleepTimeout(ms::Screen::kNeverSleep);
    EXPECT_EQ(ms::Screen::sleepTimeout(), ms::Screen::kNeverSleep);
    ms::Cursor::setLocked(true);
    EXPECT_TRUE(ms::Cursor::locked());
    ms::Application::quit();
    EXPECT_TRUE(r.engine.quitRequested());
}

TEST(Cameras, TheCameraOnTopIsDrawn) {
    // The highest depth wins; of equal depths the camera switched on last. The "MainCamera" tag
    // does not keep a victory or cutscene camera from being seen.
    RenderRig r;
    auto* main = r.engine.createObject("Main Camera");
    main->setTag("MainCamera");
    auto* mainCam = main->addComponent<ms::Camera>();
    auto* jet = r.engine.createObject("JetCamera")->addComponent<ms::Camera>();
    // Both cameras have the default depth, so the one added later wins.
    EXPECT_EQ(r.rs->activeCamera(), jet);
    // Switching the object off and on makes its camera the latest one, which puts it ahead of the
    // jet's.
    mainCam->gameObject()->setActive(false);
    mainCam->gameObject()->setActive(true);
    EXPECT_EQ(r.rs->activeCamera(), mainCam);
    auto* below = r.engine.createObject("Below")->addComponent<ms::Camera>();
    below->depth = -1;
    EXPECT_EQ(r.rs->activeCamera(), mainCam);
    auto* victory = r.engine.createObject("VictoryCam");
    // Inactive before the camera is added, so the camera first comes on with its depth already
    // set.
    victory->setActive(false);
    victory->addComponent<ms::Camera>()->depth = 1;
    victory->setActive(true);
    EXPECT_EQ(r.rs->activeCamera(), victory->getComponent<ms::Camera>());
    // main() goes by the tag and is unaffected by which camera is drawn.
    EXPECT_EQ(ms::Camera::main(), mainCam);
    victory->setActive(false);
    EXPECT_EQ(r.rs->activeCamera(), mainCam);
}

TEST(Cameras, MainCameraAndProjection) {
    RenderRig r;
    auto* side = r.engine.createObject("SideCam")->addComponent<ms::Camera>();
    // A camera exists, but without the tag it is not the main one.
    EXPECT_EQ(ms::Camera::main(), nullptr);
    auto* go = r.engine.createObject("Main Camera");
    go->setTag("MainCamera");
    auto* cam = go->addComponent<ms::Camera>();
    EXPECT_EQ(ms::Camera::main(), cam);
    cam->setEnabled(false);
    EXPECT_EQ(ms::Camera::main(), nullptr);
    EXPECT_EQ(r.rs->activeCamera(), side);
    cam->setEnabled(true);

    // A point straight ahead lands in the middle of the screen, one to the right lands right.
    go->transform()->setPosition({0, 1, -10});
    // The camera at z = -10 looks along +z, so the point at z = 0 falls on the centre (400, 300),
    // and the z returned is its distance, 10.
    ms::Vec3 mid = cam->worldToScreenPoint({0, 1, 0}, {800, 600});
    EXPECT_NEAR(mid.x, 400, 0.01f);
    EXPECT_NEAR(mid.y, 300, 0.01f);
    EXPECT_NEAR(mid.z, 10, 1e-4f);
    EXPECT_GT(cam->worldToScreenPoint({1, 1, 0}, {800, 600}).x, 400);
    ms::Ray ray = cam->screenPointToRay({400, 300}, {800, 600});
    EXPECT_NEAR(ray.direction.z, 1, 1e-4f);
}

TEST(RenderItems, EnabledRenderersWithTheirMaterialColour) {
    RenderRig r;
    std::vector<std::string> errors;
    auto red =
        ms::Material::fromJson(nlohmann::json::parse(R"({"color": "#ff0000", "mainTextureOffset": [0.5, 0]})"), errors);
    ASSERT_TRUE(red) << errors.at(0);
    auto* a = r.engine.createObject("Crate")->addComponent<ms::MeshRenderer>();
    a->setMaterial(red);
    a->transform()->setPosition({1, 2, 3});
    auto* b = r.engine.createObject("Hidden")->addComponent<ms::MeshRenderer>();
    b->setEnabled(false);
    auto items = r.rs->renderItems();
    // Only the enabled renderer is listed; the hidden one leaves no entry.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].color, (ms::Color{1, 0, 0, 1}));
    // Column 3 of the world matrix is the translation.
    EXPECT_EQ(ms::Vec3(items[0].world[3]), ms::Vec3(1, 2, 3));
    red->color = {0, 0, 1, 1};  // shared: every user sees the change
    EXPECT_EQ(r.rs->renderItems()[0].color, (ms::Color{0, 0, 1, 1}));

    // A component above 1, a word that is not a colour and an unknown key each refuse the whole
    // material with one error.
    for (const char* bad : {R"({"color": [2, 0, 0]})", R"({"color": "red"})", R"({"shine": 1})"}) {
        errors.clear();
        EXPECT_EQ(ms::Material::fromJson(nlohmann::json::parse(bad), errors), nullptr) << bad;
        EXPECT_EQ(errors.size(), 1u);
    }
}

// Disabling renderers in any order keeps the others in the order they were enabled.
TEST(RenderItems, DisablingKeepsTheOrderOfTheRest) {
    RenderRig r;
    std::vector<ms::MeshRenderer*> m;
    for (const char* name : {"A", "B", "C", "D"})
        m.push_back(r.engine.createObject(name)->addComponent<ms::MeshRenderer>());
    auto names = [] {
        std::string s;
        for (ms::MeshRenderer* x : ms::MeshRenderer::all()) s += x->gameObject()->name();
        return s;
    };
    EXPECT_EQ(names(), "ABCD");
    m[1]->setEnabled(false);
    m[0]->setEnabled(false);
    EXPECT_EQ(names(), "CD");
    m[1]->setEnabled(true);
    m[3]->setEnabled(false);
    m[3]->setEnabled(true);  // off and on before anyone looks
    // B went to the end on being enabled again, giving CDB; D then left and came back behind it,
    // giving CBD.
    EXPECT_EQ(names(), "CBD");
}

}  // namespace
