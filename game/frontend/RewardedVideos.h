#pragma once
// The rewarded-video offers: the free-coins panel that pays when the ad service reports a video
// watched to the end, and the offer whose buttons and success marker the scene drives.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Signal.h"
#include "engine/ui/UIBinding.h"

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

// A "watch a video for coins" button pair that pays only for a video watched to the end: Watch()
// shows a rewarded video (or asks for one when none is ready); when the service reports that
// video completed, `coins` are added and `onWatched` is called (the scene's own grant and
// feedback). Of several offers in one scene only the one whose button started the video pays.
class RewardedVideoOffer : public ms::Behaviour {
public:
    int placement = 1;
    int coins = 0;
    ms::Ref<ms::GameObject> btnAvailable, btnNotAvailable;  // shown when a video is / is not ready
    std::vector<ms::UIBinding> onWatched;

    void Watch();
    // Shows the button that fits whether a video is ready now.
    void Refresh();

protected:
    void onEnable() override;

private:
    void completed();
    static ms::Ref<RewardedVideoOffer> playing_;  // the offer whose video is on screen
    ms::AdService* service_ = nullptr;
    ms::SignalToken completedToken_ = 0;
};
