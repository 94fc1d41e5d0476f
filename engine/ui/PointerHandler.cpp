/*
 * Registers the pointer handler base for reflection, without fields.
 */
#include "engine/ui/PointerHandler.h"

#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(PointerHandler, Behaviour) {}

}  // namespace ms
