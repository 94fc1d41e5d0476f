#pragma once
// A settings field whose writes are counted. A system that mirrors such fields elsewhere (the
// physics world keeps a body's mass, a collider's size or trigger flag in Bullet) compares them
// only on the steps after something was written, instead of every field of every object every
// step. The count is a hint shared by every field: it says "something may have changed", and the
// mirror still compares to find what.
#include <cstdint>
#include <type_traits>
#include <utility>

namespace ms {

class WatchedWrites {
public:
    static uint64_t count() { return count_; }
    static void note() { ++count_; }

private:
    static inline uint64_t count_ = 0;
};

template <class T> class Watched {
public:
    using value_type = T;
    Watched() = default;
    Watched(T v) : v_(std::move(v)) {}  // NOLINT: reads and writes like the plain field it stands for
    Watched(const Watched& o) : v_(o.v_) { WatchedWrites::note(); }
    Watched& operator=(const Watched& o) { return *this = o.v_; }
    // Writing the value it already holds is no change.
    Watched& operator=(T v) {
        if (v_ == v) return *this;
        v_ = std::move(v);
        WatchedWrites::note();
        return *this;
    }
    template <class U> Watched& operator+=(const U& d) { return *this = v_ + d; }
    template <class U> Watched& operator-=(const U& d) { return *this = v_ - d; }
    template <class U> Watched& operator*=(const U& d) { return *this = v_ * d; }
    template <class U> Watched& operator|=(const U& d) { return *this = v_ | d; }
    template <class U> Watched& operator&=(const U& d) { return *this = v_ & d; }

    operator const T&() const { return v_; }  // NOLINT
    const T& get() const { return v_; }
    // Member access for record types (a Vec3's .x): reads only.
    const T* operator->() const { return &v_; }
    friend bool operator==(const Watched& a, const T& b) { return a.v_ == b; }
    friend bool operator==(const Watched& a, const Watched& b) { return a.v_ == b.v_; }

private:
    T v_{};
};

template <class T> struct IsWatched : std::false_type {};
template <class T> struct IsWatched<Watched<T>> : std::true_type {};

}  // namespace ms
