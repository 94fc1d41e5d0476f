// The arena scene as shipped: which fighter and entry the stored choices give, and how a fight
// ends.
#include "app/ControlKeys.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/HeldButton.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/level/ArenaManager.h"
#include "tests/support/GamePlayFixture.h"

namespace {

// Shares one way to start a fight from stored choices. The engine, the store and lookups such as
// at(), shown() and gm() come from the base fixture.
class Arena : public mstest::GamePlayFixture {
protected:
    // The choices are stored before the scene loads, because the arena reads them as it starts;
    // the two frames give it time to do so. The checks are EXPECT because gtest's ASSERT macros
    // need a function that returns void, so each caller asserts the returned pointer before using
    // it.
    ArenaManager* open(int form, int level) {
        store().setInt("ArenaForm", form);
        store().setInt("Level", level);
        EXPECT_TRUE(engine->loadScene("GameScene"));
        frames(2);
        EXPECT_FALSE(engine->sceneFailed());
        return ArenaManager::instance.get();
    }
};

TEST_F(Arena, StoredChoicesPickTheFighterAndEntryAndDamagedOnesPlayTheFirst) {
    // form and level are what is stored; wantForm and wantLevel are what the arena must then play,
    // and fighter is the object under "Fighters" that goes with wantForm.
    struct Case {
        int form, level, wantForm, wantLevel;
        const char* fighter;
    };
    // Three rows hold valid choices and come back unchanged. The last two are out of range, one
    // above and one below: 7 and 99, like -1 and -3, must play as form 0 at entry 0 and not index
    // past a list.
    for (Case c : {Case{1, 6, 1, 6, "Crocodile"}, Case{0, 14, 0, 14, "Panther"}, Case{2, 3, 2, 3, "Flyer"},
                   Case{7, 99, 0, 0, "Panther"}, Case{-1, -3, 0, 0, "Panther"}}) {
        SCOPED_TRACE(testing::Message() << c.form << ", " << c.level);
        ArenaManager* a = open(c.form, c.level);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->form, c.wantForm);
        EXPECT_EQ(a->level, c.wantLevel);
        EXPECT_EQ(gm()->activePlayer.get(), at("Fighters/" + std::string(c.fighter)));
        EXPECT_TRUE(shown("Fighters/" + std::string(c.fighter)));
        // Fatal, since the loop below indexes controls up to kForms and must not run on a shorter
        // list.
        ASSERT_EQ(a->controls.size(), static_cast<size_t>(ArenaManager::kForms));
        // Compares each form with the one in play, so a second visible set fails as surely as a
        // missing one: for form 1 only controls[1] may be shown.
        for (int f = 0; f < ArenaManager::kForms; ++f)
            EXPECT_EQ(shown(a->controls[static_cast<size_t>(f)]), f == a->form) << "controls of form " << f;
        for (int i = 0; i < ArenaManager::kEntries; ++i)
            EXPECT_EQ(shown(a->entries[static_cast<size_t>(i)]), i == a->level) << "entry " << i;
        // One kill goal for each entry, which lets a level number index this list directly.
        EXPECT_EQ(a->kills.size(), static_cast<size_t>(ArenaManager::kEntries));
    }
}

TEST_F(Arena, DeathShowsTheLossPanelAndReportsIt) {
    ArenaManager* a = open(0, 0);
    ASSERT_TRUE(a);
    // One blow large enough to end the fight, whatever the health at the start.
    gm()->ReducePlayerHealth(500);
    frames(2);
    EXPECT_TRUE(a->over);
    EXPECT_TRUE(shown(a->losePanel));
    EXPECT_FALSE(shown(a->winPanel));
    EXPECT_FALSE(shown(a->controls[0]));
    // The whole list is compared, so a second report of the same death would fail too.
    EXPECT_EQ(results(), (std::vector<std::string>{"death"}));
    ASSERT_TRUE(at("HudCanvas/LosePanel/RetryButton")->getComponent<ms::Button>()->click());
    frames(1);
    EXPECT_EQ(engine->activeScene()->name(), "GameScene");
    // The scene's name is the same before and after a retry, so the cleared flag is what proves a
    // new fight. It is read through the static instance because the pointer from open() belongs to
    // the scene that was left.
    EXPECT_FALSE(ArenaManager::instance->over) << "a retry starts the fight again";
}

TEST_F(Arena, EscapeOrThePauseButtonPausesTheFightWithAWayBackToTheMenu) {
    // Run with sound on and off, because resuming must bring back the player's setting and not
    // simply full volume.
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "sound off" : "sound on");
        store().setInt("SoundMuted", muted ? 1 : 0);
        ArenaManager* a = open(1, 2);
        ASSERT_TRUE(a);
        ms::app::ControlPresser keys(*engine);
        // Press and release get a frame each, so that the game sees the key go down and a later
        // tap of the same key counts as a new press.
        auto tap = [&](const std::string& k) {
            keys.keyDown(k);
            frames(1);
            keys.keyUp(k);
            frames(1);
        };
        tap("Escape");
        EXPECT_TRUE(a->paused);
        // Frames still run at time scale 0, so the pause can be ended by a key although game time
        // stands still.
        EXPECT_EQ(engine->timeScale(), 0);
        EXPECT_EQ(ms::AudioListener::volume(), 0);
        EXPECT_TRUE(shown("PauseCanvas/PausePanel"));
        EXPECT_FALSE(shown(a->controls[1])) << "the fighter's controls are not pressed through the pause";
        tap("Escape");
        EXPECT_FALSE(a->paused);
        EXPECT_EQ(engine->timeScale(), 1);
        EXPECT_EQ(ms::AudioListener::volume(), muted ? 0 : 1) << "the sound comes back only if it was on";
        EXPECT_FALSE(shown("PauseCanvas/PausePanel"));
        EXPECT_TRUE(shown(a->controls[1]));
        // the button pauses too; the settings open over the pause; the menu button leaves
        ASSERT_TRUE(at("HudCanvas/PauseButton")->getComponent<ms::Button>()->click());
        frames(1);
        EXPECT_TRUE(a->paused);
        ASSERT_TRUE(at("PauseCanvas/PausePanel/Box/SettingsButton")->getComponent<ms::Button>()->click());
        frames(1);
        EXPECT_TRUE(shown("PauseCanvas/SettingsPanel/Shade"));
        tap("Escape");  // closes the settings, not the pause
        EXPECT_FALSE(shown("PauseCanvas/SettingsPanel/Shade"));
        EXPECT_TRUE(a->paused);
        ASSERT_TRUE(at("PauseCanvas/PausePanel/Box/MenuButton")->getComponent<ms::Button>()->click());
        // Leaving takes effect over the following frames, so the new scene is looked at only after
        // two of them.
        frames(2);
        EXPECT_EQ(engine->activeScene()->name(), "ArenaMenu");
        // Time scale and volume belong to the engine and not to the scene. If the way out left
        // them at 0, the menu would open frozen and silent.
        EXPECT_EQ(engine->timeScale(), 1);
        EXPECT_EQ(ms::AudioListener::volume(), muted ? 0 : 1);
    }
}

// Each fighter's controls, the health bar, the goal and the pause button, at a phone held either
// way and at the desktop's size: on screen and none over another.
TEST_F(Arena, TheHudStaysApartAtPhoneSizes) {
    // The comparisons are strict, so parts that share an edge do not overlap: with a from x 0 to
    // 100 and b starting at 100, the test 100 < 100 is false.
    auto overlap = [](const ms::Rect& a, const ms::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (int form = 0; form < ArenaManager::kForms; ++form) {
        ArenaManager* a = open(form, 0);
        ASSERT_TRUE(a);
        std::vector<ms::GameObject*> parts = {at("HudCanvas/HealthBack"), at("HudCanvas/GoalBack"),
                                              at("HudCanvas/PauseButton")};
        // every button and stick of the fighter's controls on screen, however they are grouped
        std::vector<ms::Transform*> todo = {a->controls[static_cast<size_t>(form)]->transform()};
        // Walks the tree with a stack of its own, so controls nested at any depth are found
        // without naming them here.
        while (!todo.empty()) {
            ms::Transform* t = todo.back();
            todo.pop_back();
            // Children are pushed before the visibility test. Hidden ones are therefore visited as
            // well, and each is dropped by its own activeInHierarchy check.
            for (int i = 0; i < t->childCount(); ++i) todo.push_back(t->child(i));
            ms::GameObject* go = t->gameObject();
            if (!go->activeInHierarchy()) continue;  // shown in turn with another (take off, land)
            if (go->getComponent<ms::Button>() || go->getComponent<ms::HeldButton>() ||
                go->getComponent<ms::Joystick>())
                parts.push_back(go);
        }
        // A phone upright, a phone on its side and the desktop window.
        for (ms::Vec2 screen : {ms::Vec2(1080, 2400), ms::Vec2(2400, 1080), ms::Vec2(1280, 720)}) {
            SCOPED_TRACE(testing::Message() << "form " << form << " at " << screen.x << "x" << screen.y);
            std::vector<ms::Rect> rects;
            for (ms::GameObject* o : parts) {
                // A path that finds no object shows up here, before the pointer is used.
                ASSERT_TRUE(o);
                // The size is passed in, so one loaded scene can be laid out for three screens
                // without resizing anything.
                const ms::Rect r = o->getComponent<ms::RectTransform>()->screenRect(screen);
                EXPECT_GE(r.x, 0) << o->name();
                EXPECT_GE(r.y, 0) << o->name();
                EXPECT_LE(r.x + r.width, screen.x) << o->name();
                EXPECT_LE(r.y + r.height, screen.y) << o->name();
                // rects keeps the order of parts, so the same index gives a rectangle and the name
                // for its failure message.
                rects.push_back(r);
            }
            // Starting j after i compares each pair once and never a part with itself.
            for (size_t i = 0; i < rects.size(); ++i)
                for (size_t j = i + 1; j < rects.size(); ++j)
                    EXPECT_FALSE(overlap(rects[i], rects[j])) << parts[i]->name() << " and " << parts[j]->name();
        }
    }
}

TEST_F(Arena, AWonFightOpensTheNextOnTheArenaList) {
    // storedBefore goes into both unlock keys ahead of the fight; storedAfter is what both must
    // hold once it is won.
    struct Case {
        int level, storedBefore, storedAfter;
    };
    // Winning the newest fight opens the next: 0 gives 1, and 3 gives 4. Replaying fight 2 with 9
    // stored must not lower it, and fight 14 has nothing after it, so 14 stays.
    for (Case c : {Case{0, 0, 1}, Case{3, 3, 4}, Case{2, 9, 9}, Case{14, 14, 14}}) {
        SCOPED_TRACE(c.level);
        store().setInt("UnlockLevel", c.storedBefore);
        store().setInt("Unlocked", c.storedBefore);
        ArenaManager* a = open(0, c.level);
        ASSERT_TRUE(a);
        // Sets the count of beaten enemies straight to this fight's goal instead of playing it;
        // the next frame must notice the win.
        a->defeated = a->kills[static_cast<size_t>(c.level)];
        frames(1);
        EXPECT_TRUE(shown(a->winPanel));
        EXPECT_EQ(store().getInt("UnlockLevel", -1), c.storedAfter);
        EXPECT_EQ(store().getInt("Unlocked", -1), c.storedAfter) << "the strip's lock marks agree with the buttons";
    }
    // a lost fight opens nothing
    store().setInt("UnlockLevel", 0);
    // UnlockLevel was put back to 0 because the loop's last row left it at 14, where a wrongly
    // opened fight could go unnoticed.
    open(0, 0);
    gm()->ReducePlayerHealth(500);
    frames(2);
    EXPECT_EQ(store().getInt("UnlockLevel", -1), 0);
    // and the list shows the opened fight
    store().setInt("UnlockLevel", 1);
    store().setInt("Unlocked", 1);
    ASSERT_TRUE(engine->loadScene("ArenaMenu"));
    frames(2);
    ASSERT_TRUE(at("MenuCanvas/MainMenuPanel/LevelsButton")->getComponent<ms::Button>()->click());
    frames(1);
    // Stored numbers count from zero and the strip's names from one, so a stored 1 opens Arena1
    // and Arena2 and leaves Arena3 locked.
    EXPECT_TRUE(at("MenuCanvas/LevelPanel/View/Strip/Arena2")->getComponent<ms::Button>()->interactable);
    EXPECT_FALSE(at("MenuCanvas/LevelPanel/View/Strip/Arena3")->getComponent<ms::Button>()->interactable);
    EXPECT_FALSE(shown("MenuCanvas/LevelPanel/View/Strip/Arena2/Lock"));
    EXPECT_TRUE(shown("MenuCanvas/LevelPanel/View/Strip/Arena3/Lock"));
}

}  // namespace

namespace {

// The arena menu's fighter cards store the choice that the arena reads.
TEST_F(Arena, TheMenuCardsChooseTheFighter) {
    ASSERT_TRUE(engine->loadScene("ArenaMenu"));
    frames(2);
    ASSERT_TRUE(at("MenuCanvas/MainMenuPanel/PlayButton")->getComponent<ms::Button>()->click());
    frames(1);
    ASSERT_TRUE(shown("MenuCanvas/WeaponSelection"));
    EXPECT_TRUE(shown("MenuCanvas/WeaponSelection/PantherMark")) << "the panther until another is chosen";
    ASSERT_TRUE(at("MenuCanvas/WeaponSelection/CrocodileButton")->getComponent<ms::Button>()->click());
    // Read with no frame in between: the click itself must store the choice. The default of -1
    // tells a missing key from a stored form 0.
    EXPECT_EQ(store().getInt("ArenaForm", -1), 1);
    EXPECT_TRUE(shown("MenuCanvas/WeaponSelection/CrocodileMark"));
    EXPECT_FALSE(shown("MenuCanvas/WeaponSelection/PantherMark"));
    // Takes the stored choice through the arena itself, which ties the number the card writes to
    // the form the arena plays.
    EXPECT_EQ(open(store().getInt("ArenaForm", 0), 0)->form, 1);
    // Back to the menu with the crocodile stored, so the flyer's card has to replace an earlier
    // choice.
    ASSERT_TRUE(engine->loadScene("ArenaMenu"));
    frames(2);
    ASSERT_TRUE(at("MenuCanvas/MainMenuPanel/PlayButton")->getComponent<ms::Button>()->click());
    frames(1);
    ASSERT_TRUE(at("MenuCanvas/WeaponSelection/FlyerButton")->getComponent<ms::Button>()->click());
    EXPECT_EQ(store().getInt("ArenaForm", -1), 2);
    EXPECT_TRUE(shown("MenuCanvas/WeaponSelection/FlyerMark"));
}

}  // namespace
