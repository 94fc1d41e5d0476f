// The robot shop, the daily rewards and the free-coins video in the menu scene as shipped, run
// headless on an in-memory store.
#include <gtest/gtest.h>

#include "engine/services/DailyRewards.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/frontend/VehicleSelection.h"
#include "game/level/GameManager.h"
#include "tests/support/GamePlayFixture.h"

namespace {

constexpr const char* kRobots = "MenuCanvas/RobotPanel/";

// Each test fills the store, opens the menu and works the panels by path, then compares the stored
// coins and ownership with what the robot panel displays. Looped tests that buy or claim install a
// new in-memory store per case, because ownership would otherwise carry over.
class Shop : public mstest::GamePlayFixture {
protected:
    // The keys are written before the scene loads, so the menu starts up with this purse.
    void openMenu(int coins) {
        store().setInt("IsFirstTime", 1);
        store().setInt("totalGolds", coins);
        ASSERT_TRUE(engine->loadScene("LevelSelection"));
        frames(2);
        ASSERT_FALSE(engine->sceneFailed());
    }
    // Runs one frame after the press, so tests can check the panels straight away.
    void click(const std::string& path) {
        std::string error;
        ASSERT_TRUE(ms::UISystem::of(*engine).click(path, error)) << error;
        frames(1);
    }
    // Opening the panel may bring up an interstitial, which is closed here so the test can go on
    // with the panel itself. ASSERT cannot be used in a function that returns a value, so a
    // missing panel comes back as null and the callers that use the pointer assert on it.
    VehicleSelection* openRobots() {
        click("MenuCanvas/MainmenuPanel/RobotsButton");
        if (ads->overlayActive()) ads->closeOverlay();  // the panel's interstitial
        auto* o = at("MenuCanvas/RobotPanel");
        return o ? o->getComponent<VehicleSelection>() : nullptr;
    }
    int coins() { return store().getInt("totalGolds", 0); }
    // The label puts a space before the number, so an empty purse reads " 0".
    std::string coinText() { return at(std::string(kRobots) + "Coins")->getComponent<ms::Text>()->text; }
};

TEST_F(Shop, TheBuyDialogOpensOnlyWhenTheCoinsSufficeAndYesBuysTheRobot) {
    struct Case {
        int robot, coins;
        bool opens;
    };
    // Each price is tried with the exact sum and with one coin less: 2500 for robot 1, 4000 for
    // robot 3, 6000 for robot 6. Robot 8 opens its dialog at 2500, so the price does not simply
    // rise with the index.
    for (Case c : {Case{1, 2500, true}, Case{1, 2499, false}, Case{3, 4000, true}, Case{3, 3999, false},
                   Case{6, 6000, true}, Case{6, 5999, false}, Case{8, 2500, true}}) {
        SCOPED_TRACE(::testing::Message() << "robot " << c.robot << " with " << c.coins);
        // The first case buys robot 1 and the second expects it to be locked, so they cannot share
        // a store.
        ms::SettingsStore::install(ms::SettingsStore::inMemory());
        openMenu(c.coins);
        auto* panel = openRobots();
        ASSERT_TRUE(panel);
        panel->RobotClickEvent(c.robot);
        frames(1);
        EXPECT_EQ(store().getInt("VehicleIndex", -1), c.robot) << "a locked robot is stored as the choice too";
        EXPECT_TRUE(shown(std::string(kRobots) + "Lock"));
        EXPECT_FALSE(shown(std::string(kRobots) + "NextButton"));
        EXPECT_TRUE(shown(std::string(kRobots) + "Price" + std::to_string(c.robot)));
        click(std::string(kRobots) + "UnlockButton");
        EXPECT_EQ(shown(std::string(kRobots) + "UnlockDialog"), c.opens);
        EXPECT_EQ(shown(std::string(kRobots) + "NoCoinsDialog"), !c.opens);
        // A refusal must leave no trace: the purse keeps its coins and the robot stays locked once
        // the dialog is dismissed.
        if (!c.opens) {
            click(std::string(kRobots) + "NoCoinsDialog/Box/OkButton");
            EXPECT_FALSE(shown(std::string(kRobots) + "NoCoinsDialog"));
            EXPECT_EQ(coins(), c.coins);
            EXPECT_FALSE(VehicleSelection::owned(c.robot));
            continue;
        }
        click(std::string(kRobots) + "UnlockDialog/Box/YesButton");
        // Cases that get this far started with exactly the price, so nothing may be left.
        EXPECT_EQ(coins(), 0);
        EXPECT_EQ(coinText(), " 0");
        // Ownership is one key per robot, "v" followed by its index, set to 1.
        EXPECT_EQ(store().getInt("v" + std::to_string(c.robot), 0), 1);
        EXPECT_TRUE(shown(std::string(kRobots) + "NextButton"));
        EXPECT_FALSE(shown(std::string(kRobots) + "Lock"));
        EXPECT_FALSE(shown(std::string(kRobots) + "UnlockButton"));
        EXPECT_FALSE(shown(std::string(kRobots) + "Price" + std::to_string(c.robot)));
        EXPECT_EQ(store().getInt("VehicleIndex", -1), c.robot);
    }
}

TEST_F(Shop, RobotZeroIsAlwaysOwnedAndItsStandTurnsOnScreen) {
    openMenu(0);
    auto* panel = openRobots();
    ASSERT_TRUE(panel);
    // Nothing was written under an ownership key, so robot 0 has to count as owned without one.
    panel->RobotClickEvent(0);
    frames(2);
    EXPECT_TRUE(shown(std::string(kRobots) + "NextButton"));
    EXPECT_FALSE(shown(std::string(kRobots) + "Lock"));
    EXPECT_FALSE(shown(std::string(kRobots) + "UnlockButton"));
    EXPECT_TRUE(shown("RobotStands/Robot0"));
    // Robots are numbered 0 to 8; just the chosen one's stand may be visible.
    for (int i = 1; i < 9; ++i) EXPECT_FALSE(shown("RobotStands/Robot" + std::to_string(i))) << i;
}

TEST_F(Shop, TheArrowsBrowseTheFirstGroup) {
    struct Case {
        int from;
        const char* arrow;
        int to;
    };
    openMenu(0);
    auto* panel = openRobots();
    ASSERT_TRUE(panel);
    // The arrows go round robots 0, 1 and 2: Right from 2 wraps to 0 and Left from 0 wraps to 2.
    // From 5, outside that group, Right goes to 0 while Left just steps down to 4.
    for (Case c : {Case{2, "Right", 0}, Case{0, "Right", 1}, Case{0, "Left", 2}, Case{1, "Left", 0},
                   Case{5, "Right", 0}, Case{5, "Left", 4}}) {
        SCOPED_TRACE(::testing::Message() << c.arrow << " from " << c.from);
        // The starting robot is set directly on the panel, so each case stands alone and does not
        // depend on where the last arrow led.
        panel->vIndex = c.from;
        click(std::string(kRobots) + c.arrow);
        frames(2);  // the stand shows from the next physics step
        EXPECT_EQ(panel->vIndex, c.to);
        EXPECT_EQ(store().getInt("VehicleIndex", -1), c.to);
        EXPECT_TRUE(shown(std::string(kRobots) + "Powers" + std::to_string(c.to)));
        // The store holds no bought robots, so the lock must appear on whatever the arrow reaches
        // except robot 0.
        EXPECT_EQ(shown(std::string(kRobots) + "Lock"), c.to != 0);
        EXPECT_EQ(shown("RobotStands/Robot" + std::to_string(c.to)), true);
    }
}

TEST_F(Shop, OpeningThePanelSnapsAPaintSchemeToItsModel) {
    // Robot 5 is a paint scheme of robot 3. Opening the panel has to write 3 back to the store,
    // since the model list has an entry for 3 but the paint schemes are found under Paints2.
    store().setInt("VehicleIndex", 5);
    store().setInt("v3", 1);
    openMenu(0);
    openRobots();
    frames(2);
    EXPECT_EQ(store().getInt("VehicleIndex", -1), 3);
    EXPECT_TRUE(shown("RobotStands/Robot3"));
    EXPECT_TRUE(shown(std::string(kRobots) + "ModelList/Robot3/Selected"));
    // the paint panel of the second group lists the paint schemes, and picking one chooses it
    click(std::string(kRobots) + "CustomizeButton");
    EXPECT_TRUE(shown(std::string(kRobots) + "Paints2"));
    EXPECT_FALSE(shown(std::string(kRobots) + "ModelList"));
    click(std::string(kRobots) + "Paints2/Robot5");
    EXPECT_EQ(store().getInt("VehicleIndex", -1), 5);
    click(std::string(kRobots) + "CustomizeBack");
    EXPECT_TRUE(shown(std::string(kRobots) + "ModelList"));
}

TEST_F(Shop, ClaimingADayGrantsItsPrizeAndARobotDayCostsNothing) {
    struct Case {
        int day, coinsGained, robotOwned;
    };
    // A robotOwned of -1 marks a day that pays coins. Days 3 and 7 give robots 3 and 6 instead and
    // must leave the coins alone.
    for (Case c : {Case{1, 200, -1}, Case{2, 500, -1}, Case{3, 0, 3}, Case{4, 700, -1}, Case{5, 1000, -1},
                   Case{6, 1500, -1}, Case{7, 0, 6}}) {
        SCOPED_TRACE(c.day);
        ms::SettingsStore::install(ms::SettingsStore::inMemory());
        store().setInt("VehicleIndex", 0);
        // A fixed time 200 days after the store's epoch makes the result independent of the real
        // clock.
        const int64_t now = ms::DailyRewards::kStoreEpoch + 200 * ms::DailyRewards::kDay;
        if (c.day > 1) {
            // The previous day was claimed 30 hours ago: over a day, so the next one is due, but
            // recent enough to keep the streak, which 50 hours would break. Day 1 needs no
            // history. Claim times are stored in seconds since kStoreEpoch.
            store().setInt(ms::DailyRewards::kLastDayKey, c.day - 1);
            store().setInt(ms::DailyRewards::kLastClaimKey,
                           static_cast<int>(now - 30 * 3600 - ms::DailyRewards::kStoreEpoch));
        }
        openMenu(1000);
        auto* daily = at("MenuCanvas/DailyRewardPanel")->getComponent<ms::DailyRewards>();
        // The clock has to be replaced before the daily panel is opened, because the claimable day
        // checked below is worked out from it.
        daily->setClock([now] { return now; });
        openRobots();  // the grant reaches the robot panel's coin display
        click("MenuCanvas/RobotPanel/BackButton");
        click("MenuCanvas/MainmenuPanel/DailyButton");
        ASSERT_EQ(daily->claimableDay(), c.day);
        // a day that comes round the next day is also worth its number in coins
        const int bonus = c.day > 1 ? c.day : 0;
        EXPECT_EQ(coins(), 1000 + bonus);
        EXPECT_EQ(coinText(), " " + std::to_string(1000 + bonus));
        click("MenuCanvas/DailyRewardPanel/Box/ClaimButton");
        EXPECT_EQ(coins(), 1000 + bonus + c.coinsGained);
        EXPECT_EQ(coinText(), " " + std::to_string(coins()));
        if (c.robotOwned >= 0) {
            EXPECT_TRUE(VehicleSelection::owned(c.robotOwned));
            // The "veh" key takes 3 for the prize of day 3 and 2 for that of day 7, so it is not
            // the index of the robot won.
            EXPECT_EQ(store().getInt("veh", 0), c.robotOwned == 3 ? 3 : 2);
            EXPECT_EQ(store().getInt("VehicleIndex", -1), 0) << "a prize robot is not chosen for the player";
        }
        auto texts = analyticsTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Daily Reward  " + std::to_string(c.day)), texts.end());
    }
}

TEST_F(Shop, APrizeRobotIsTheirsEvenWhenTheRobotPanelNeverOpened) {
    for (int day : {3, 7}) {
        SCOPED_TRACE(day);
        ms::SettingsStore::install(ms::SettingsStore::inMemory());
        const int64_t now = ms::DailyRewards::kStoreEpoch + 200 * ms::DailyRewards::kDay;
        store().setInt(ms::DailyRewards::kLastDayKey, day - 1);
        store().setInt(ms::DailyRewards::kLastClaimKey,
                       static_cast<int>(now - 30 * 3600 - ms::DailyRewards::kStoreEpoch));
        openMenu(1000);
        auto* daily = at("MenuCanvas/DailyRewardPanel")->getComponent<ms::DailyRewards>();
        daily->setClock([now] { return now; });
        // The robot panel has not been opened in this scene, so the grant must record ownership in
        // the store without help from that panel.
        click("MenuCanvas/MainmenuPanel/DailyButton");
        ASSERT_EQ(daily->claimableDay(), day);
        click("MenuCanvas/DailyRewardPanel/Box/ClaimButton");
        const int robot = day == 3 ? 3 : 6;
        EXPECT_TRUE(VehicleSelection::owned(robot));
        EXPECT_EQ(store().getInt("veh", 0), day == 3 ? 3 : 2);
        // and the panel opened afterwards shows it owned
        auto* panel = openRobots();
        ASSERT_TRUE(panel);
        panel->RobotClickEvent(robot);
        frames(1);
        EXPECT_FALSE(shown(std::string(kRobots) + "Lock"));
        EXPECT_TRUE(shown(std::string(kRobots) + "NextButton"));
    }
}

TEST_F(Shop, ALevelPlaysTheLastOwnedRobotShownAndTheMenusNameIt) {
    struct Case {
        const char* name;
        std::vector<int> shownInPanel;  // robots clicked in the panel, in order
        int plays;
    };
    // robot 3 is owned, robots 1 and 4 are not
    for (Case c :
         {Case{"owned robot", {3}, 3}, Case{"locked after owned", {3, 4}, 3}, Case{"locked after locked", {3, 4, 1}, 3},
          Case{"only locked ones", {1}, 0}, Case{"owned again", {3, 4, 0}, 0}}) {
        SCOPED_TRACE(c.name);
        ms::SettingsStore::install(ms::SettingsStore::inMemory());
        store().setInt("v3", 1);
        openMenu(0);
        auto* panel = openRobots();
        ASSERT_TRUE(panel);
        for (int r : c.shownInPanel) panel->RobotClickEvent(r);
        frames(1);
        EXPECT_EQ(store().getInt("VehicleIndex", -1), c.shownInPanel.back()) << "the shown robot is stored as written";
        // The label is copied out before the level starts, while the menu scene that owns it is
        // still loaded.
        const std::string name = at(std::string(kRobots) + "PlayedRobot")->getComponent<ms::Text>()->text;
        // A search from the end that may only match at position 0 is a test for the prefix.
        EXPECT_EQ(name.rfind("PLAYING: ", 0), 0u) << name;
        EXPECT_NE(name.find(c.plays == 3 ? "RAPTOR" : "TITAN"), std::string::npos) << name;
        startLevel(1);
        ASSERT_TRUE(GameManager::instance);
        EXPECT_EQ(GameManager::instance->robotselection, c.plays);
    }
}

// The panel at a phone held either way and at the desktop's size: every control and figure on
// screen, none over another or over the advert banner, and the price and lock at the sides of
// the robot's stand rather than on the robot.
TEST_F(Shop, TheRobotPanelStaysApartAtPhoneSizes) {
    openMenu(0);
    ASSERT_TRUE(openRobots());
    const char* parts[] = {"Title",
                           "Coins",
                           "BackButton",
                           "ModelList/Robot0",
                           "ModelList/Robot3",
                           "ModelList/Robot6",
                           "CustomizeButton",
                           "Powers0",
                           "Price1",
                           "Lock",
                           "Left",
                           "Right",
                           "NextButton",
                           "PlayedRobot"};
    // The comparisons are strict, so rectangles that merely share an edge do not count as
    // overlapping.
    auto overlap = [](const ms::Rect& a, const ms::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (ms::Vec2 screen : {ms::Vec2(1080, 2400), ms::Vec2(2400, 1080), ms::Vec2(1280, 720)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        // The banner is 60 high on a short side of 720 and grows with it, never shrinking below
        // 60: a short side of 1080 gives a factor of 1.5 and a height of 90.
        const float banner = 60 * std::max(1.f, std::min(screen.x, screen.y) / 720.f);
        std::vector<std::pair<std::string, ms::Rect>> rects;
        for (const char* part : parts) {
            auto* o = at(std::string(kRobots) + part);
            ASSERT_TRUE(o) << part;
            // The layout is computed for the given size, so one loaded scene serves all three
            // screens.
            const ms::Rect r = o->getComponent<ms::RectTransform>()->screenRect(screen);
            EXPECT_GE(r.x, 0) << part;
            EXPECT_GE(r.y, banner) << part << " is above the banner";
            EXPECT_LE(r.x + r.width, screen.x) << part;
            EXPECT_LE(r.y + r.height, screen.y) << part;
            rects.emplace_back(part, r);
        }
        // Starting j after i compares each pair once and no part with itself: 91 pairs for the 14
        // parts.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(overlap(rects[i].second, rects[j].second)) << rects[i].first << " and " << rects[j].first;
        // the header band holds only the title, the coins and BACK
        const ms::Rect header =
            at(std::string(kRobots) + "Header")->getComponent<ms::RectTransform>()->screenRect(screen);
        for (const char* part : {"ModelList/Robot0", "CustomizeButton", "Powers0"})
            EXPECT_FALSE(
                overlap(header, at(std::string(kRobots) + part)->getComponent<ms::RectTransform>()->screenRect(screen)))
                << part;
        for (const char* part : {"Price1", "Lock"}) {
            const ms::Rect r = at(std::string(kRobots) + part)->getComponent<ms::RectTransform>()->screenRect(screen);
            // Passes when the rectangle lies wholly to one side of the vertical centre line; on a
            // 1280 wide screen it must start beyond 640 or end before it.
            EXPECT_TRUE(r.x > screen.x / 2 || r.x + r.width < screen.x / 2) << part << " keeps off the robot's middle";
        }
    }
}

TEST_F(Shop, ADayClaimedTwoDaysAgoRestartsTheCycleWithoutCoins) {
    const int64_t now = ms::DailyRewards::kStoreEpoch + 200 * ms::DailyRewards::kDay;
    store().setInt(ms::DailyRewards::kLastDayKey, 2);
    // Day 2 was claimed 50 hours ago, so a whole day was missed. The cycle falls back to day 1
    // instead of going on to day 3, and the bonus for coming back the next day is not paid.
    store().setInt(ms::DailyRewards::kLastClaimKey, static_cast<int>(now - 50 * 3600 - ms::DailyRewards::kStoreEpoch));
    openMenu(1000);
    at("MenuCanvas/DailyRewardPanel")->getComponent<ms::DailyRewards>()->setClock([now] { return now; });
    click("MenuCanvas/MainmenuPanel/DailyButton");
    EXPECT_EQ(at("MenuCanvas/DailyRewardPanel")->getComponent<ms::DailyRewards>()->claimableDay(), 1);
    EXPECT_EQ(coins(), 1000);
}

TEST_F(Shop, AFreeCoinsVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        ms::AdReadiness readiness;
        bool closedEarly;
        bool watchOffered;
        int gained;
    };
    for (Case c : {Case{"watched", ms::AdReadiness::Always, false, true, 500},
                   Case{"closed early", ms::AdReadiness::Always, true, true, 0},
                   Case{"no video", ms::AdReadiness::Never, false, false, 0}}) {
        SCOPED_TRACE(c.name);
        const auto videoEvents = [this] {
            auto texts = analyticsTexts();
            return std::count(texts.begin(), texts.end(), "Free coins Video clicked");
        };
        // The count is taken before the case begins and compared as a difference later, so reports
        // from earlier cases are not counted again.
        const auto eventsBefore = videoEvents();
        ms::SettingsStore::install(ms::SettingsStore::inMemory());
        events.clear();
        ms::AdConfig config = ads->config();
        config.rewardedReadiness = c.readiness;
        config.autoCloseSeconds = -1;
        ads->setConfig(config);
        openMenu(1000);
        openRobots();
        click("MenuCanvas/RobotPanel/BackButton");
        // opened twice: still one payment per video
        for (int i = 0; i < 2; ++i) {
            click("MenuCanvas/MainmenuPanel/FreeCoinsButton");
            // The first opening is dismissed and the second stays up for the press. If each
            // opening left its own payout waiting, one video would bring 1000 instead of 500.
            if (i == 0) click("MenuCanvas/RewardedVideoPanel/Box/CloseButton");
        }
        EXPECT_EQ(shown("MenuCanvas/RewardedVideoPanel/Box/WatchButton"), c.watchOffered);
        EXPECT_EQ(shown("MenuCanvas/RewardedVideoPanel/Box/NoVideoButton"), !c.watchOffered);
        click(c.watchOffered ? "MenuCanvas/RewardedVideoPanel/Box/WatchButton"
                             : "MenuCanvas/RewardedVideoPanel/Box/NoVideoButton");
        EXPECT_EQ(ads->overlayActive(), c.watchOffered);
        if (ads->overlayActive()) {
            if (c.closedEarly) ads->closeOverlay();
            else ads->completeOverlay();
        }
        frames(2);
        EXPECT_EQ(coins(), 1000 + c.gained);
        EXPECT_EQ(coinText(), " " + std::to_string(1000 + c.gained));
        // Without a payment the panel stays open, both after a video closed early and when there
        // was none to show.
        EXPECT_EQ(shown("MenuCanvas/RewardedVideoPanel"), c.gained == 0) << "a paid video closes the panel";
        EXPECT_EQ(videoEvents() - eventsBefore, c.gained ? 1 : 0);
        if (!c.watchOffered) {
            int loads = 0;
            // Each comparison result is added as 0 or 1, which counts the requests for a rewarded
            // video since the events were cleared.
            for (auto& e : events) loads += e["type"] == "ad" && e["op"] == "loadRewardedVideo";
            EXPECT_GE(loads, 1) << "a press without a video asks for one";
        }
    }
}

TEST_F(Shop, TheMenusAskForTheirInterstitialsWhenTheirPanelsOpen) {
    openMenu(0);
    click("MenuCanvas/MainmenuPanel/RobotsButton");
    EXPECT_EQ(interstitialPlacements(), (std::vector<int>{2}));
    // The first interstitial is closed before the next press; the second comparison still expects
    // it in the list, since the list holds all requests so far in order.
    ads->closeOverlay();
    click(std::string(kRobots) + "NextButton");
    EXPECT_EQ(interstitialPlacements(), (std::vector<int>{2, 1}));
    EXPECT_TRUE(shown("MenuCanvas/LevelPanel"));
}

TEST_F(Shop, AStoredRobotOutsideTheNinePlaysAsRobotZero) {
    // Valid indices run from 0 to 8, so 9 is the first one too high and -1 the first too low. The
    // level is started without opening the menu, which leaves the check to the level itself.
    for (int stored : {9, -1, 1000}) {
        SCOPED_TRACE(stored);
        store().setInt("VehicleIndex", stored);
        startLevel(1);
        auto gm = GameManager::instance;
        ASSERT_TRUE(gm);
        EXPECT_EQ(gm->robotselection, 0);
        EXPECT_TRUE(gm->carPlayer) << "the level has a car to turn into";
    }
}

}  // namespace
