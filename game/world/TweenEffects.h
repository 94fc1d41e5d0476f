#pragma once
// Menu and button flourishes run by the tweening kit: jelly wobbles, a gently rocking button,
// and a panel that shrinks away when closed.
#include "engine/core/Behaviour.h"

class jellyeffectsmall : public ms::Behaviour {
public:
    void scaleeffect();

protected:
    void onEnable() override;

private:
    bool started_ = false;
};

class jellyeffect : public ms::Behaviour {
public:
    void scaleeffect();

protected:
    void onEnable() override;

private:
    bool started_ = false;
};

class ButtonEffect : public ms::Behaviour {
protected:
    void onEnable() override;

private:
    bool started_ = false;
};

class PanelCloseAnimation : public ms::Behaviour {
public:
    void closepanel();
    void close();
};
