#pragma once
// Memory for engine objects. Objects of one size share slabs, handed out in order, so that the
// behaviours of a scene, made one after another, lie next to each other: the frame's walk over
// them streams through memory instead of jumping across the heap. Freed cells are reused, newest
// first; slabs are kept for the next scene. Objects are made and removed on the engine's thread.
#include <cstddef>

namespace ms {

struct ObjectHeap {
    static void* allocate(size_t bytes);
    static void release(void* p, size_t bytes);
};

}  // namespace ms
