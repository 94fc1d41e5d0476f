#pragma once
// The loading dialog's bar: its fill follows the scene load that the level interface started
// (`UIManager.asyncOperation`), from empty to full.
#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"

class LoadingProgress : public ms::Behaviour {
public:
    ms::Ref<ms::Image> bar;  // a filled image

protected:
    void onEnable() override;
    void update() override;

private:
    void show();
};
