#pragma once
// The single door between the game and the ad mediation service: interstitials by placement,
// the banner and the native ad of the pause and result screens.
#include "engine/core/Behaviour.h"
#include "engine/services/Ads.h"

class AdsManager : public ms::Behaviour {
public:
    // The ad manager enabled last.
    static ms::Ref<AdsManager> Instance;

    bool isNativeAdsCalled = false;
    ms::AdBannerView bannerView;

    // Shows an interstitial at placement 1, 2, 4, 5 or 6 when one is ready, else asks for one.
    void ShowInterstitial(int adsCallingType);
    void ShowBanner();
    void ShowBannerDelay();
    void CallBannerDelay();
    void HideBanner();
    void RegisterNativeAd();
    void UnregisterNativeAd();
    void onInterstitialAdShown();
    void onInterstitialAdFailedToShow();
    void onInterstitialAdLoaded();

protected:
    void onEnable() override;

private:
    void unsubscribeAll();
    ms::AdService* service_ = nullptr;  // the one subscribed to
    ms::SignalToken shownToken_ = 0, failedToken_ = 0, loadedToken_ = 0;
    std::vector<ms::SignalToken> nativeTokens_;
};
