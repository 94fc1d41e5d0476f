/*
 * Tests the DailyRewards panel with a settable clock and an in-memory settings store. openPanel()
 * builds and wires a panel, and enabling it makes it check the time since the last claim. That
 * check decides the claimable day and may pay a bonus through the bindings, while Claim() calls
 * the grant and stores the day and time. As that state lives in the installed SettingsStore, a
 * test sets it up there before opening a panel, and a later panel picks it up.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/services/DailyRewards.h"
#include "engine/store/SettingsStore.h"

using namespace ms;

namespace {

// Stands in for the game's grant and coin refresh.
class RewardSink : public Behaviour {
public:
    std::vector<int> grants, bonuses;
    int refreshes = 0;
    void Grant(int day) { grants.push_back(day); }
    void Bonus(int day) { bonuses.push_back(day); }
    void Refresh() { ++refreshes; }
};
// Bindings find these operations by their text, so the names must match the strings passed to
// bind().
MS_REFLECT(RewardSink, Behaviour) {
    t.op("Grant", &RewardSink::Grant);
    t.op("Bonus", &RewardSink::Bonus);
    t.op("Refresh", &RewardSink::Refresh);
}

constexpr int64_t kHour = 3600;
constexpr int64_t kStart = 1750000000;  // any fixed moment

struct DailyFixture : ::testing::Test {
    Engine engine;
    int64_t clock = kStart;
    RewardSink* sink = nullptr;
    GameObject* button = nullptr;

    void SetUp() override {
        MS_REGISTER_HERE(RewardSink);
        // A new store for each test keeps claims from leaking into the next one, and TearDown
        // takes it out again.
        SettingsStore::install(SettingsStore::inMemory());
    }
    void TearDown() override { SettingsStore::install(nullptr); }

    static UIBinding bind(GameObject* target, const std::string& op) {
        UIBinding b;
        b.target = target;
        b.operation = op;
        return b;
    }
    // A rewards panel as a scene would set it up; it checks its timer when it is enabled.
    DailyRewards* openPanel() {
        GameObject* go = engine.createObject("DailyRewards");
        // Kept inactive while it is wired up, because the check runs on enabling and needs the
        // clock, the bindings and the button by then.
        go->setActive(false);
        // A sink already there is reused, so its counts run on across panels, while the button is
        // new each time.
        if (!sink) sink = engine.createObject("sink")->addComponent<RewardSink>();
        button = engine.createObject("claim", go->transform());
        auto* d = go->addComponent<DailyRewards>();
        d->setClock([this] { return clock; });
        d->onClaim = {bind(sink->gameObject(), "Grant")};
        d->onDayBonus = {bind(sink->gameObject(), "Bonus"), bind(sink->gameObject(), "Refresh")};
        d->claimButton = button;
        go->setActive(true);
        return d;
    }
    // The state after claiming `day` at kStart.
    void claimed(int day) {
        SettingsStore::current().setInt(DailyRewards::kLastDayKey, day);
        // The time is stored as seconds since kStoreEpoch, because the store holds an int.
        SettingsStore::current().setInt(DailyRewards::kLastClaimKey,
                                        static_cast<int>(kStart - DailyRewards::kStoreEpoch));
    }
};

}  // namespace

TEST_F(DailyFixture, TimerTable) {
    struct Case {
        int lastDay;      // 0: nothing claimed yet
        int64_t elapsed;  // seconds since that claim
        int claimable;
        int bonus;  // coins from the check (0: none)
    };
    // The next day can be claimed from 24 hours up to, but not including, 48 hours after the last
    // claim. For day 6, 172799 seconds still gives day 7, and one second more would restart at day
    // 1 without coins. Below 24 hours, including negative times, nothing is claimable.
    const Case cases[] = {
        {0, 0, 1, 0},                     // first run
        {2, 30 * kHour, 3, 3},            // a day later: the next day, and its number in coins
        {1, 24 * kHour, 2, 2},            // exactly a day
        {6, 48 * kHour - 1, 7, 7},        // the last second of the window
        {3, 23 * kHour + 59 * 60, 0, 0},  // not yet a day
        {2, 48 * kHour, 1, 0},            // two days: the cycle restarts
        {4, 50 * kHour, 1, 0},
        {7, 30 * kHour, 1, 0},  // cycle complete: restarts, no coins
        {7, 2 * kHour, 0, 0},
        {2, -5 * kHour, 0, 0},  // the clock was put back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("last day " + std::to_string(c.lastDay) + ", " + std::to_string(c.elapsed) + " s");
        SettingsStore::install(SettingsStore::inMemory());
        if (c.lastDay > 0) claimed(c.lastDay);
        clock = kStart + c.elapsed;
        // Makes openPanel() create a new sink, so bonuses from earlier rows are not counted. The
        // earlier panels stay in the engine, but no frame runs here to update them.
        sink = nullptr;
        DailyRewards* d = openPanel();
        EXPECT_EQ(d->claimableDay(), c.claimable);
        EXPECT_EQ(button->activeSelf(), c.claimable > 0);
        if (c.bonus) {
            EXPECT_EQ(sink->bonuses, std::vector<int>{c.bonus});
            EXPECT_EQ(sink->refreshes, 1);
        } else {
            EXPECT_TRUE(sink->bonuses.empty());
            EXPECT_EQ(sink->refreshes, 0);
        }
        // A check alone never grants the day's reward; that takes a Claim().
        EXPECT_TRUE(sink->grants.empty());
    }
}

TEST_F(DailyFixture, EveryCheckInTheWindowPaysTheBonusAgain) {
    claimed(2);
    clock = kStart + 30 * kHour;
    DailyRewards* d = openPanel();
    // Opening the panel made the first check, so these two bring the bonuses to three. A check
    // does not touch the stored claim, which is why the day stays at 3.
    d->CheckRewards();
    d->CheckRewards();
    EXPECT_EQ(sink->bonuses, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(d->claimableDay(), 3);
}

TEST_F(DailyFixture, ClaimStoresTheDayAndCallsTheGrant) {
    DailyRewards* d = openPanel();
    ASSERT_EQ(d->claimableDay(), 1);
    d->Claim();
    EXPECT_EQ(sink->grants, std::vector<int>{1});
    EXPECT_EQ(d->claimableDay(), 0);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(SettingsStore::current().getInt(DailyRewards::kLastDayKey), 1);
    d->Claim();  // nothing claimable any more
    EXPECT_EQ(sink->grants, std::vector<int>{1});
    // The clock has not moved since the claim, so the full 86400 seconds remain.
    EXPECT_EQ(d->secondsUntilNext(), 24 * kHour);
}

TEST_F(DailyFixture, SevenDaysThenTheCycleStartsAgain) {
    DailyRewards* d = openPanel();
    for (int day = 1; day <= 7; ++day) {
        ASSERT_EQ(d->claimableDay(), day);
        d->Claim();
        // 25 hours lands inside the claim window each time, so the check offers the next day and
        // pays its number in coins. Day 1 comes without coins, both at the start and after day 7,
        // which gives seven grants but six bonuses.
        clock += 25 * kHour;
        d->CheckRewards();
    }
    EXPECT_EQ(sink->grants, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(sink->bonuses, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(d->claimableDay(), 1);
}

TEST_F(DailyFixture, CountdownRunningOutChecksOnce) {
    DailyRewards* d = openPanel();
    d->Claim();
    clock += 23 * kHour;
    engine.runFrame(0.02);
    EXPECT_EQ(d->claimableDay(), 0);
    // This brings the total to exactly 24 hours. The first of the five frames makes the check, and
    // the others must not repeat it, since each further check would pay another 2 coins.
    clock += kHour;
    for (int i = 0; i < 5; ++i) engine.runFrame(0.02);
    EXPECT_EQ(d->claimableDay(), 2);
    EXPECT_EQ(sink->bonuses, std::vector<int>{2});  // one check, not one per frame
}

TEST_F(DailyFixture, StateSurvivesANewPanel) {
    DailyRewards* d = openPanel();
    d->Claim();
    engine.destroy(d->gameObject());
    // Lets the destroy take effect, so the old panel is gone before the clock moves and cannot
    // make a check of its own.
    engine.runFrame(0.02);
    clock += 26 * kHour;
    DailyRewards* again = openPanel();
    EXPECT_EQ(again->lastClaimedDay(), 1);
    EXPECT_EQ(again->claimableDay(), 2);
}

TEST_F(DailyFixture, DamagedStoredDayStartsAfresh) {
    // Day 12 lies outside the seven-day cycle. The panel must offer day 1 without coins and not go
    // on to a day 13.
    SettingsStore::current().setInt(DailyRewards::kLastDayKey, 12);
    SettingsStore::current().setInt(DailyRewards::kLastClaimKey, 5);
    DailyRewards* d = openPanel();
    EXPECT_EQ(d->claimableDay(), 1);
    EXPECT_TRUE(sink->bonuses.empty());
}
