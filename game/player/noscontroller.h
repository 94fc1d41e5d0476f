#pragma once
// The car's boost button: while held it zooms the car camera in, holds the gas pedal down and
// shows the speed wind.
#include "engine/core/Behaviour.h"

class noscontroller : public ms::Behaviour {
public:
    static ms::Ref<noscontroller> instance;

    ms::Ref<ms::GameObject> _vehicleCam;  // carries an animator with "zoomIn" and "zoomOut"
    ms::Ref<ms::GameObject> _gas;         // the kit's gas pedal
    ms::Ref<ms::GameObject> _windeffect;

    void mouseDown();
    void mouseUp();

protected:
    void awake() override;
    void onDisable() override;

private:
    void zoom(const char* trigger);
    void holdGas(bool held);
};
