// The level's music turns to the boss loop while a boss is in the scene, and back after it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Session.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/runtime/Modules.h"
#include "game/world/BattleMusic.h"

namespace {

std::string playing(const ms::AudioSource* s) { return s->clip && s->isPlaying() ? s->clip->assetName() : "(nothing)"; }

// A boss standing before the music starts, one arriving inactive and switched on later (a stage
// that begins), and the switch back when both are gone.
TEST(BattleMusic, TheBossLoopPlaysWhileABossIsInTheScene) {
    ms::Engine engine;
    ms::addPresentationModules(engine);
    auto* early = engine.createObject("Dragon");
    early->addComponent<BossPresence>();
    auto* stage = engine.createObject("Stage3");
    stage->setActive(false);
    engine.createObject("Boss", stage->transform())->addComponent<BossPresence>();
    auto* musicObject = engine.createObject("LevelMusic");
    auto* source = musicObject->addComponent<ms::AudioSource>();
    auto* music = musicObject->addComponent<BattleMusic>();
    music->levelMusic = ms::AudioClip::tone("levelMusic", 2);
    music->bossMusic = ms::AudioClip::tone("bossMusic", 2);
    source->clip = music->levelMusic;
    source->loop = true;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60);
    };

    frames(2);
    EXPECT_EQ(playing(source), "bossMusic");
    ms::destroy(early);
    frames(2);
    EXPECT_EQ(playing(source), "levelMusic");
    stage->setActive(true);
    frames(2);
    EXPECT_EQ(playing(source), "bossMusic");
    stage->setActive(false);
    frames(2);
    EXPECT_EQ(playing(source), "levelMusic");
    EXPECT_TRUE(source->loop);
}

// The shipped levels: the dragon level plays the boss loop from the start (the dragon stands
// there), a night level its night loop, a day level the level loop.
TEST(BattleMusic, ShippedLevelsPlayTheirLoops) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ms_battle_music_" + std::to_string(::getpid()));
    struct Case {
        int level;
        const char* music;
    };
    for (Case c : {Case{16, "bossMusic"}, Case{10, "nightMusic"}, Case{2, "levelMusic"}}) {
        ms::app::SessionOptions o;
        o.assetsDir = MECHSHIFT_SOURCE_DIR "/assets";
        o.dataDir = (dir / "data").string();
        o.level = c.level;
        ms::app::Session session(o);
        std::vector<std::string> errors;
        ASSERT_TRUE(session.start(errors)) << (errors.empty() ? "" : errors.front());
        for (int i = 0; i < 30; ++i) session.frame(1.0 / 60);
        ms::GameObject* musicObject = session.engine().find("LevelMusic");
        ASSERT_TRUE(musicObject);
        EXPECT_EQ(playing(musicObject->getComponent<ms::AudioSource>()), c.music) << "level " << c.level;
    }
    fs::remove_all(dir);
}

}  // namespace
