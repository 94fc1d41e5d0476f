/*
 * Connects game calls and ad service events. Enabling publishes the instance, drops old
 * subscriptions, subscribes to the current service and preloads an interstitial and a rewarded
 * video. Every later call fetches the service afresh, because it may be absent or replaced. After
 * an interstitial is shown or fails to show, the handlers request the next one.
 */
#include "game/frontend/AdsManager.h"

#include "engine/reflect/Reflect.h"

ms::Ref<AdsManager> AdsManager::Instance;

namespace {
// Used only for the log text; a number without a case, such as 3, gives an empty name.
const char* placementName(int p) {
    switch (p) {
        case 1: return "MainMenu";
        case 2: return "SelectionScene";
        case 4: return "OnSuccess";
        case 5: return "OnFailure";
        case 6: return "OnPause";
        default: return "";
    }
}
}  // namespace

void AdsManager::onEnable() {
    Instance = this;
    // Must come before service_ is replaced, since the tokens belong to the old service. It also
    // keeps a second enable from handling each event twice.
    unsubscribeAll();
    service_ = ms::AdService::instance();
    if (!service_) return;
    shownToken_ = service_->interstitialShown.subscribe(this, [this](int) { onInterstitialAdShown(); });
    failedToken_ = service_->interstitialFailedToShow.subscribe(this, [this](int) { onInterstitialAdFailedToShow(); });
    loadedToken_ = service_->interstitialLoaded.subscribe(this, [this] { onInterstitialAdLoaded(); });
    service_->loadInterstitial();
    service_->loadRewardedVideo();
}

// Touches the remembered service only while it is still the current one, as the pointer may
// otherwise be stale. The tokens and pointer are reset either way, so calling this twice is
// harmless.
void AdsManager::unsubscribeAll() {
    // Subscriptions name this object as owner, so they also lapse by themselves when it goes.
    if (service_ && service_ == ms::AdService::instance()) {
        service_->interstitialShown.unsubscribe(shownToken_);
        service_->interstitialFailedToShow.unsubscribe(failedToken_);
        service_->interstitialLoaded.unsubscribe(loadedToken_);
        for (auto t : nativeTokens_) service_->nativeAdShown.unsubscribe(t);
    }
    shownToken_ = failedToken_ = loadedToken_ = 0;
    nativeTokens_.clear();
    service_ = nullptr;
}

void AdsManager::ShowInterstitial(int adsCallingType) {
    auto* s = ms::AdService::instance();
    if (!s || !s->isInitialized()) {
        ms::debugLog(std::string("Not initialize  :") + placementName(adsCallingType) +
                     " initCalled: " + (s && s->isInitialized() ? "True" : "False"));
        return;
    }
    switch (adsCallingType) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
            // When nothing is ready, this only requests a load. The ad is not shown on arrival,
            // because onInterstitialAdLoaded does nothing; a later call has to show it.
            if (s->isInterstitialReady(adsCallingType)) s->showInterstitial(adsCallingType);
            else s->loadInterstitial();
            break;
        default: break;
    }
}

void AdsManager::ShowBanner() { bannerView.show(1); }
void AdsManager::ShowBannerDelay() { invoke(&AdsManager::CallBannerDelay, 2.0f); }
void AdsManager::CallBannerDelay() {
    bannerView.show(1);
    // Drops other delayed calls still waiting, so several quick ShowBannerDelay calls end in one
    // delayed show.
    cancelInvoke(&AdsManager::CallBannerDelay);
}
void AdsManager::HideBanner() { bannerView.hide(); }

void AdsManager::RegisterNativeAd() {
    isNativeAdsCalled = true;
    auto* s = ms::AdService::instance();
    if (!s) return;
    if (s != service_) nativeTokens_.clear();  // those belonged to another run's service
    service_ = s;
    // Each registration adds its own subscription, so the tokens are kept as a list.
    nativeTokens_.push_back(s->nativeAdShown.subscribe(this, [this] { UnregisterNativeAd(); }));
}

// Runs both as a direct call and as the nativeAdShown handler. It hides the ad and removes just
// the newest subscription: after two registrations, one call leaves one token.
void AdsManager::UnregisterNativeAd() {
    ms::debugLog("NativeAddLoadedd Event");
    if (!isNativeAdsCalled) return;
    auto* s = ms::AdService::instance();
    if (!s) return;
    s->hideNativeAd();
    // A token means something only to the service that issued it, hence the comparison.
    if (s == service_ && !nativeTokens_.empty()) {
        s->nativeAdShown.unsubscribe(nativeTokens_.back());
        nativeTokens_.pop_back();
    }
}

void AdsManager::onInterstitialAdShown() {
    ms::debugLog(" onInterstitialAdShown");
    if (auto* s = ms::AdService::instance()) s->loadInterstitial();
}
void AdsManager::onInterstitialAdFailedToShow() {
    if (auto* s = ms::AdService::instance()) s->loadInterstitial();
}
void AdsManager::onInterstitialAdLoaded() {}

MS_REFLECT(AdsManager, ms::Behaviour) {
    t.field("isNativeAdsCalled", &AdsManager::isNativeAdsCalled);
    t.op("ShowInterstitial", &AdsManager::ShowInterstitial);
    t.op("ShowBanner", &AdsManager::ShowBanner);
    t.op("ShowBannerDelay", &AdsManager::ShowBannerDelay);
    t.op("CallBannerDelay", &AdsManager::CallBannerDelay);
    t.op("HideBanner", &AdsManager::HideBanner);
    t.op("RegisterNativeAd", &AdsManager::RegisterNativeAd);
    t.op("UnregisterNativeAd", &AdsManager::UnregisterNativeAd);
    t.op("onInterstitialAdShown", &AdsManager::onInterstitialAdShown);
    t.op("onInterstitialAdFailedToShow", &AdsManager::onInterstitialAdFailedToShow);
    t.op("onInterstitialAdLoaded", &AdsManager::onInterstitialAdLoaded);
}
