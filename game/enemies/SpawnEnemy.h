#pragma once
// The beast spawner: `waitTime` after the level starts it creates a beast at one of its points;
// on levels past the third a second one follows 4 seconds later.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class SpawnEnemy : public ms::Behaviour {
public:
    static ms::Ref<SpawnEnemy> instance;  // the spawner created last

    std::shared_ptr<ms::Template> LionTemplate;
    std::vector<ms::Ref<ms::Transform>> LionPosition;
    float waitTime = 2;
    int levelvalue = 0;
    int value = 1;
    int position = 0;

    void FleshAwake();
    void InstntiateNext();
    void enemySpawn();

protected:
    void awake() override;
    void onEnable() override;

private:
    bool enabledOnce_ = false;
};
