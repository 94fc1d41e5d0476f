// Level messages, gifts and passenger pickups, on the shipped level scene.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "game/level/GiftCollect.h"
#include "game/level/LevelMessages.h"
#include "game/level/pickup.h"
#include "tests/support/GamePlayFixture.h"

namespace {

class LevelMessages : public mstest::GamePlayFixture {
protected:
    // The objective box after the level's own message has been replaced and typed out.
    std::string objective() const { return gm()->Levelinfopaneltext->text; }
    // The text stays in the field after the prompt is hidden, so a hidden prompt is reported as
    // empty.
    std::string prompt() const { return shown(gm()->messageprompt) ? gm()->messagetext->text : ""; }
    // Each call makes a new object, so two touches in one test come from two different colliders.
    ms::Collider* collider(const std::string& tag) {
        auto* go = engine->createObject("Toucher");
        go->setTag(tag);
        return go->addComponent<ms::BoxCollider>();
    }
};

// The object is switched off before the component is added, so nothing is spoken before the
// services and texts are set. It is returned still off, and the caller decides when it is switched
// on.
template <class T> LevelMessage* addMessage(ms::GameObject* go, bool on, bool off) {
    go->setActive(false);
    auto* m = go->addComponent<T>();
    m->EnableMessageService = on;
    m->DisableMessageService = off;
    m->EnableMessage = "Switched on";
    m->DisableMessage = "Switched off";
    return m;
}

}  // namespace

// The table holds a pointer to addMessage for each message type, so one loop can drive them all.
// Each case switches its object on and off once and reads the box that its type speaks through.
TEST_F(LevelMessages, EachMessageSpeaksThroughItsBoxOnlyWhenItsServiceIsOn) {
    using Add = LevelMessage* (*)(ms::GameObject*, bool, bool);
    struct Case {
        const char* type;
        Add add;
        bool objectiveBox;
        bool on, off;
    };
    const Case cases[] = {
        {"PromptMessage", &addMessage<PromptMessage>, false, false, true},
        {"PromptMessage", &addMessage<PromptMessage>, false, true, false},
        {"AlertMessages", &addMessage<AlertMessages>, false, true, true},
        {"UserMessages", &addMessage<UserMessages>, true, false, true},
        {"UserMessages", &addMessage<UserMessages>, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " on=" + std::to_string(c.on) + " off=" + std::to_string(c.off));
        startLevel(0);
        run(4);  // the level's own objective is typed and the prompt of any earlier case is gone
        // The level's own objective is still in the box and would otherwise be taken for this
        // message.
        gm()->Levelinfopaneltext->text.clear();
        auto* go = engine->createObject("Messenger");
        c.add(go, c.on, c.off);
        auto said = [&] { return c.objectiveBox ? objective() : prompt(); };

        go->setActive(true);
        run(1);
        EXPECT_EQ(said(), c.on ? "Switched on" : "");
        // With the second before it this makes 3 s, past the 2.5 s after which a prompt hides.
        // What is read below can then only come from switching the object off.
        run(2);
        go->setActive(false);
        run(1);
        // The objective box keeps its text, so a message with the "on" service alone is still
        // there at the end. A prompt has gone by then and reads as empty.
        EXPECT_EQ(said(), c.off ? "Switched off" : c.objectiveBox && c.on ? "Switched on" : "");
    }
}

TEST_F(LevelMessages, EveryLevelTypesItsObjectiveInFullWhenItStarts) {
    for (int level = 0; level < 24; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        startLevel(level);
        // The message component is expected on the level object itself, so a level without one
        // fails here.
        auto* box = gm()->activeLevel ? gm()->activeLevel->getComponent<UserMessages>() : nullptr;
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->EnableMessageService);
        ASSERT_FALSE(box->EnableMessage.empty());
        EXPECT_TRUE(shown(gm()->Levelinfopanel));
        // Typing a text out takes long, so two levels stand for the rest; the others are checked
        // for having a text and showing the box.
        if (level == 0 || level == 12) {
            // A wait of 0.04 s can end as late as the third frame at 60 frames a second, which is
            // 0.05 s, so that much is allowed for each letter.
            run(box->EnableMessage.size() * 0.05 + 0.2);
            EXPECT_EQ(objective(), box->EnableMessage);
        }
    }
}

TEST_F(LevelMessages, AHideInfoPanelHidesAfterItsTimeOnScaledTimeAndTheFirstHideCounts) {
    startLevel(0);
    auto* go = engine->createObject("Info");
    go->setActive(false);
    // The time is set while the object is off, because switching it on is what schedules the hide.
    go->addComponent<hideinfopanel>()->hidetime = 1;
    go->setActive(true);
    run(0.5);
    go->setActive(false);
    go->setActive(true);  // a second hide is scheduled for 1.5 s
    engine->setTimeScale(0);
    run(2);
    EXPECT_TRUE(go->activeSelf()) << "paused time holds the hide back";
    engine->setTimeScale(1);
    // 0.5 + 0.6 = 1.1 s of running time, past the first hide at 1.0 s. Switching the object off at
    // 0.5 s did not cancel that one.
    run(0.6);
    EXPECT_FALSE(go->activeSelf());
    // This happens at 1.1 s and would bring a hide of its own at 2.1 s. Being off at 1.6 s can
    // therefore only be the work of the one due at 1.5 s.
    go->setActive(true);
    run(0.5);
    EXPECT_FALSE(go->activeSelf()) << "the second hide of the earlier switch-on";
}

TEST_F(LevelMessages, GiftsPayFiftyCoinsOnceEachAndCountForTheGiftScreen) {
    startLevel(12);
    const int golds = store().getInt("totalGolds");
    // These handles read as empty once their object is destroyed, which is how the test sees that
    // the gifts are gone.
    std::vector<ms::Ref<ms::GameObject>> gifts;
    for (int i = 0; i < 3; ++i) {
        auto* go = engine->createObject("Gift");
        auto* g = go->addComponent<GiftCollect>();
        g->gifteffect = std::make_shared<ms::Template>("Sparkle");
        gifts.push_back(go);
    }
    gifts[0]->getComponent<GiftCollect>()->onTriggerEnter(collider("Enemy"));
    EXPECT_EQ(ui()->giftcount, 0) << "only the player collects";
    for (auto& g : gifts) {
        g->getComponent<GiftCollect>()->onTriggerEnter(collider("Player"));
        // The gift is still alive until the frame below runs, so it has to remember that it has
        // paid.
        g->getComponent<GiftCollect>()->onTriggerEnter(collider("Player"));  // a second collider, same step
    }
    frames(1);
    for (auto& g : gifts) EXPECT_FALSE(g);
    EXPECT_EQ(ui()->collectcoin, 150);
    EXPECT_EQ(ui()->giftcount, 3);
    EXPECT_EQ(store().getInt("totalGolds"), golds + 150);
    int sparkles = 0;
    // Looks for the name inside the object's name, so a copy whose name has something added still
    // counts.
    for (auto* o : engine->activeScene()->rootObjects()) sparkles += o->name().find("Sparkle") != std::string::npos;
    EXPECT_EQ(sparkles, 3);
}

TEST_F(LevelMessages, PassengersAddToTheStoredCashAndLightUpTheHouse) {
    // This key and "TotalCash" below differ in one capital letter and are two separate entries.
    // The display starts from this one, and the result of the pickup is checked under the other.
    store().setInt("Totalcash", 40);
    startLevel(0);
    auto* score = engine->createObject("Cash");
    score->setTag("score");
    auto* text = score->addComponent<ms::Text>();
    auto* home = engine->createObject("House");
    home->setTag("home");
    auto* car = engine->createObject("Taxi");
    auto* p = car->addComponent<pickup>();
    // The first frame fills the display, finds the house by its tag and hides it until a passenger
    // is picked up.
    frames(1);
    EXPECT_EQ(text->text, "40") << "the display starts from the other cash key";
    EXPECT_FALSE(home->activeSelf());
    EXPECT_EQ(pickup::house.get(), home);

    auto* passenger = engine->createObject("Passenger");
    passenger->setTag("pickup");
    ms::Collision hit;
    hit.gameObject = passenger;
    p->onCollisionEnter(hit);
    EXPECT_EQ(text->text, "100");
    EXPECT_TRUE(home->activeSelf());
    hit.gameObject = score;  // anything else is not a passenger
    p->onCollisionEnter(hit);
    // Still 100 after the second collision, so touching the other object paid nothing.
    EXPECT_EQ(store().getInt("TotalCash"), 100);
    EXPECT_EQ(logCount("Pickup"), 1);

    // Calls the method by its name, so renaming it breaks this line when the test runs and not
    // when it is built.
    ms::callOp(*p, "Pick");
    frames(1);
    EXPECT_EQ(logCount("PAssenger"), 1);
    EXPECT_EQ(engine->find("Taxi"), nullptr);
}

TEST_F(LevelMessages, ANewObjectiveTakesTheBoxOverFromOneBeingTyped) {
    startLevel(0);  // the level's own message starts typing
    run(0.3);
    // The level's message is still being typed here. If that typing went on, its letters would mix
    // with the nine of this text and the comparison would fail.
    gm()->ActivateObjectiveBox("Stage two");
    run(1);
    EXPECT_EQ(objective(), "Stage two");
}
