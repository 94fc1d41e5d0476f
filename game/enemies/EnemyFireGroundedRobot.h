#pragma once
// Health of an enemy robot (and of the robot-like vehicles, flyers, bosses and ships): hits,
// the floating bar, the death with its blasts and wreck, and the kill report with its coins.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/physics/TriggerTags.h"
#include "engine/ui/Image.h"

class EnemyRobotShooter;

class EnemyFireGroundedRobot : public ms::Behaviour, public ms::TriggerTags {
public:
    std::shared_ptr<ms::Template> destroyedEnemy;
    float enemyHealth = 0;
    float temphealth = 0;
    ms::Ref<ms::GameObject> mainCanvas;
    ms::Ref<ms::Image> healthbar;
    std::vector<std::shared_ptr<ms::Template>> blast;
    bool dead = false;
    ms::Ref<EnemyRobotShooter> eRS;
    bool Robot = false, Car = false, Flying = false, Boss = false, Ship = false;
    bool normalrobot = false, eliterobot = false, bossrobot = false;

    void ReduceEnemyHealth(float damage);
    void MyUpdate();

    void onTriggerEnter(ms::Collider* other) override;
    void triggerTags(ms::TagSet& tags) const override { tags.add("alldestroy"); }

protected:
    void onEnable() override;

private:
    void setFill();
    bool enabledOnce_ = false;
};
