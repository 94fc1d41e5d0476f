#pragma once
// A service event with any number of subscribers. Subscribing returns a token; removing that
// token removes exactly that subscription, so a caller that subscribed the same handler several
// times can take back one of them. A subscription may name an owner object: once the owner has
// been removed the handler is dropped instead of being called on a dead behaviour.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace ms {

using SignalToken = uint64_t;

template <class... Args> class Signal {
public:
    using Handler = std::function<void(Args...)>;

    SignalToken subscribe(Handler fn) { return add(ObjectId{}, std::move(fn)); }
    // The handler is dropped once `owner` is gone.
    SignalToken subscribe(const Object* owner, Handler fn) {
        return add(owner ? owner->id() : ObjectId{}, std::move(fn));
    }
    // False when the token is not (or no longer) subscribed.
    bool unsubscribe(SignalToken token) {
        auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.token == token; });
        if (it == slots_.end()) return false;
        slots_.erase(it);
        return true;
    }
    bool subscribed(SignalToken token) const {
        return std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.token == token; });
    }
    // Live subscriptions (those whose owner is gone are not counted).
    int count() const {
        return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return alive(s); }));
    }
    void clear() { slots_.clear(); }

    // Calls every subscriber in subscription order. Handlers may subscribe or unsubscribe while
    // this runs: the ones added are not called this time, the ones removed are not called any more.
    void emit(Args... args) {
        std::vector<SignalToken> order;
        order.reserve(slots_.size());
        for (auto& s : slots_) order.push_back(s.token);
        for (SignalToken t : order) {
            auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.token == t; });
            if (it == slots_.end()) continue;
            if (!alive(*it)) {
                slots_.erase(it);
                continue;
            }
            Handler fn = it->fn;  // the handler may remove itself while it runs
            fn(args...);
        }
    }

private:
    struct Slot {
        SignalToken token;
        ObjectId owner;
        Handler fn;
    };
    static bool alive(const Slot& s) { return !s.owner || Object::resolve(s.owner) != nullptr; }
    SignalToken add(ObjectId owner, Handler fn) {
        slots_.push_back({next_, owner, std::move(fn)});
        return next_++;
    }
    std::vector<Slot> slots_;
    SignalToken next_ = 1;
};

}  // namespace ms
