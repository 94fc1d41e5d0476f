#include "engine/core/ObjectHeap.h"

#include <cstdint>
#include <new>
#include <vector>

namespace ms {
namespace {

constexpr size_t kGrain = 16;     // size classes step by this much
constexpr size_t kLargest = 512;  // bigger objects come from the general heap
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kSlabBytes = 64 * 1024;
constexpr std::align_val_t kSlabAlign{64};  // a cache line: 64-byte objects start on one

struct FreeCell {
    FreeCell* next;
};

struct SizeClass {
    FreeCell* free = nullptr;
    char* bump = nullptr;  // the unused rest of the newest slab
    char* end = nullptr;
};

struct Heap {
    SizeClass classes[kClasses];
    std::vector<void*> slabs;
};

// Never destroyed: objects held by statics (cached templates) may be released at exit after it.
Heap& heap() {
    static Heap* h = new Heap;
    return *h;
}

size_t classOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

// Under the address sanitizer every object has its own allocation, so that a use after removal
// is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

}  // namespace

void* ObjectHeap::allocate(size_t bytes) {
    if (!kPooled || bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    Heap& h = heap();
    SizeClass& c = h.classes[classOf(bytes)];
    if (FreeCell* cell = c.free) {
        c.free = cell->next;
        return cell;
    }
    const size_t size = (classOf(bytes) + 1) * kGrain;
    if (static_cast<size_t>(c.end - c.bump) < size) {
        void* slab = ::operator new(kSlabBytes, kSlabAlign);
        h.slabs.push_back(slab);
        c.bump = static_cast<char*>(slab);
        c.end = c.bump + kSlabBytes;
    }
    void* p = c.bump;
    c.bump += size;
    return p;
}

void ObjectHeap::release(void* p, size_t bytes) {
    if (!p) return;
    if (!kPooled || bytes == 0 || bytes > kLargest) {
        ::operator delete(p);
        return;
    }
    SizeClass& c = heap().classes[classOf(bytes)];
    auto* cell = static_cast<FreeCell*>(p);
    cell->next = c.free;
    c.free = cell;
}

}  // namespace ms
