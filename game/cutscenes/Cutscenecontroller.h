#pragma once
// A backdrop of three shots that repeat for as long as the object is on, from the first shot
// each time it is switched on again.
#include <vector>

#include "engine/core/Behaviour.h"

class Cutscenecontroller : public ms::Behaviour {
public:
    std::vector<ms::Ref<ms::GameObject>> cutscene;
    std::vector<float> time;

protected:
    void onEnable() override;

private:
    ms::Routine loop();
};
