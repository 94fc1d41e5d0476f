#pragma once
// A passenger pickup: the car that carries it counts a passenger each time it touches a
// passenger (tagged "pickup"), adding 100 to the stored cash and lighting up the house where
// passengers are dropped. The cash display is the text tagged "score"; the house is tagged "home".
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class pickup : public ms::Behaviour {
public:
    static ms::Ref<ms::GameObject> house;  // shared by every pickup of the scene
    ms::Ref<ms::Text> cashText;
    ms::Ref<ms::Text> scoretxt;  // set in the scene; the display is found by tag

    void Pick();
    void onCollisionEnter(const ms::Collision& c) override;

protected:
    void start() override;
};
