#pragma once
// The level scene as the game ships it (assets/scenes/GamePlay.json), run headless on a fresh
// engine with an in-memory settings store, the local ad and analytics services, and every event
// of the run kept for the test to read. There is no physics world, so the enemies of the combat
// levels stand still and the tests see only the level code at work.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/runtime/Modules.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/Ads.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "game/level/GameManager.h"
#include "game/level/LevelStatistics.h"
#include "game/level/LevelTriggers.h"
#include "game/level/TimerUI.h"
#include "game/level/UIManager.h"
#include "game/progress/playerPreferenceManagerScript.h"

namespace mstest {

class GamePlayFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    std::unique_ptr<ms::Assets> assets;  // outlives the engine's scenes
    std::unique_ptr<ms::Engine> engine;
    ms::LocalAdService* ads = nullptr;
    ms::LocalAnalytics* analytics = nullptr;
    std::vector<nlohmann::json> events;

    void SetUp() override {
        ms::SettingsStore::install(ms::SettingsStore::inMemory());
        engine = std::make_unique<ms::Engine>();
        ms::addPresentationModules(*engine);
        ms::AdConfig ad;
        ad.initDelay = 0;
        ad.interstitialReadiness = ms::AdReadiness::Always;
        ad.autoCloseSeconds = 0;
        ads = engine->addModule<ms::LocalAdService>(ad);
        analytics = engine->addModule<ms::LocalAnalytics>();
        analytics->initialize();
        engine->events().addListener([this](const nlohmann::json& line) { events.push_back(line); });
        ms::SettingsStore::current().setWriteListener([this](const std::string& key, const ms::StoreValue& v) {
            nlohmann::json value =
                std::holds_alternative<int>(v) ? nlohmann::json(std::get<int>(v)) : nlohmann::json(std::get<float>(v));
            engine->events().write("store", {{"key", key}, {"value", value}});
        });
        assets = std::make_unique<ms::Assets>(std::string(MECHSHIFT_SOURCE_DIR) + "/assets");
        std::vector<std::string> errors;
        ASSERT_TRUE(ms::registerBuildScenes(*engine, *assets, errors)) << (errors.empty() ? "" : errors.front());
    }

    void TearDown() override {
        engine.reset();
        ms::SettingsStore::install(nullptr);
    }

    ms::SettingsStore& store() { return ms::SettingsStore::current(); }

    // Loads the level scene for a level index and runs its first frame (creation and start).
    void startLevel(int index) {
        store().setInt("CurrentLevel", index);
        ASSERT_TRUE(engine->loadScene("GamePlay"));
        frames(1);
        ASSERT_FALSE(engine->sceneFailed());
        ASSERT_TRUE(gm()) << "no game manager in the level scene";
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
    }
    // Runs whole frames for about `s` seconds of unscaled time.
    void run(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    GameManager* gm() const { return GameManager::instance.get(); }
    UIManager* ui() const { return UIManager::instance.get(); }
    TimerUI* timer() const { return TimerUI::instance.get(); }
    LevelStatistics* stats() const { return gm() ? gm()->LevelMg.get() : nullptr; }

    ms::GameObject* at(const std::string& path) const {
        return engine->activeScene() ? engine->activeScene()->findPath(path) : nullptr;
    }
    bool shown(const std::string& path) const {
        auto* o = at(path);
        return o && o->activeInHierarchy();
    }
    static bool shown(const ms::Ref<ms::GameObject>& o) { return o && o->activeInHierarchy(); }

    // Every stored write of `key`, with the game time it happened at.
    std::vector<std::pair<double, nlohmann::json>> writes(const std::string& key) const {
        std::vector<std::pair<double, nlohmann::json>> out;
        for (auto& e : events)
            if (e["type"] == "store" && e["key"] == key) out.emplace_back(e["t"].get<double>(), e["value"]);
        return out;
    }
    std::vector<std::string> analyticsTexts() const {
        std::vector<std::string> out;
        for (auto& e : analytics->recorded()) out.push_back(e.text);
        return out;
    }
    std::vector<int> interstitialPlacements() const {
        std::vector<int> out;
        for (auto& e : events)
            if (e["type"] == "ad" && e["op"] == "showInterstitial") out.push_back(e["placement"].get<int>());
        return out;
    }
    std::vector<std::string> results() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e["type"] == "result") out.push_back(e["outcome"].get<std::string>());
        return out;
    }
    int logCount(const std::string& text) const {
        int n = 0;
        for (auto& e : events)
            if (e["type"] == "log" && e["text"] == text) ++n;
        return n;
    }

    // Closes every stage of the active level as kills would.
    void finishStages() {
        auto* s = stats();
        ASSERT_TRUE(s);
        for (int i = 0; i < s->NumberOfCheckpoints && i < static_cast<int>(s->NumberOfEnemies.size()); ++i)
            for (int k = 0; k < std::max(1, s->NumberOfEnemies[i]); ++k) s->UpdateKillCount();
    }
};

}  // namespace mstest
