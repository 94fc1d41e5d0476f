#pragma once
// Daily rewards: a seven-day cycle of prizes, one claim a day.
//
// The timer check (CheckRewards, run when the component is enabled, when its countdown runs out
// and on request) decides which day is claimable from the time since the last claim:
//   no claim stored              -> day 1
//   under 24 hours               -> none (already claimed today)
//   24 to under 48 hours         -> the last claimed day + 1, and onDayBonus is called with that
//                                   day (the game adds it in coins) on every such check;
//                                   after a completed cycle (day 7 claimed) day 1 instead, no bonus
//   48 hours or more             -> day 1: the cycle restarts, no bonus
// Claim() stores the day and the time, then calls onClaim with the day (the game's grant).
//
// Persisted in the settings store under "DailyRewardsLastDay" (0 to 7) and
// "DailyRewardsLastClaim" (seconds since 2020-01-01 00:00 UTC). The clock is injectable.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/UIBinding.h"

namespace ms {

class Text;

// Seconds since the Unix epoch.
using WallClock = std::function<int64_t()>;
int64_t systemWallClock();

class DailyRewards : public Behaviour {
public:
    static constexpr int kDays = 7;
    static constexpr int64_t kDay = 24 * 3600;
    static constexpr const char* kLastDayKey = "DailyRewardsLastDay";
    static constexpr const char* kLastClaimKey = "DailyRewardsLastClaim";
    static constexpr int64_t kStoreEpoch = 1577836800;  // 2020-01-01 00:00 UTC

    std::vector<UIBinding> onClaim;             // called with the claimed day, 1 to 7
    std::vector<UIBinding> onDayBonus;          // called with the day that became claimable (24 to 48 h)
    Ref<GameObject> claimButton;                // shown while a day is claimable
    std::vector<Ref<GameObject>> claimedMarks;  // entry i shown once day i + 1 of this cycle is claimed
    Ref<Text> statusText;                       // "Day 3" while claimable, else the time to the next one

    // The clock of this component (the system clock unless replaced).
    void setClock(WallClock clock) { clock_ = std::move(clock); }
    int64_t now() const { return clock_ ? clock_() : systemWallClock(); }

    void CheckRewards();
    void Claim();

    // 0 when nothing is claimable.
    int claimableDay() const { return claimable_; }
    int lastClaimedDay() const;
    // Seconds until the next day becomes claimable (0 when one is claimable now).
    int64_t secondsUntilNext() const;

protected:
    void onEnable() override;
    void update() override;

private:
    bool lastClaimTime(int64_t& unixSeconds) const;
    void refreshView();
    WallClock clock_;
    int claimable_ = 0;
    bool waiting_ = false;  // nothing claimable yet; the countdown re-checks when it runs out
};

}  // namespace ms
