/*
 * Hands each distinct tag text a process-wide bit, numbered by first use under a lock.
 */
#include "engine/physics/TriggerTags.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace ms {

uint64_t TagSet::bitOf(std::string_view tag) {
    static std::mutex lock;
    static std::unordered_map<std::string, int> ids;
    std::lock_guard<std::mutex> hold(lock);
    auto it = ids.find(std::string(tag));
    if (it == ids.end()) it = ids.emplace(std::string(tag), static_cast<int>(ids.size())).first;
    // Capped because shifting a 64-bit value by 64 or more is undefined.
    return uint64_t{1} << (it->second < 63 ? it->second : 63);
}

}  // namespace ms
