#pragma once
// A ring the player has to stay inside for a second in total (stays add up); then it counts
// towards the current stage and goes away.
#include "engine/core/Behaviour.h"

class DonutCollision : public ms::Behaviour {
public:
    float timer = 0;

    void NextIterator();
    void onTriggerStay(ms::Collider* other) override;

private:
    bool counted_ = false;  // removal waits for the end of the frame; count the ring once
};
