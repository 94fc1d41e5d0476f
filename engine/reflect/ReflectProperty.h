#pragma once
// Registers a field that goes through a getter and a setter, for values that must stay in range
// however they are set (scene files, scripts, code).
#include "engine/reflect/Reflect.h"

namespace ms {

template <class T, class V>
void reflectProperty(const char* typeName, const std::string& name, V (T::*get)() const, void (T::*set)(V)) {
    TypeInfo& ti = Registry::get().add(typeName, typeid(T));
    using C = FieldCodec<std::decay_t<V>>;
    ti.fields.push_back({name, C::type(), [get](const void* o) { return C::get((static_cast<const T*>(o)->*get)()); },
                         [get, set](void* o, const Value& v) {
                             T* self = static_cast<T*>(o);
                             std::decay_t<V> cur = (self->*get)();
                             C::set(cur, v);
                             (self->*set)(cur);
                         }});
}

}  // namespace ms
