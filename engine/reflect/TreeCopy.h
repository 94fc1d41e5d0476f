#pragma once
// Copies of object trees: every component is made anew from its type and its reflected fields
// are copied. Used for template instances (into a scene being built, or into another dormant
// tree) and for Engine::instantiate (through the type directory, engine/core/TypeId.h). References between the copied objects point at the copies;
// references to anything else are kept.
#include <string>
#include <vector>

#include "engine/core/TypeId.h"

namespace ms {

// Copies `src`'s flags, transform, components (with their fields) and children into `dst`,
// which the caller has made. `dst` keeps its name.
void copyInto(const GameObject& src, GameObject& dst, const MakeObject& make);
// Copies only `src`'s components and children into `dst`, which keeps its own flags and transform.
void copyContents(const GameObject& src, GameObject& dst, const MakeObject& make);
// Copies several trees as roots (parent null), with references across them kept inside the copy.
std::vector<GameObject*> copyTrees(const std::vector<GameObject*>& roots, const MakeObject& make);

}  // namespace ms
