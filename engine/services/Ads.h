#pragma once
// Ad mediation. The game asks for interstitials, rewarded videos, a banner and native adverts by
// placement number and listens to the service's events. `LocalAdService` simulates all of it on
// this machine: nothing is fetched or sent. Every load, readiness query, show, hide and overlay
// close is written to the event log as {"type":"ad","op":...,"placement":...} (placement null
// for calls that take none; queries add "ready", shows "result"). isInitialized() is a state
// read and is not logged.
//
// An interstitial or a rewarded video on screen is an overlay that the player closes (the
// desktop front end draws it with a close button; scripts and tests call closeOverlay()).
// The service runs on unscaled time, so adverts work while the game is paused.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"

namespace ms {

class AdService {
public:
    virtual ~AdService() = default;

    // The service of the running engine, or null when the run has none.
    static AdService* instance();

    virtual bool isInitialized() const = 0;

    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady(int placement) = 0;
    // Shows the loaded interstitial; fires interstitialShown, or interstitialFailedToShow when
    // none is ready (or the placement is unknown, or another advert is on screen).
    virtual void showInterstitial(int placement) = 0;

    virtual void loadRewardedVideo() = 0;
    virtual bool isRewardedVideoReady(int placement) = 0;
    virtual void showRewardedVideo(int placement) = 0;

    virtual void showBanner(int placement) = 0;
    virtual void hideBanner() = 0;
    virtual void hideNativeAd() = 0;

    Signal<int> interstitialShown;         // placement
    Signal<int> interstitialFailedToShow;  // placement
    Signal<> interstitialLoaded;
    Signal<> nativeAdShown;
    Signal<int> rewardedVideoCompleted;  // placement
};

// A banner view as the game holds one: it reaches whatever service the run has at each call.
class AdBannerView {
public:
    void show(int placement) {
        if (auto* s = AdService::instance()) s->showBanner(placement);
    }
    void hide() {
        if (auto* s = AdService::instance()) s->hideBanner();
    }
};

enum class AdReadiness {
    Always,        // ready at any time, also without a load; showing does not use it up
    Never,         // never ready: every show fails
    AfterSeconds,  // ready `loadSeconds` after a load request (counted from initialisation); a show uses it up
};

enum class AdOverlayKind { None, Interstitial, RewardedVideo };

struct AdOverlay {
    AdOverlayKind kind = AdOverlayKind::None;
    int placement = 0;
    std::string placementName;
    double openedAt = 0;   // service time
    double elapsed = 0;    // seconds on screen
    double length = 0;     // a rewarded video counts as watched after this long
    double closesIn = -1;  // an interstitial closes by itself this long after it opened (< 0: never)
    int sequence = 0;      // 0 for the run's first advert on screen, 1 for the next, ...
    bool watched() const { return kind == AdOverlayKind::RewardedVideo && elapsed >= length; }
};

struct AdConfig {
    double initDelay = 1.0;  // seconds until isInitialized()
    AdReadiness interstitialReadiness = AdReadiness::AfterSeconds;
    double interstitialLoadSeconds = 1.0;
    AdReadiness rewardedReadiness = AdReadiness::AfterSeconds;
    double rewardedLoadSeconds = 1.0;
    double rewardedVideoLength = 5.0;       // seconds before closing a video earns its reward
    double autoCloseSeconds = -1;           // >= 0: overlays close by themselves, videos as watched
    double interstitialSeconds = -1;        // >= 0: interstitials close by themselves after this long
    bool autoCloseEarly = false;            // ... or closed like the player's close button
    std::map<int, std::string> placements;  // empty: every placement is accepted
};

class LocalAdService final : public EngineModule, public AdService {
public:
    explicit LocalAdService(AdConfig config = {});

    const AdConfig& config() const { return config_; }
    void setConfig(const AdConfig& c) { config_ = c; }
    // Seconds of unscaled time since the service was created.
    double now() const;

    bool isInitialized() const override;
    void loadInterstitial() override;
    bool isInterstitialReady(int placement) override;
    void showInterstitial(int placement) override;
    void loadRewardedVideo() override;
    bool isRewardedVideoReady(int placement) override;
    void showRewardedVideo(int placement) override;
    void showBanner(int placement) override;
    void hideBanner() override;
    void hideNativeAd() override;
    // Puts a native advert on screen and fires nativeAdShown (the mediation does this on its own
    // on a phone; here a script, test or the desktop does).
    void showNativeAd(int placement);

    // ---- what is on screen
    const AdOverlay& overlay() const { return overlay_; }
    bool overlayActive() const { return overlay_.kind != AdOverlayKind::None; }
    // Closes the overlay; a rewarded video that has run its length fires rewardedVideoCompleted.
    void closeOverlay();
    // Closes a rewarded video as watched to the end (fires rewardedVideoCompleted) at once.
    void completeOverlay();
    bool bannerVisible() const { return bannerPlacement_.has_value(); }
    std::optional<int> bannerPlacement() const { return bannerPlacement_; }
    bool nativeAdVisible() const { return nativePlacement_.has_value(); }
    std::optional<int> nativeAdPlacement() const { return nativePlacement_; }

    // Placement name from the configuration ("" when it has none).
    std::string placementName(int placement) const;

    void lateFrame() override;

private:
    struct Slot {
        bool loading = false;
        double readyAt = 0;
        bool loaded = false;    // the loaded event has fired
        bool announce = false;  // Always: a load is answered with the loaded event
    };
    bool placementKnown(int placement) const;
    bool slotReady(const Slot& s, AdReadiness r) const;
    void requestLoad(Slot& s, AdReadiness r, double seconds);
    void consume(Slot& s, AdReadiness r);
    void close(bool asWatched);
    void record(const std::string& op, std::optional<int> placement, nlohmann::json extra = nlohmann::json::object());

    AdConfig config_;
    double createdAt_ = 0;
    Slot interstitial_, rewarded_;
    AdOverlay overlay_;
    int shown_ = 0;  // adverts put on screen so far
    std::optional<int> bannerPlacement_;
    std::optional<int> nativePlacement_;
};

}  // namespace ms
