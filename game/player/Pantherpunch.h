#pragma once
// The damage volume of the panther's strikes: each enemy it touches takes one blow per swing
// (a swing is the time the volume is shown), and a hit spark appears where it struck.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class Pantherpunch : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> effect;

    void onTriggerEnter(ms::Collider* other) override;

protected:
    void onEnable() override { struck_.clear(); }

private:
    std::vector<ms::ObjectId> struck_;  // hit during this swing
};
