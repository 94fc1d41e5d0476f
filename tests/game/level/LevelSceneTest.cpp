// The shipped level scene as a player meets it: what its own data sets up at the start of a level
// and what the player's death leaves on screen.
#include <gtest/gtest.h>

#include "engine/kits/Minimap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/player/PlayerShootingControls.h"
#include "tests/support/GamePlayFixture.h"

using mstest::GamePlayFixture;

namespace {

struct LevelScene : GamePlayFixture {
    int objectsNamed(const std::string& name) {
        int n = 0;
        engine->forEachObject([&](ms::GameObject& g) { n += g.name() == name; return true; });
        return n;
    }
};

}  // namespace

TEST_F(LevelScene, FirstStompOfALevelWaitsForItsWholeCoolDown) {
    startLevel(0);
    auto* psc = gm()->robotPlayer->getComponent<PlayerShootingControls>();
    ASSERT_TRUE(psc && psc->stompButton);
    auto* overlay = psc->stompButton->transform()->child(0)->gameObject();
    auto* button = psc->stompButton->getComponent<ms::Button>();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(overlay->getComponent<ms::Image>()->fillAmount(), 0);

    psc->StompAnim();
    run(0.1);
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(overlay->activeSelf());
    run(2.8);
    EXPECT_FALSE(button->interactable);
    run(0.2);
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(overlay->getComponent<ms::Image>()->fillAmount(), 0);
}

TEST_F(LevelScene, DeathBlastStaysTheTwoSecondsTheManagerGivesIt) {
    startLevel(0);
    ASSERT_TRUE(gm()->blast);
    const std::string blast = gm()->blast->root().name();
    gm()->ReducePlayerHealth(200);
    frames(1);
    EXPECT_EQ(objectsNamed(blast), 1);
    run(1.85);
    EXPECT_EQ(objectsNamed(blast), 1);
    run(0.2);
    EXPECT_EQ(objectsNamed(blast), 0);
}
