#pragma once
// The panther form: runs with the virtual stick through its capsule mover, fires twin guns, and
// fights with punches, paw swipes, a leap and a short charge whose hit volumes and trails its
// attack clips show and hide.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace ms {
class Animator;
class AudioClip;
class AudioSource;
class Button;
class CharacterController;
class Image;
}  // namespace ms

class PantherController : public ms::Behaviour {
public:
    ms::Ref<ms::CharacterController> controller;
    ms::Ref<ms::Animator> anim;
    float speed = 100;
    float gravity = 10;
    std::shared_ptr<ms::Template> player_Bullet;
    std::vector<ms::Ref<ms::Transform>> bullets_spawnPoints;
    ms::Ref<ms::AudioSource> myAudio;
    std::shared_ptr<ms::AudioClip> jumpAud;
    std::vector<std::shared_ptr<ms::AudioClip>> footAudio;
    std::shared_ptr<ms::AudioClip> punch, punchblade, footattack;
    ms::Ref<ms::Button> jumpSprite;
    ms::Ref<ms::GameObject> punchcollider, AttackpawCollider, Jumpattackcollider;
    std::vector<ms::Ref<ms::GameObject>> attackpawEffect, jumpEffect, frontlegtrialeffect;
    ms::Ref<ms::GameObject> frontlegEffect;
    ms::Ref<ms::GameObject> panthershield;
    ms::Ref<ms::Image> runslider;

    // Buttons.
    void FireBullet(bool val);
    void RightPunch();
    void LeftPunch();
    void Attackpaw();
    void Attack();
    void Jump();
    void DogAttack();
    void CheetaBoost(bool) {}
    // Animation events and scheduled steps.
    void RightPaw();
    void LeftPaw();
    void StopEffect();
    void AttackForward();
    void StopMoving();
    void ReverseDogAttack();
    void FR();
    void FL();
    void BR();
    void BL();
    void OnAttackpaw();
    void OffAttackpaw();
    void OnBoxCollider();
    void OffBoxCollider();
    void frontleg();
    void OnJumpCollider();
    void OffJumpCollider();

    bool punching() const { return isPunching; }
    bool leaping() const { return isJumping; }
    bool charging() const { return runattack; }

protected:
    void onEnable() override;
    void update() override;

private:
    void footstep(int i);
    void playOwn(const std::shared_ptr<ms::AudioClip>& clip);

    ms::Vec3 moveDirection{0};
    bool isPunching = false;
    bool isJumping = false;
    bool runattack = false;
    bool enabledOnce_ = false;
};
