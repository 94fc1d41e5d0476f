#pragma once
// Opens and closes one panel from a button: the settings panel, the rewarded-video offer and
// other overlays whose screens have no manager of their own.
#include "engine/core/Behaviour.h"

class PanelSwitch : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> panel;  // none: this object
    void Open();
    void Close();
    void Toggle();

private:
    ms::GameObject* target();
};
