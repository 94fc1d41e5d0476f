// The first three story levels as the level scene copies them: every stage can be finished by the
// robots and turrets placed in it, and destroying them all wins the level.
#include "engine/scene/Assets.h"
#include "game/enemies/TurretFireGrounded.h"
#include "tests/game/enemies/CombatFixture.h"

using combattest::CombatFixture;

namespace {

class LevelContent : public CombatFixture {
protected:
    ms::Assets assets{MECHSHIFT_SOURCE_DIR "/assets"};

    LevelStatistics* place(int index) {
        std::vector<std::string> errors;
        auto tmpl = assets.templ("Level" + std::to_string(index), &errors);
        EXPECT_TRUE(tmpl) << (errors.empty() ? "" : errors.front());
        if (!tmpl) return nullptr;
        ms::GameObject* go = engine.instantiate(*tmpl, ms::Vec3(0), ms::Quat(1, 0, 0, 0));
        return go->getComponent<LevelStatistics>();
    }
    // What counts towards a stage: robots and turrets.
    static int countedIn(ms::GameObject& stage) {
        return static_cast<int>(stage.getComponentsInChildren<EnemyFireGroundedRobot>(true).size() +
                                stage.getComponentsInChildren<TurretFireGrounded>(true).size());
    }
};

TEST_F(LevelContent, EveryStageHoldsTheKillsItAsksFor) {
    for (int index = 0; index < 3; ++index) {
        LevelStatistics* stats = place(index);
        ASSERT_TRUE(stats);
        ASSERT_EQ(stats->Checkpoints.size(), stats->NumberOfEnemies.size()) << index;
        EXPECT_EQ(stats->NumberOfCheckpoints, static_cast<int>(stats->Checkpoints.size())) << index;
        EXPECT_GT(stats->TimeToComplete, 0) << index;
        ASSERT_TRUE(stats->playerposition) << index;
        int total = 0;
        for (size_t k = 0; k < stats->Checkpoints.size(); ++k) {
            ASSERT_TRUE(stats->Checkpoints[k]) << index << "/" << k;
            EXPECT_FALSE(stats->Checkpoints[k]->activeSelf()) << index << "/" << k;
            EXPECT_EQ(countedIn(*stats->Checkpoints[k]), stats->NumberOfEnemies[k]) << index << "/" << k;
            total += stats->NumberOfEnemies[k];
        }
        EXPECT_EQ(stats->NumberOfenemies, total) << index;
        engine.destroy(stats->gameObject());
        frame();
    }
}

TEST_F(LevelContent, DestroyingEveryStageWinsTheFirstLevel) {
    LevelStatistics* stats = place(0);
    ASSERT_TRUE(stats);
    gm->LevelMg = stats;
    frame();
    stats->StartCheckpoint();
    int coinsBefore = coinsEarned();
    for (auto& stage : stats->Checkpoints) {
        frame();
        ASSERT_TRUE(stage->activeSelf());
        for (auto* r : stage->getComponentsInChildren<EnemyFireGroundedRobot>()) {
            r->eRS->isTarget = true;
            r->ReduceEnemyHealth(r->enemyHealth);
        }
        for (auto* t : stage->getComponentsInChildren<TurretFireGrounded>()) t->ReduceEnemyHealth(t->enemyHealth);
    }
    runFor(2.6);
    // Kill coins (two robots 50 each and a turret 150, then a turret and a robot), then the win's 500.
    EXPECT_EQ(coinsEarned() - coinsBefore, 50 + 50 + 150 + 150 + 50 + 500);
    EXPECT_EQ(kills(), 5);
}

}  // namespace
