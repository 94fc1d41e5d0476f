#pragma once
// The crouch effect; removed by its own Destroy().
#include "engine/core/Behaviour.h"

class croucheffectdestroy : public ms::Behaviour {
public:
    void Destroy();
};
