#pragma once
// Who hears a trigger contact, by tag. Trigger pairs only send callbacks, so the physics world
// leaves out, before their narrow phase, every trigger pair that no behaviour of either side
// would react to:
//   - a behaviour of a registered type that overrides no trigger callback hears none;
//   - a behaviour that implements TriggerTags hears the contacts whose other collider's object
//     has one of the tags it names (its callbacks must ignore every other contact);
//   - any other behaviour hears every trigger contact.
// A side hears a pair when a behaviour of the collider's object, or of its body's object, does.
// What a behaviour hears is read when its colliders join the world and again whenever the
// components of its object change, or after PhysicsWorld::triggerTagsChanged(). A pair it starts
// to hear then is taken at the next step as a new one: overlapping already, it begins with an
// enter, as it does for a behaviour just added.
#include <cstdint>
#include <string_view>

namespace ms {

// A set of tags, as the physics world tells them apart (one bit each; past the 63rd, tags share
// the last bit, so that a set may hear more than it names, never less).
class TagSet {
public:
    void add(std::string_view tag) { bits_ |= bitOf(tag); }
    void addEvery() { bits_ = ~uint64_t{0}; }
    uint64_t bits() const { return bits_; }
    static uint64_t bitOf(std::string_view tag);

private:
    uint64_t bits_ = 0;
};

class TriggerTags {
public:
    virtual ~TriggerTags() = default;
    // Adds the tags this behaviour's trigger callbacks react to (of `other->gameObject()`).
    virtual void triggerTags(TagSet& tags) const = 0;
};

}  // namespace ms
