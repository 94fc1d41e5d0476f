/*
 * Turns completed rewarded videos into coins and keeps the matching buttons in step with the ad
 * service. The cash screen and the offer subscribe to the service's completion signal when
 * enabled, start a video from a button handler, and pay when the signal comes back.
 * Rewardevideocall makes no subscription here; its methods are registered as ops and run when
 * called by name. The paths that pay coins meet in payReward, which also redraws the robot panel.
 */
#include "game/frontend/RewardedVideos.h"

#include "engine/reflect/Reflect.h"
#include "engine/services/Ads.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "game/frontend/MenuCommon.h"
#include "game/frontend/VehicleSelection.h"
#include "game/progress/playerPreferenceManagerScript.h"

using frontend::hide;
using frontend::setShown;
using frontend::show;

namespace {
// The coins go in before the panel redraws, because UpdateCoins rereads the balance and would
// otherwise show the old one. Either instance may be null, in which case its step is skipped.
void payReward(int coins) {
    ms::StoreTransaction reward;
    if (auto pref = playerPreferenceManagerScript::instance) pref->SetTotalGolds(coins);
    if (auto panel = VehicleSelection::instance) panel->UpdateCoins();
}
}  // namespace

void RewardedCashScreenScript::onEnable() {
    auto* s = ms::AdService::instance();
    if (!s) return;
    const bool ready = s->isRewardedVideoReady(1);
    if (ready) s->loadRewardedVideo();
    setShown(btnAvailable, ready);
    setShown(btnNotAvailable, !ready);
    // One subscription however often the panel opens, so that one video pays once.
    if (service_ == s) s->rewardedVideoCompleted.unsubscribe(completedToken_);
    // The service and token are kept so that the next onEnable can drop this subscription before
    // making a new one.
    service_ = s;
    completedToken_ = s->rewardedVideoCompleted.subscribe(this, [this](int) { onRewardedVideoCompleted(); });
}

void RewardedCashScreenScript::BtnOnShowVideoClick() {
    auto* s = ms::AdService::instance();
    if (!s) return;
    // With no video ready a press just requests one. Nothing plays by itself afterwards, so the
    // player has to press again.
    if (s->isRewardedVideoReady(1)) s->showRewardedVideo(1);
    else s->loadRewardedVideo();
}

void RewardedCashScreenScript::onRewardedVideoCompleted() {
    payReward(kReward);
    if (auto* s = ms::AdService::instance()) s->loadRewardedVideo();
    // Closing comes after the payment. The next opening runs onEnable, which picks the button
    // afresh.
    gameObject()->setActive(false);
    ms::Analytics::progression(ms::ProgressionStatus::Start, "Free coins Video clicked");
}

void Rewardevideocall::RewardedVideoCompleted() {
    show(rewardedvideoavailable);
    hide(rewardedvideoNotavailable);
}

void Rewardevideocall::RewardedVideoNotCompleted() {
    show(rewardedvideoNotavailable);
    hide(rewardedvideoavailable);
}

// Pays the same kReward as the cash screen, so changing that constant changes both.
void Rewardevideocall::onRewardedVideoCompleted() {
    show(SuccessReward);
    hide(rewardedvideoavailable);
    payReward(RewardedCashScreenScript::kReward);
}

// Shared by all offers, so starting a video from one offer replaces whichever was noted before.
ms::Ref<RewardedVideoOffer> RewardedVideoOffer::playing_;

void RewardedVideoOffer::onEnable() {
    Refresh();
    auto* s = ms::AdService::instance();
    // none ready yet: ask for one now, so that NO VIDEO YET plays it once it has come
    if (s && !s->isRewardedVideoReady(placement)) s->loadRewardedVideo();
    // Unlike the cash screen, an existing subscription is left in place rather than renewed.
    if (!s || service_ == s) return;  // one subscription, so that one video pays once
    service_ = s;
    completedToken_ = s->rewardedVideoCompleted.subscribe(this, [this](int) { completed(); });
}

void RewardedVideoOffer::Refresh() {
    auto* s = ms::AdService::instance();
    // A missing service counts as no video ready, so the pair still shows one button.
    const bool ready = s && s->isRewardedVideoReady(placement);
    setShown(btnAvailable, ready);
    setShown(btnNotAvailable, !ready);
}

void RewardedVideoOffer::Watch() {
    auto* s = ms::AdService::instance();
    if (!s) return;
    if (!s->isRewardedVideoReady(placement)) {
        s->loadRewardedVideo();
        Refresh();
        return;
    }
    // Noted before the video starts, so that a completion reported from inside the call would
    // already find its offer.
    playing_ = this;
    s->showRewardedVideo(placement);
}

void RewardedVideoOffer::completed() {
    if (playing_.get() != this) return;  // another offer's video, or none of ours
    // Cleared before paying, so a second report for the same video fails the test above and pays
    // nothing.
    playing_ = nullptr;
    // With coins at 0 no coins are paid here and the grant is left to the onWatched bindings.
    if (coins) payReward(coins);
    if (auto* s = ms::AdService::instance()) s->loadRewardedVideo();
    ms::invokeBindings(onWatched);
    // The bindings just called may have closed this panel. A disabled offer skips the redraw, as
    // its next onEnable calls Refresh anyway.
    if (isActiveAndEnabled()) Refresh();
}

MS_REFLECT(RewardedVideoOffer, ms::Behaviour) {
    using R = RewardedVideoOffer;
    t.field("placement", &R::placement);
    t.field("coins", &R::coins);
    t.field("btnAvailable", &R::btnAvailable);
    t.field("btnNotAvailable", &R::btnNotAvailable);
    t.field("onWatched", &R::onWatched);
    t.op("Watch", &R::Watch);
    t.op("Refresh", &R::Refresh);
}

MS_REFLECT(RewardedCashScreenScript, ms::Behaviour) {
    using R = RewardedCashScreenScript;
    t.field("sceneID", &R::sceneID);
    t.field("rewardedAmount", &R::rewardedAmount);
    t.field("btnNotAvailable", &R::btnNotAvailable);
    t.field("btnAvailable", &R::btnAvailable);
    t.op("BtnOnShowVideoClick", &R::BtnOnShowVideoClick);
    t.op("onRewardedVideoCompleted", &R::onRewardedVideoCompleted);
}

MS_REFLECT(Rewardevideocall, ms::Behaviour) {
    using R = Rewardevideocall;
    t.field("rewardedvideoavailable", &R::rewardedvideoavailable);
    t.field("rewardedvideoNotavailable", &R::rewardedvideoNotavailable);
    t.field("SuccessReward", &R::SuccessReward);
    t.op("ShowRewardVideo", &R::ShowRewardVideo);
    t.op("CheckRewardedVideo", &R::CheckRewardedVideo);
    t.op("RewardedVideoCompleted", &R::RewardedVideoCompleted);
    t.op("RewardedVideoNotCompleted", &R::RewardedVideoNotCompleted);
    t.op("onRewardedVideoCompleted", &R::onRewardedVideoCompleted);
}
