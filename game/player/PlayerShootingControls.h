#pragma once
// The robot form's combat: the twin-gun volley, the four powers (stomp, kick, laser, fireball)
// on the animator's power layer, the lock-out of the other buttons while a power runs, the stomp
// cool-down fill, two short poses, and the wreck when the player's health runs out.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace ms {
class Animator;
class AudioSource;
class Image;
}  // namespace ms

class PlayerShootingControls : public ms::Behaviour {
public:
    static constexpr int kPowerLayer = 8;

    ms::Ref<ms::Animator> anim;
    std::shared_ptr<ms::Template> deadPlayer;
    ms::Ref<ms::AudioSource> myAudio;
    std::shared_ptr<ms::Template> player_Bullet;
    std::vector<ms::Ref<ms::Transform>> bullets_spawnPoints;
    std::shared_ptr<ms::Template> stomp_effect;
    ms::Ref<ms::GameObject> stompButton;
    std::shared_ptr<ms::Template> kickEffect;
    ms::Ref<ms::GameObject> kickposition;
    ms::Ref<ms::GameObject> fireballeffect;
    std::shared_ptr<ms::Template> fireballbullet;
    ms::Ref<ms::Transform> firebal_spawnPoints;
    ms::Ref<ms::GameObject> _lasebeam;
    ms::Ref<ms::Image> kickIMG, stompIMG, LaserIMG, FireballIMG;
    ms::Ref<ms::Image> transformationIMG, transformationcar;
    ms::Ref<ms::AudioSource> stompNewAudio, KickNewAudio, LaserClip, fireballClip;

    // Buttons.
    void FireBullet(bool val);
    void FireBulletStop(bool val);
    void StompAnim();
    void KickAnim();
    void LaserAnim();
    void FireballAnim();
    void JumpForwardEffect();
    // The level's questions about the player's forms (game/level/Combat.h), answered for the robot.
    static void answerTheLevel();

    // Poses.
    void healthgainanimation();
    void Victoryanimation();
    // Animation events and scheduled steps.
    void StompDamage();
    void PlayNewStompAudio();
    void playstomp();
    void PlayKickAudio();
    void InstantiatekickBall();
    void KickEffect();
    void StopKick();
    void ActivateLaserBeam();
    void DeactivateLaserBeam();
    void LaserAudio();
    void ActivateEnergyBallCharge();
    void DeactivateEnergyBallCharge();
    void InstantiateEnergyBall();
    void FireballAudio();
    void falsepunchanim();
    void MuteAudio();
    void UnMute();
    void SetLayerWeight();
    void StopStomp();
    void FillTimer();
    void T_IMG_Red();
    void T_IMG_White();
    // Events the robot's clips carry that need nothing here.
    void StopBazForEffect() {}
    void jumpeffect() {}
    void offjumpeffect() {}
    void falsejumpeffect() {}
    void KickCollider() {}
    void PlayNewCrouchAudio() {}
    void PlayPunchAudio() {}

    bool stompFilling() const { return stomp; }

protected:
    void fixedUpdate() override;

private:
    ms::Routine EnableRayCastTarget(ms::Ref<ms::Image> img);
    ms::Animator* robotAnimator();
    void powerLayer(float weight);
    void setPowerButtons(bool interactable);
    ms::Image* stompOverlay() const;
    bool stomp = false;
};
