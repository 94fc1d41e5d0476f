/*
 * Simulates adverts on a clock that starts when the service is created. A load request only stamps
 * a slot with the time it becomes ready; readiness queries compare that time with now(), and
 * lateFrame() turns it into the loaded event. A successful show uses up a timed slot and fills the
 * one overlay that interstitials and rewarded videos share, so a second show fails until close()
 * has cleared it. lateFrame() must keep running for loaded events and timed closes to happen.
 */
#include "engine/services/Ads.h"

#include <algorithm>

namespace ms {

AdService* AdService::instance() {
    if (!Engine::exists()) return nullptr;
    return Engine::current().module<AdService>();
}

// Without an engine createdAt_ stays 0, and now() reads 0 for as long as none exists.
LocalAdService::LocalAdService(AdConfig config) : config_(std::move(config)) {
    if (Engine::exists()) createdAt_ = Engine::current().unscaledTime();
}

double LocalAdService::now() const { return Engine::exists() ? Engine::current().unscaledTime() - createdAt_ : 0.0; }

bool LocalAdService::isInitialized() const { return now() >= config_.initDelay; }

bool LocalAdService::placementKnown(int placement) const {
    return config_.placements.empty() || config_.placements.count(placement) > 0;
}

std::string LocalAdService::placementName(int placement) const {
    auto it = config_.placements.find(placement);
    return it == config_.placements.end() ? std::string() : it->second;
}

void LocalAdService::record(const std::string& op, std::optional<int> placement, nlohmann::json extra) {
    if (!Engine::exists()) return;
    nlohmann::json f = {{"op", op}, {"placement", placement ? nlohmann::json(*placement) : nlohmann::json()}};
    // Entries of extra are merged last, so one named "op" or "placement" would replace the
    // standard value.
    for (auto& [k, v] : extra.items()) f[k] = v;
    Engine::current().events().write("ad", std::move(f));
}

bool LocalAdService::slotReady(const Slot& s, AdReadiness r) const {
    switch (r) {
        case AdReadiness::Always: return isInitialized();
        case AdReadiness::Never: return false;
        // loading stays true after the load has finished and until a show uses it up. The loaded
        // flag is not consulted, so a slot can test ready before lateFrame() has sent its event.
        case AdReadiness::AfterSeconds: return s.loading && isInitialized() && now() >= s.readyAt;
    }
    return false;
}

void LocalAdService::requestLoad(Slot& s, AdReadiness r, double seconds) {
    if (r == AdReadiness::Always) {
        // Always ready, but a load is still answered with the loaded event.
        s.announce = true;
        s.readyAt = std::max(now(), config_.initDelay);
        return;
    }
    // A load while one is pending or loaded keeps the earlier one, as a mediation does.
    if (r != AdReadiness::AfterSeconds || s.loading) return;
    s.loading = true;
    s.loaded = false;
    // The wait counts from initialisation when the request comes earlier. With initDelay 1 and
    // seconds 1, a load at 0.2 is ready at 2.0, and one at 3.0 is ready at 4.0.
    s.readyAt = std::max(now(), config_.initDelay) + std::max(0.0, seconds);
}

void LocalAdService::consume(Slot& s, AdReadiness r) {
    // Clearing the slot makes the next show need a new load. An Always slot is left alone,
    // together with an announcement still pending.
    if (r == AdReadiness::AfterSeconds) s = Slot{};
}

void LocalAdService::loadInterstitial() {
    record("loadInterstitial", std::nullopt);
    requestLoad(interstitial_, config_.interstitialReadiness, config_.interstitialLoadSeconds);
}

bool LocalAdService::isInterstitialReady(int placement) {
    bool ready = placementKnown(placement) && slotReady(interstitial_, config_.interstitialReadiness);
    record("isInterstitialReady", placement, {{"ready", ready}});
    return ready;
}

void LocalAdService::showInterstitial(int placement) {
    bool ok = !overlayActive() && placementKnown(placement) && slotReady(interstitial_, config_.interstitialReadiness);
    record("showInterstitial", placement, {{"result", ok ? "shown" : "failed"}});
    if (!ok) {
        interstitialFailedToShow.emit(placement);
        return;
    }
    consume(interstitial_, config_.interstitialReadiness);
    // The overlay is in place before the signal goes out, so a listener already sees
    // overlayActive() as true.
    overlay_ = AdOverlay{AdOverlayKind::Interstitial, placement, placementName(placement), now(), 0, 0,
                         config_.interstitialSeconds, shown_++};
    interstitialShown.emit(placement);
}

void LocalAdService::loadRewardedVideo() {
    record("loadRewardedVideo", std::nullopt);
    requestLoad(rewarded_, config_.rewardedReadiness, config_.rewardedLoadSeconds);
}

bool LocalAdService::isRewardedVideoReady(int placement) {
    bool ready = placementKnown(placement) && slotReady(rewarded_, config_.rewardedReadiness);
    record("isRewardedVideoReady", placement, {{"ready", ready}});
    return ready;
}

void LocalAdService::showRewardedVideo(int placement) {
    bool ok = !overlayActive() && placementKnown(placement) && slotReady(rewarded_, config_.rewardedReadiness);
    record("showRewardedVideo", placement, {{"result", ok ? "shown" : "failed"}});
    // A failed rewarded show leaves a trace only in the event log; no signal is sent for it.
    if (!ok) return;
    consume(rewarded_, config_.rewardedReadiness);
    // closesIn is -1 here, so a video ends by itself only through autoCloseSeconds.
    overlay_ = AdOverlay{AdOverlayKind::RewardedVideo,
                         placement,
                         placementName(placement),
                         now(),
                         0,
                         std::max(0.0, config_.rewardedVideoLength),
                         -1,
                         shown_++};
}

void LocalAdService::showBanner(int placement) {
    record("showBanner", placement);
    bannerPlacement_ = placement;
}

void LocalAdService::hideBanner() {
    // Logged before the reset, while the placement is still known; it is null when no banner was
    // up.
    record("hideBanner", bannerPlacement_);
    bannerPlacement_.reset();
}

void LocalAdService::showNativeAd(int placement) {
    record("showNativeAd", placement);
    nativePlacement_ = placement;
    nativeAdShown.emit();
}

void LocalAdService::hideNativeAd() {
    record("hideNativeAd", nativePlacement_);
    nativePlacement_.reset();
}

void LocalAdService::close(bool asWatched) {
    if (!overlayActive()) return;
    // Works on a copy because overlay_ is cleared before the signal, which lets a listener show
    // the next advert at once. The elapsed time is taken afresh, as the stored one dates from the
    // last lateFrame().
    AdOverlay shown = overlay_;
    shown.elapsed = now() - shown.openedAt;
    // An interstitial never counts as completed, even through completeOverlay().
    bool completed = shown.kind == AdOverlayKind::RewardedVideo && (asWatched || shown.watched());
    overlay_ = AdOverlay{};
    record("closeOverlay", shown.placement,
           {{"kind", shown.kind == AdOverlayKind::Interstitial ? "interstitial" : "rewardedVideo"},
            {"completed", completed}});
    if (completed) rewardedVideoCompleted.emit(shown.placement);
}

void LocalAdService::closeOverlay() { close(false); }
void LocalAdService::completeOverlay() { close(true); }

void LocalAdService::lateFrame() {
    for (Slot* s : {&interstitial_, &rewarded_}) {
        AdReadiness r = s == &interstitial_ ? config_.interstitialReadiness : config_.rewardedReadiness;
        bool fire = false;
        // The loaded flag limits this to one event per load, though the slot stays ready over many
        // frames.
        if (r == AdReadiness::AfterSeconds && s->loading && !s->loaded && slotReady(*s, r)) {
            s->loaded = true;
            fire = true;
        } else if (r == AdReadiness::Always && s->announce && now() >= s->readyAt) {
            s->announce = false;
            fire = true;
        }
        // The rewarded slot goes through the same steps but has no loaded signal to send.
        if (fire && s == &interstitial_) interstitialLoaded.emit();
    }
    if (overlayActive()) {
        overlay_.elapsed = now() - overlay_.openedAt;
        // This limit is tested before closesIn and covers both kinds. With autoCloseSeconds 3 and
        // a video length of 5, the video is rewarded at 3 seconds; with autoCloseEarly set it
        // closes unrewarded, since 3 is less than 5.
        if (config_.autoCloseSeconds >= 0 && overlay_.elapsed >= config_.autoCloseSeconds)
            close(!config_.autoCloseEarly);
        else if (overlay_.closesIn >= 0 && overlay_.elapsed >= overlay_.closesIn) close(false);
    }
}

}  // namespace ms
