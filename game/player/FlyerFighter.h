#pragma once
// The flying character's fight on foot and its steering: the stick steers it through its
// flight controller's Move (walking or flying), FIRE shoots a twin volley, BLAST throws a ring
// of shots all round it, ROCKET launches a missile (the one shot that brings robots down); both
// then cool down (the button's child 1 is the cover that fills). CLIMB and DIVE hold the
// altitude control at either end while pressed.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class FlyingController;

class FlyerFighter : public ms::Behaviour {
public:
    ms::Ref<FlyingController> flight;  // the one on its own object when unset
    std::shared_ptr<ms::Template> player_Bullet, bulletEffect;
    std::vector<ms::Ref<ms::Transform>> bullets_spawnPoints;  // entries 0 and 1
    std::shared_ptr<ms::Template> blastShot;                  // one shot of the ring
    int blastShots = 12;
    float blastCooldown = 6;  // seconds for the cover to fill
    ms::Ref<ms::GameObject> blastButton;
    bool blastTimer = false;
    std::shared_ptr<ms::Template> rocket;
    ms::Ref<ms::Transform> rocketPoint;
    float rocketCooldown = 2;
    ms::Ref<ms::GameObject> rocketButton;
    bool rocketTimer = false;

    void FireBullet(bool val);
    void Blast();
    void Rocket();
    void FillTimer();
    void Climb();
    void Dive();
    // The landing clip's event: on the ground again, so the take-off button comes back.
    void TakeOffReady();

protected:
    void onEnable() override;
    void update() override;

private:
    void holdAltitude(float v);
    // Locks `button` and shows its cover; a later fill step opens it again.
    static void startCooldown(const ms::Ref<ms::GameObject>& button, bool& running);
    static void fillCooldown(const ms::Ref<ms::GameObject>& button, float seconds, bool& running);
    bool enabledOnce_ = false;
};
