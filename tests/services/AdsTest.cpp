/*
 * Drives LocalAdService through an Engine whose frames are simulated, so load delays, countdowns
 * and automatic closing are checked without real waiting. A test fills an AdConfig, adds the
 * service with make(), subscribes to signals and then moves time on with run() between its show
 * and close calls. Outcomes are read from the service's queries, from its signals and from the
 * "ad" entries of the engine's event log, which the fixture collects. The pointer in ads is null
 * until make() has run, so that call comes before any use of it.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/services/Ads.h"

using namespace ms;

namespace {

struct AdsFixture : ::testing::Test {
    Engine engine;
    std::vector<nlohmann::json> events;
    LocalAdService* ads = nullptr;
    void SetUp() override {
        // Registered before make() adds the service, so entries logged from then on are caught.
        // Keeping only "ad" entries lets tests check counts and positions without other engine
        // events shifting them.
        engine.events().addListener([this](const nlohmann::json& j) {
            if (j["type"] == "ad") events.push_back(j);
        });
    }
    void make(AdConfig c) { ads = engine.addModule<LocalAdService>(c); }
    void run(double seconds, double dt = 0.1) {
        // The small slack absorbs rounding: ten additions of 0.1 come to just under 1.0, and
        // without it run(1.0) would run an eleventh frame. A length that is not a multiple of dt
        // is rounded up, so run(1.85) runs 19 frames, or 1.9 seconds.
        for (double t = 0; t < seconds - 1e-9; t += dt) engine.runFrame(dt);
    }
};

// An empty component, needed only as a subscription owner that can be destroyed.
class Owner : public Behaviour {};

}  // namespace

TEST_F(AdsFixture, InstanceIsTheEnginesModule) {
    // When the tests share one process, this also relies on the engines of earlier tests having
    // cleared the instance as they went away.
    EXPECT_EQ(AdService::instance(), nullptr);
    make({});
    EXPECT_EQ(AdService::instance(), ads);
}

TEST_F(AdsFixture, InitialisedAfterDelayOnUnscaledTime) {
    AdConfig c;
    c.initDelay = 1.0;
    make(c);
    engine.setTimeScale(0);  // a paused game still initialises its adverts
    // Nine frames reach 0.9 seconds and two more reach 1.1, so the one-second delay falls clearly
    // between the two checks and rounding cannot decide the result.
    run(0.9);
    EXPECT_FALSE(ads->isInitialized());
    run(0.2);
    EXPECT_TRUE(ads->isInitialized());
}

TEST_F(AdsFixture, ReadinessModes) {
    struct Case {
        AdReadiness r;
        bool readyAt0;
        bool readyAt3;
    };
    for (Case k : {Case{AdReadiness::Always, true, true}, Case{AdReadiness::Never, false, false},
                   Case{AdReadiness::AfterSeconds, false, true}}) {
        // A new engine and service for each case, so nothing loaded in one carries over to the
        // next. The fixture's own engine gets no ad service here.
        Engine e;
        AdConfig c;
        c.initDelay = 0;
        c.interstitialReadiness = k.r;
        c.interstitialLoadSeconds = 2;
        auto* s = e.addModule<LocalAdService>(c);
        int loaded = 0;
        // Subscribed before the load is requested, so a signal sent from inside that call would be
        // counted too.
        s->interstitialLoaded.subscribe([&] { ++loaded; });
        s->loadInterstitial();
        EXPECT_EQ(s->isInterstitialReady(4), k.readyAt0) << static_cast<int>(k.r);
        // Thirty frames make 3 seconds, past the 2-second load time that AfterSeconds waits for.
        for (int i = 0; i < 30; ++i) e.runFrame(0.1);
        EXPECT_EQ(s->isInterstitialReady(4), k.readyAt3) << static_cast<int>(k.r);
        // One load request gives one signal however many frames follow, and none when the advert
        // never becomes ready.
        EXPECT_EQ(loaded, k.readyAt3 ? 1 : 0) << static_cast<int>(k.r);
    }
}

TEST_F(AdsFixture, ShowUsesUpTheLoadedInterstitialAndFiresEvents) {
    AdConfig c;
    c.initDelay = 0;
    c.interstitialLoadSeconds = 0.5;
    make(c);
    std::vector<std::string> seen;
    ads->interstitialLoaded.subscribe([&] { seen.push_back("loaded"); });
    ads->interstitialShown.subscribe([&](int p) { seen.push_back("shown " + std::to_string(p)); });
    ads->interstitialFailedToShow.subscribe([&](int p) { seen.push_back("failed " + std::to_string(p)); });

    // A failed show is reported through the signal with the placement it was asked for, which
    // becomes "failed 4" in the list below.
    ads->showInterstitial(4);  // nothing loaded yet
    ads->loadInterstitial();
    run(0.6);
    ads->showInterstitial(5);
    EXPECT_TRUE(ads->overlayActive());
    EXPECT_EQ(ads->overlay().kind, AdOverlayKind::Interstitial);
    EXPECT_EQ(ads->overlay().placement, 5);
    EXPECT_FALSE(ads->isInterstitialReady(5));  // used up
    ads->closeOverlay();
    EXPECT_FALSE(ads->overlayActive());
    // Comparing the whole list checks order as well as content, and shows that closing the overlay
    // sends none of these three signals.
    EXPECT_EQ(seen, (std::vector<std::string>{"failed 4", "loaded", "shown 5"}));
}

TEST_F(AdsFixture, UnknownPlacementFailsWhenPlacementsAreConfigured) {
    AdConfig c;
    c.initDelay = 0;
    c.interstitialReadiness = AdReadiness::Always;
    // Once placements are listed, a number outside the list is refused even with readiness Always,
    // so 3 fails and 4 passes. ReadinessModes sets no list, and there placement 4 is accepted.
    c.placements = {{1, "MainMenu"}, {4, "OnSuccess"}};
    make(c);
    EXPECT_FALSE(ads->isInterstitialReady(3));
    EXPECT_TRUE(ads->isInterstitialReady(4));
    EXPECT_EQ(ads->placementName(4), "OnSuccess");
    int failed = 0;
    ads->interstitialFailedToShow.subscribe([&](int) { ++failed; });
    ads->showInterstitial(3);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(ads->overlayActive());
}

TEST_F(AdsFixture, RewardedVideoCompletesOnlyWhenWatched) {
    AdConfig c;
    c.initDelay = 0;
    c.rewardedReadiness = AdReadiness::Always;
    c.rewardedVideoLength = 2;
    make(c);
    // Starting at -1, a value no call here uses, shows that the 1 checked later came from the
    // signal.
    int completed = 0, placement = -1;
    ads->rewardedVideoCompleted.subscribe([&](int p) {
        ++completed;
        placement = p;
    });

    ads->showRewardedVideo(1);
    run(1.0);
    ads->closeOverlay();  // skipped half way
    EXPECT_EQ(completed, 0);

    ads->showRewardedVideo(1);
    // Showing the video again starts its watch time afresh: 2.1 seconds cover the 2-second length
    // in this one showing, without counting the skipped second before.
    run(2.1);
    ads->closeOverlay();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(placement, 1);

    ads->showRewardedVideo(1);
    // No frame runs between show and completion, so the reward here does not depend on watched
    // time.
    ads->completeOverlay();  // a script finishing it at once
    EXPECT_EQ(completed, 2);
}

TEST_F(AdsFixture, AutoCloseCountsAsWatched) {
    AdConfig c;
    c.initDelay = 0;
    c.rewardedReadiness = AdReadiness::Always;
    c.autoCloseSeconds = 0.5;
    make(c);
    int completed = 0;
    ads->rewardedVideoCompleted.subscribe([&](int) { ++completed; });
    ads->showRewardedVideo(1);
    // Seven frames pass the 0.5-second limit. closeOverlay() is not called, so both the closing
    // and the reward come from the timer.
    run(0.7);
    EXPECT_FALSE(ads->overlayActive());
    EXPECT_EQ(completed, 1);
}

TEST_F(AdsFixture, InterstitialsCountDownAndCloseByThemselvesVideosWait) {
    AdConfig c;
    c.initDelay = 0;
    c.interstitialReadiness = AdReadiness::Always;
    c.rewardedReadiness = AdReadiness::Always;
    c.interstitialSeconds = 2;
    make(c);
    int completed = 0;
    ads->rewardedVideoCompleted.subscribe([&](int) { ++completed; });
    engine.setTimeScale(0);  // the end screens stop game time; the countdown runs on
    ads->showInterstitial(4);
    // The sequence number tells one overlay from the next: the first shown has 0, and the video
    // further down has 1.
    EXPECT_EQ(ads->overlay().sequence, 0);
    EXPECT_EQ(ads->overlay().closesIn, 2);
    // This runs 19 frames, 1.9 of the 2 seconds. The three frames of the next run() bring it to
    // 2.2, so the closing must happen in between.
    run(1.85);
    EXPECT_TRUE(ads->overlayActive()) << "closed before its countdown ran out";
    run(0.3);
    EXPECT_FALSE(ads->overlayActive());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["op"], "closeOverlay");
    EXPECT_EQ(events.back()["kind"], "interstitial");
    ads->showRewardedVideo(1);
    EXPECT_EQ(ads->overlay().sequence, 1);
    // Far longer than the interstitial countdown, to show that it does not apply to videos. The
    // close that follows still earns the reward, as enough has been watched by then.
    run(7);
    EXPECT_TRUE(ads->overlayActive()) << "a rewarded video waits for its close";
    ads->closeOverlay();
    EXPECT_EQ(completed, 1);
}

TEST_F(AdsFixture, SubscriptionsAreTokensAndOneCanBeRemoved) {
    make({});
    int calls = 0;
    auto handler = [&] { ++calls; };
    SignalToken a = ads->nativeAdShown.subscribe(handler);
    SignalToken b = ads->nativeAdShown.subscribe(handler);
    // The same handler subscribed three times makes three separate subscriptions, so one show
    // calls it three times. After b is removed the next show adds two, giving 5.
    ads->nativeAdShown.subscribe(handler);
    ads->showNativeAd(6);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(ads->nativeAdShown.unsubscribe(b));
    // A token works once: removing it again reports false and leaves the other two subscriptions
    // alone.
    EXPECT_FALSE(ads->nativeAdShown.unsubscribe(b));
    ads->showNativeAd(6);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(ads->nativeAdShown.subscribed(a));
    EXPECT_EQ(ads->nativeAdShown.count(), 2);
}

TEST_F(AdsFixture, HandlerRemovingItselfWhileFiring) {
    make({});
    int calls = 0;
    SignalToken self = 0;
    // The handler captures self by reference because the token is known only after subscribe()
    // returns. The first show calls both handlers and the second only the one left, 2 + 1 = 3, so
    // a removal during firing must not make the signal skip the next handler.
    self = ads->nativeAdShown.subscribe([&] {
        ++calls;
        ads->nativeAdShown.unsubscribe(self);
    });
    ads->nativeAdShown.subscribe([&] { ++calls; });
    ads->showNativeAd(6);
    ads->showNativeAd(6);
    EXPECT_EQ(calls, 3);
}

TEST_F(AdsFixture, SubscriptionOfARemovedOwnerIsDropped) {
    make({});
    auto* owner = engine.createObject("panel")->addComponent<Owner>();
    int calls = 0;
    ads->nativeAdShown.subscribe(owner, [&] { ++calls; });
    engine.destroy(owner->gameObject());
    // The frame lets the engine carry out the destroy before the signal fires. Nobody calls
    // unsubscribe(), so the count of 0 comes from the owner being gone.
    engine.runFrame(0.02);
    ads->showNativeAd(6);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ads->nativeAdShown.count(), 0);
}

TEST_F(AdsFixture, EveryCallIsInTheEventLog) {
    AdConfig c;
    c.initDelay = 0;
    make(c);
    ads->showBanner(1);
    EXPECT_TRUE(ads->bannerVisible());
    ads->hideBanner();
    ads->loadInterstitial();
    ads->hideNativeAd();
    EXPECT_FALSE(ads->bannerVisible());
    // Stops the test before the indexing below if entries are missing. Exactly four also means
    // that adding the service logs no "ad" entry of its own, and that hideNativeAd is logged with
    // no native ad shown.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["op"], "showBanner");
    EXPECT_EQ(events[0]["placement"], 1);
    EXPECT_EQ(events[1]["op"], "hideBanner");
    EXPECT_EQ(events[2]["op"], "loadInterstitial");
    // The key is present but null for a call that takes no placement.
    EXPECT_TRUE(events[2]["placement"].is_null());
    EXPECT_EQ(events[3]["op"], "hideNativeAd");
}

TEST_F(AdsFixture, SecondAdvertWhileOneIsOnScreenFails) {
    AdConfig c;
    c.initDelay = 0;
    // With Always the second show cannot fail for want of a loaded advert, which leaves the open
    // overlay as the reason.
    c.interstitialReadiness = AdReadiness::Always;
    make(c);
    int failed = 0;
    ads->interstitialFailedToShow.subscribe([&](int) { ++failed; });
    ads->showInterstitial(6);
    ads->showInterstitial(6);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ads->overlay().placement, 6);
}
