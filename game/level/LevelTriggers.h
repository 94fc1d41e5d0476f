#pragma once
// Per-level switches: robot powers unlocked by level, the "will be Unlocked" notices, the
// voice-over cue after kills, and the time-stop switches of the level interface.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class LevelTriggers : public ms::Behaviour {
public:
    static ms::Ref<LevelTriggers> Instance;

    int level = 0;
    // Covers over the robot's car and jet buttons; each stays until the level that brings that
    // form (its level index), as their notices promise.
    ms::Ref<ms::GameObject> carTransformation, jetTransformation;
    int carTransformationLevel = 4, jetTransformationLevel = 7;
    std::vector<ms::Ref<ms::GameObject>> powers;  // covers over the four power buttons
    ms::Ref<ms::AudioSource> voiceAudiosource;
    std::vector<std::shared_ptr<ms::AudioClip>> RobotvoiceoverSOunds;
    ms::Ref<ms::GameObject> unlockinfobtn;
    ms::Ref<ms::Text> unlockinfobtntext;

    void playsound();
    void VoiceOverSOunds();
    void UnlockBtn(int num);
    void LevelFailed();
    void Stoptime();
    void CancelVideo();
    void RobotPower();

    // The store as a player who reached level `levelIndex` by playing the levels before it has
    // it: the powers those levels unlocked, and the level list opened up to this one. Only raises
    // what is stored; a direct start of a level calls it before the level loads.
    static void StoreAsReached(int levelIndex);

protected:
    void awake() override;
    void start() override;
};
