/*
 * Exercises small level components on bare engines: the camera shake, the pause button, the health
 * slider, an event receiver and the ads manager. The widget tests read component state directly
 * after a frame or a call. The ad tests instead collect the engine's events and count the
 * operations that reach the local ad service, so a dropped request shows as a missing event. They
 * must call make before touching the service or the manager.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/runtime/Modules.h"
#include "engine/services/Ads.h"
#include "engine/ui/Slider.h"
#include "game/frontend/AdsManager.h"
#include "game/level/Eventcontroller.h"
#include "game/level/PlayerHealhSlider.h"
#include "game/level/ShakeObject.h"
#include "game/level/pause.h"

TEST(ShakeObject, JittersInTheViewPlaneForItsDuration) {
    ms::Engine engine;
    auto* cam = engine.createObject("Main Camera");
    cam->transform()->setPosition({0, 0, -10});
    auto* shake = cam->addComponent<ShakeObject>();
    engine.runFrame(0.02);
    shake->ShakeCamera(0.5f, 0.3f);
    EXPECT_FLOAT_EQ(shake->shakeAmount, 0.5f);
    bool moved = false;
    // 16 frames of 0.02 s make 0.32 s, just over the 0.3 s asked for, so the timer is below zero
    // afterwards.
    for (int i = 0; i < 16; ++i) {
        ms::Vec3 before = cam->transform()->position();
        engine.runFrame(0.02);
        // Measured from the previous frame and not from the start, so the camera may drift during
        // the shake as long as no single step exceeds the amount.
        ms::Vec3 step = cam->transform()->position() - before;
        EXPECT_FLOAT_EQ(step.z, 0);
        EXPECT_LE(glm::length(ms::Vec2(step.x, step.y)), 0.5f + 1e-5f);
        moved = moved || step.x != 0 || step.y != 0;
    }
    EXPECT_TRUE(moved);
    EXPECT_LT(shake->shakeTimer, 0);
    // Once the timer has run out, a further frame must leave the position exactly as it is; a
    // return to the starting point is not required.
    ms::Vec3 settled = cam->transform()->position();
    engine.runFrame(0.02);
    EXPECT_EQ(cam->transform()->position(), settled);
}

TEST(LevelWidgets, PauseButtonHealthSliderAndEventReceiver) {
    ms::Engine engine;
    ms::addPresentationModules(engine);
    auto* go = engine.createObject("Widgets");
    // The word class is needed because the POSIX function pause() hides a type of the same name.
    auto* p = go->addComponent<class pause>();
    p->PauseButton();
    EXPECT_EQ(engine.timeScale(), 0);
    EXPECT_EQ(ms::AudioListener::volume(), 0);

    auto* slider = engine.createObject("Slider")->addComponent<ms::Slider>();
    slider->setMaxValue(100);
    auto* health = go->addComponent<PlayerHealhSlider>();
    health->healthSlider = slider;
    health->healthValue = 80;
    // Time was stopped by the pause button above, so the slider must follow the health value even
    // at time scale 0.
    engine.runFrame(0.02);
    EXPECT_FLOAT_EQ(slider->value(), 80);
    // Called by name through reflection, and the slider is read with no frame in between, so the
    // operation has to set it at once.
    ms::callOp(*health, "SetHealth", {ms::Value(35.0f)});
    EXPECT_FLOAT_EQ(slider->value(), 35);

    go->addComponent<Eventcontroller>();
    EXPECT_EQ(ms::sendMessage(*go, "Dragonwingsup"), 1);
    EXPECT_TRUE(ms::hasOp(*p, "PauseButton"));
}

namespace {

struct LevelAdsTest : ::testing::Test {
    ms::Engine engine;
    ms::LocalAdService* service = nullptr;
    AdsManager* ads = nullptr;
    std::vector<nlohmann::json> events;
    void make(ms::AdConfig config) {
        // The listener goes in before the service and the manager, so events sent while those two
        // are created are recorded as well.
        engine.events().addListener([this](const nlohmann::json& l) { events.push_back(l); });
        service = engine.addModule<ms::LocalAdService>(config);
        ads = engine.createObject("AdsManager")->addComponent<AdsManager>();
    }
    int count(const std::string& op) {
        int n = 0;
        for (auto& e : events) n += e["type"] == "ad" && e["op"] == op;
        return n;
    }
    bool logged(const std::string& text) {
        for (auto& e : events)
            if (e["type"] == "log" && e["text"] == text) return true;
        return false;
    }
};

// With no start delay and interstitials always ready, the service gives no reason to refuse, so a
// missing request was held back by the manager.
ms::AdConfig readyAtOnce() {
    ms::AdConfig c;
    c.initDelay = 0;
    c.interstitialReadiness = ms::AdReadiness::Always;
    c.autoCloseSeconds = 0;
    return c;
}

}  // namespace

TEST_F(LevelAdsTest, InterstitialsOnlyForTheGamesPlacements) {
    make(readyAtOnce());
    EXPECT_EQ(AdsManager::Instance.get(), ads);
    // 3 and 7 are the direct neighbours of the accepted placements 4 to 6. The count runs over the
    // whole test, so it must still be 0 before the second loop.
    for (int p : {3, 7, 27, 0}) ads->ShowInterstitial(p);
    EXPECT_EQ(count("showInterstitial"), 0);
    for (int p : {4, 5, 6}) ads->ShowInterstitial(p);
    EXPECT_EQ(count("showInterstitial"), 3);
}

TEST_F(LevelAdsTest, RequestsBeforeInitialisationAreDroppedWithALine) {
    ms::AdConfig c = readyAtOnce();
    // No frame is run before the request, so the ten seconds cannot have passed.
    c.initDelay = 10;
    make(c);
    ads->ShowInterstitial(4);
    EXPECT_EQ(count("showInterstitial"), 0);
    EXPECT_TRUE(logged("Not initialize  :OnSuccess initCalled: False"));
}

TEST_F(LevelAdsTest, NativeAdIsHiddenOnlyOnceRegistered) {
    make(readyAtOnce());
    // Without an earlier registration this must log a line and send no hide request; the same call
    // after RegisterNativeAd sends exactly one.
    ads->UnregisterNativeAd();
    EXPECT_TRUE(logged("NativeAddLoadedd Event"));
    EXPECT_EQ(count("hideNativeAd"), 0);
    ads->RegisterNativeAd();
    ads->UnregisterNativeAd();
    EXPECT_EQ(count("hideNativeAd"), 1);
    ads->HideBanner();
    EXPECT_EQ(count("hideBanner"), 1);
}

TEST_F(LevelAdsTest, DelayedBannerShowsOnceForTwoRequests) {
    make(readyAtOnce());
    ads->ShowBannerDelay();
    engine.runFrame(1.0);
    ads->ShowBannerDelay();
    // The count is read only after five more seconds, which gives a second banner the chance to
    // appear if the requests were not merged.
    for (int i = 0; i < 5; ++i) engine.runFrame(1.0);
    EXPECT_EQ(count("showBanner"), 1);
    EXPECT_TRUE(service->bannerVisible());
}
