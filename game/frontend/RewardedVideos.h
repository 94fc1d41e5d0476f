#pragma once
// The rewarded-video offers: the free-coins panel that pays when the ad service reports a video
// watched to the end, and the offer whose buttons and success marker the scene drives.
#include "engine/core/Behaviour.h"
#include "engine/core/Signal.h"

namespace ms {
class AdService;
}

class RewardedCashScreenScript : public ms::Behaviour {
public:
    static constexpr int kReward = 500;
    int sceneID = 0;
    int rewardedAmount = 2000;
    ms::Ref<ms::GameObject> btnNotAvailable, btnAvailable;

    void BtnOnShowVideoClick();
    void onRewardedVideoCompleted();

protected:
    void onEnable() override;

private:
    ms::AdService* service_ = nullptr;  // the service subscribed to
    ms::SignalToken completedToken_ = 0;
};

class Rewardevideocall : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> rewardedvideoavailable, rewardedvideoNotavailable, SuccessReward;

    void ShowRewardVideo() {}
    void CheckRewardedVideo() {}
    void RewardedVideoCompleted();
    void RewardedVideoNotCompleted();
    void onRewardedVideoCompleted();
};
