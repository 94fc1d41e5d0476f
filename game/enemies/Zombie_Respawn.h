#pragma once
// A zombie spawner: after `StartWait` it keeps creating zombies at random points of its area,
// only the first template during the first minute, then the first two.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class Zombie_Respawn : public ms::Behaviour {
public:
    static ms::Ref<Zombie_Respawn> instance;  // the first spawner, while it exists

    std::vector<std::shared_ptr<ms::Template>> enemies;
    ms::Vec3 SpawnValues{0};  // half-extents of the area; y unused
    float LeastWait = 0, MostWait = 0;
    float SpawnWait = 0;
    int StartWait = 0;
    bool Stop = false;
    float myTime = 0;
    int value = 0;
    int randEnemy = 0;

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    ms::Routine spawnLoop();
    bool enabledOnce_ = false;
};
