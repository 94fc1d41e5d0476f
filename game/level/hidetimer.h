#pragma once
// Hides its own object two seconds after it starts.
#include "engine/core/Behaviour.h"

class hidetimer : public ms::Behaviour {
protected:
    void start() override;

private:
    void hideSelf();
};
