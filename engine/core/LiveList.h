#pragma once
// The enabled components of one type (cameras, lights, canvases ...), in the order they were
// enabled. Each engine owns one list per type (Engine::live<T>()), so two engines never see each
// other's components.
//
// A listed type derives from LiveListed (beside Behaviour), which holds its place in the list,
// calls listLive(this) / unlistLive(this) from onEnable / onDisable, and reads its list with
// liveObjects<T>() (Engine.h). Removing leaves a hole, closed the next time the list is read, so that switching off a whole
// scene stays linear and the order is kept. A walk that may switch items off should walk a copy.
// version() changes whenever an item joins or leaves, so that others may cache what they learn
// from the list.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ms {

inline constexpr size_t kNotListed = static_cast<size_t>(-1);

class LiveListBase {
public:
    virtual ~LiveListBase() = default;
};

// The place of a listed component in its engine's list.
class LiveListed {
    template <class> friend class LiveList;
    size_t liveIndex_ = kNotListed;
};

template <class T> class LiveList final : public LiveListBase {
public:
    void add(T* item) {
        if (listed(item)) return;
        item->liveIndex_ = items_.size();
        items_.push_back(item);
        ++version_;
    }
    void remove(T* item) {
        if (!listed(item)) return;
        items_[item->liveIndex_] = nullptr;
        item->liveIndex_ = kNotListed;
        ++holes_;
        ++version_;
    }
    const std::vector<T*>& items() {
        if (holes_) compact();
        return items_;
    }
    size_t size() const { return items_.size() - holes_; }
    uint64_t version() const { return version_; }

private:
    bool listed(const T* item) const { return item->liveIndex_ < items_.size() && items_[item->liveIndex_] == item; }
    void compact() {
        size_t n = 0;
        for (T* item : items_)
            if (item) {
                item->liveIndex_ = n;
                items_[n++] = item;
            }
        items_.resize(n);
        holes_ = 0;
    }

    std::vector<T*> items_;
    size_t holes_ = 0;
    uint64_t version_ = 0;
};

// Numbers the listed types in the order they are first used; an engine keeps its lists by number.
inline size_t nextLiveListKey() {
    static size_t next = 0;
    return next++;
}
template <class T> size_t liveListKey() {
    static const size_t key = nextLiveListKey();
    return key;
}

}  // namespace ms
