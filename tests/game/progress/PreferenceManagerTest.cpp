/*
 * Exercises the player's saved balances and choices, then the first-run consent scene, against a
 * settings store held in memory. Each test gets a fresh store before its body runs, and the
 * scripts' writes are read back from it by key, so nothing carries over between tests. Adding the
 * manager script to an object is itself under test, because that is when an empty purse is filled
 * and the shared instance is claimed. Tests that load a scene step at least one frame before
 * looking at the outcome.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"
#include "game/progress/ConsentScript.h"
#include "game/progress/playerPreferenceManagerScript.h"

using ms::SettingsStore;

namespace {

// The current store is process-wide, hence the reset to null after each test. An engine declared
// inside a test body is destroyed before TearDown, so its objects still have a store while they
// go.
struct PreferenceFixture : ::testing::Test {
    void SetUp() override { SettingsStore::install(SettingsStore::inMemory()); }
    void TearDown() override { SettingsStore::install(nullptr); }
    SettingsStore& store() { return SettingsStore::current(); }
    // Startup work of the script happens inside addComponent: the purse test reads the store right
    // after this call, without running a frame.
    playerPreferenceManagerScript* make(ms::Engine& e, const char* name = "Prefs") {
        return e.createObject(name)->addComponent<playerPreferenceManagerScript>();
    }
};

}  // namespace

// The field values double as store keys, and the tests below read the store by the same literals.
// A changed value would leave balances saved under the old key unread.
TEST_F(PreferenceFixture, KeyFieldsHoldTheirOwnNames) {
    ms::Engine engine;
    auto* p = make(engine);
    for (const char* key :
         {"timesPlayedString", "pistolSelectIndex", "heavySelectIndex", "exHeavySelectIndex", "totalCoins",
          "totalGolds", "totalHealth", "totalDeaths", "totalScore", "totalPlatinum", "totalLevel", "slidevalue",
          "InputType", "TouchSensitivity", "GyroSensitivity", "MusicSensitivity", "SoundSensitivity"})
        EXPECT_EQ(ms::getField(*p, key).toString(), key);
}

// Of these three balances only 0 is topped up, to 200. A balance of 1 is left at 1, so the grant
// is no general minimum.
TEST_F(PreferenceFixture, GrantsTwoHundredWhenCreatedWithAnEmptyPurse) {
    struct Case {
        int before;
        int after;
    };
    for (Case c : {Case{0, 200}, Case{1, 1}, Case{150, 150}}) {
        store().setInt("totalGolds", c.before);
        // Declared inside the loop so that the previous case's manager is gone before the next
        // balance meets a new one.
        ms::Engine engine;
        make(engine);
        EXPECT_EQ(store().getInt("totalGolds"), c.after) << "balance before " << c.before;
    }
}

// The grant hangs on the balance at creation, and no flag records that it was given. Spending 200
// - 200 leaves 0 for the rest of the scene, and the manager built by the next load fills it again.
TEST_F(PreferenceFixture, SpendingDownToZeroGrantsAgainOnTheNextScene) {
    ms::Engine engine;
    // The builder runs on each load, so loading "A" twice creates two managers one after the
    // other.
    engine.registerScene("A", 0, [](ms::Scene&) {
        ms::engine().createObject("Prefs")->addComponent<playerPreferenceManagerScript>();
        return true;
    });
    engine.loadScene("A");
    engine.runFrame(0.02);
    ASSERT_EQ(store().getInt("totalGolds"), 200);
    playerPreferenceManagerScript::instance->SetTotalGolds(-200);
    EXPECT_EQ(store().getInt("totalGolds"), 0);
    engine.loadScene("A");
    engine.runFrame(0.02);
    EXPECT_EQ(store().getInt("totalGolds"), 200);
}

// Of two managers alive together, the one created first holds the static instance and the second
// must not replace it. After a reload the claim is open again, and the new First takes it.
TEST_F(PreferenceFixture, FirstManagerStaysTheInstanceUntilItsSceneIsUnloaded) {
    ms::Engine engine;
    playerPreferenceManagerScript* second = nullptr;
    engine.registerScene("A", 0, [&](ms::Scene&) {
        ms::engine().createObject("First")->addComponent<playerPreferenceManagerScript>();
        second = ms::engine().createObject("Second")->addComponent<playerPreferenceManagerScript>();
        return true;
    });
    engine.loadScene("A");
    engine.runFrame(0.02);
    ASSERT_TRUE(playerPreferenceManagerScript::instance);
    EXPECT_EQ(playerPreferenceManagerScript::instance->gameObject()->name(), "First");

    engine.loadScene("A");  // the old scene's managers go; a new one takes over
    engine.runFrame(0.02);
    ASSERT_TRUE(playerPreferenceManagerScript::instance);
    EXPECT_EQ(playerPreferenceManagerScript::instance->gameObject()->name(), "First");
    // The reload has reassigned `second`, so this compares against the new scene's object and not
    // a pointer left from the old one.
    EXPECT_NE(playerPreferenceManagerScript::instance.get(), second);
}

TEST_F(PreferenceFixture, AccessorsAddOrStoreUnderTheirKeys) {
    ms::Engine engine;
    auto* p = make(engine);
    // Creating the manager has just granted 200; clearing it makes the sum below 0 + 30 - 50 =
    // -20.
    store().setInt("totalGolds", 0);

    p->SetTotalGolds(30);
    p->SetTotalGolds(-50);  // no clamping
    EXPECT_EQ(p->GetTotalGolds(), -20);

    p->SetTotalCoins(10);  // counts towards the score as well
    EXPECT_EQ(store().getInt("totalCoins"), 10);
    EXPECT_EQ(store().getInt("totalScore"), 10);

    // Health adds up as well: a missing key counts as 0, then 2 - 1 leaves 1.
    p->SettotalHealth(2);
    p->SettotalHealth(-1);
    EXPECT_EQ(p->GettotalHealth(), 1);
    p->SetTotalLevels(1);
    EXPECT_EQ(store().getInt("totalLevel"), 1);

    // Takes no amount; each call counts one more play.
    p->SetTimesPlayed();
    p->SetTimesPlayed();
    EXPECT_EQ(store().getInt("timesPlayedString"), 2);

    // Despite being a setting, the slide value accumulates: 0.25 + 0.5 = 0.75. The sensitivities
    // and select indices below overwrite instead.
    p->SetSlideValue(0.25f);
    p->SetSlideValue(0.5f);
    EXPECT_FLOAT_EQ(store().getFloat("slidevalue"), 0.75f);

    p->SetpistolSelectIndex(3);  // stores, does not add
    p->SetpistolSelectIndex(4);
    EXPECT_EQ(store().getInt("pistolSelectIndex"), 4);
    p->setMusicSensitivity(0.4f);
    EXPECT_FLOAT_EQ(p->getMusicSensitivity(), 0.4f);
    EXPECT_FLOAT_EQ(store().getFloat("MusicSensitivity"), 0.4f);
    p->setInput(2);
    EXPECT_EQ(store().getInt("InputType"), 2);
}

// Scene data refers to operations by string, so spelling and letter case are part of the contract,
// down to "GetTimesPLayed". Renaming a method in code alone would break that link.
TEST_F(PreferenceFixture, ScenesReachEveryOperationByName) {
    ms::Engine engine;
    auto* p = make(engine);
    for (const char* op : {"GetTotalGolds",
                           "SetTotalGolds",
                           "GettotalHealth",
                           "SettotalHealth",
                           "GetTotalLevels",
                           "SetTotalLevels",
                           "GetTotalCoins",
                           "SetTotalCoins",
                           "GetTotalScore",
                           "SetTotalScore",
                           "GetTotalPlatinum",
                           "SetTotalPlatinum",
                           "GetTotalDeaths",
                           "SetTotalDeaths",
                           "GetSlideValue",
                           "SetSlideValue",
                           "GetTimesPLayed",
                           "SetTimesPlayed",
                           "GetpistolSelectIndex",
                           "SetpistolSelectIndex",
                           "GetheavySelectIndex",
                           "SetheavySelectIndex",
                           "GetexHeavySelectIndex",
                           "SetexHeavySelectIndex",
                           "getInput",
                           "setInput",
                           "getTouchSensitivity",
                           "setTouchSensitivity",
                           "getGyroSensitivity",
                           "setGyroSensitivity",
                           "getMusicSensitivity",
                           "setMusicSensitivity",
                           "getSoundSensitivity",
                           "setSoundSensitivity"})
        EXPECT_TRUE(ms::hasOp(*p, op)) << op;
    // Checks that an argument and a result pass through the by-name call: 200 granted at creation
    // plus 5 gives 205.
    ms::callOp(*p, "SetTotalGolds", {ms::Value(5)});
    EXPECT_EQ(ms::callOp(*p, "GetTotalGolds").toInt(), 205);
}

// ---- first-run consent

namespace {

// The engine is a member here, so it is built before SetUp installs the store and outlives
// TearDown. Scenes are therefore loaded only in the test bodies.
struct ConsentFixture : PreferenceFixture {
    ms::Engine engine;
    ConsentScript* consent = nullptr;
    void SetUp() override {
        PreferenceFixture::SetUp();
        // The script is never handed its dialog, so it has to find the inactive child itself.
        // nextSceneIndex is set once addComponent has returned, too late for anything that reads
        // it while the component is being added.
        engine.registerScene("Consent", 0, [this](ms::Scene&) {
            auto* go = ms::engine().createObject("Consent");
            ms::engine().createObject("Dialog", go->transform())->setActive(false);
            consent = go->addComponent<ConsentScript>();
            consent->nextSceneIndex = 1;
            return true;
        });
        engine.registerScene("Menu", 1, [](ms::Scene&) { return true; });
    }
    // Also called with its result ignored, simply to let the script start before an answer is
    // given.
    std::string sceneAfter(int frames) {
        for (int i = 0; i < frames; ++i) engine.runFrame(0.02);
        return engine.activeScene()->name();
    }
};

}  // namespace

// Several frames pass to show that the scene stays put without an answer.
TEST_F(ConsentFixture, FirstRunShowsTheDialogAndWaits) {
    engine.loadScene("Consent");
    EXPECT_EQ(sceneAfter(3), "Consent");
    ASSERT_TRUE(consent->dialog);
    EXPECT_TRUE(consent->dialog->activeSelf());
}

TEST_F(ConsentFixture, YesRemembersTheAnswerAndMovesOn) {
    engine.loadScene("Consent");
    sceneAfter(1);
    consent->Yes();
    EXPECT_EQ(store().getInt("IsFirstTime"), 1);
    EXPECT_EQ(sceneAfter(1), "Menu");
}

// Refusing leaves no trace, so the next run asks again. hasKey tells a missing key from a stored
// 0.
TEST_F(ConsentFixture, NoMovesOnWithoutRemembering) {
    engine.loadScene("Consent");
    sceneAfter(1);
    consent->No();
    EXPECT_EQ(sceneAfter(1), "Menu");
    EXPECT_FALSE(store().hasKey("IsFirstTime"));
}

// Nobody answers here; the stored 1 alone must carry the player to the menu.
TEST_F(ConsentFixture, LaterRunsPassStraightOn) {
    store().setInt("IsFirstTime", 1);
    engine.loadScene("Consent");
    EXPECT_EQ(sceneAfter(2), "Menu");
}
