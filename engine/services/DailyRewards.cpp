#include "engine/services/DailyRewards.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"

namespace ms {

MS_REFLECT(DailyRewards, Behaviour) {
    t.field("onClaim", &DailyRewards::onClaim);
    t.field("onDayBonus", &DailyRewards::onDayBonus);
    t.field("claimButton", &DailyRewards::claimButton);
    t.field("claimedMarks", &DailyRewards::claimedMarks);
    t.field("statusText", &DailyRewards::statusText);
    t.op("CheckRewards", &DailyRewards::CheckRewards);
    t.op("Claim", &DailyRewards::Claim);
}

int64_t systemWallClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int DailyRewards::lastClaimedDay() const {
    int d = SettingsStore::current().getInt(kLastDayKey, 0);
    // Anything outside 1 to 7 reads as 0, which the callers take as no claim.
    return d >= 1 && d <= kDays ? d : 0;
}

bool DailyRewards::lastClaimTime(int64_t& unixSeconds) const {
    auto& store = SettingsStore::current();
    // A day out of range is a damaged entry: treated as no claim, so the cycle starts afresh.
    if (lastClaimedDay() == 0 || !store.hasKey(kLastClaimKey)) return false;
    const StoreValue* v = store.find(kLastClaimKey);
    // An entry of another type also counts as no claim.
    if (!v || !std::holds_alternative<int>(*v)) return false;
    unixSeconds = kStoreEpoch + std::get<int>(*v);
    return true;
}

void DailyRewards::CheckRewards() {
    int64_t last = 0;
    waiting_ = false;
    if (!lastClaimTime(last)) {
        claimable_ = 1;
    } else {
        int64_t elapsed = now() - last;
        int lastDay = lastClaimedDay();
        if (elapsed < kDay) {
            // Also a claim time in the future (the clock was put back): nothing until a day after it.
            claimable_ = 0;
            // Arms the countdown in update(). It reaches zero at exactly kDay, where this branch
            // no longer applies, so the check does not repeat each frame.
            waiting_ = true;
        } else if (elapsed < 2 * kDay) {
            if (lastDay >= kDays) {
                claimable_ = 1;
            } else {
                // For example, day 3 claimed 30 hours ago gives 108000 seconds, between 86400 and
                // 172800, so day 4 is claimable.
                claimable_ = lastDay + 1;
                invokeBindings(onDayBonus, Value(claimable_));
            }
        } else {
            claimable_ = 1;
        }
    }
    refreshView();
}

void DailyRewards::Claim() {
    if (claimable_ <= 0) return;
    int day = claimable_;
    int64_t stamp = now() - kStoreEpoch;
    auto& store = SettingsStore::current();
    // The claim and its grant are saved together: a kill between them must neither lose the prize
    // nor leave the day claimable again.
    StoreTransaction claim(store);
    // Stored before the grant runs, so a grant that fails cannot be claimed twice.
    store.setInt(kLastDayKey, day);
    store.setInt(kLastClaimKey, static_cast<int>(std::clamp<int64_t>(stamp, INT32_MIN, INT32_MAX)));
    claimable_ = 0;
    waiting_ = true;
    refreshView();
    invokeBindings(onClaim, Value(day));
}

int64_t DailyRewards::secondsUntilNext() const {
    if (claimable_ > 0) return 0;
    int64_t last = 0;
    if (!lastClaimTime(last)) return 0;
    int64_t left = last + kDay - now();
    return left > 0 ? left : 0;
}

void DailyRewards::onEnable() { CheckRewards(); }

void DailyRewards::update() {
    if (waiting_ && secondsUntilNext() == 0) CheckRewards();
    if (claimable_ == 0 && statusText) refreshView();
}

void DailyRewards::refreshView() {
    if (GameObject* b = claimButton.get()) b->setActive(claimable_ > 0);
    // Marks show the days claimed in the running cycle; a restart clears them.
    int shownUpTo = claimable_ == 1 ? 0 : lastClaimedDay();
    // With day 3 claimed, entries 0 to 2 are shown. When day 1 is claimable the count is 0, so a
    // finished or broken cycle shows no marks.
    for (size_t i = 0; i < claimedMarks.size(); ++i)
        if (GameObject* m = claimedMarks[i].get()) m->setActive(static_cast<int>(i) < shownUpTo);
    if (Text* t = statusText.get()) {
        if (claimable_ > 0) {
            t->text = "Day " + std::to_string(claimable_);
        } else {
            int64_t s = secondsUntilNext();
            char buf[32];
            // Hours are not wrapped into days: 90061 seconds reads 25:01:01, possible when the
            // clock was put back.
            std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                          static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
            t->text = buf;
        }
    }
}

}  // namespace ms
