#pragma once
// How each C++ field type maps to a reflected Value. Included by Reflect.h.
#include <type_traits>

#include "engine/core/Watched.h"
#include "engine/reflect/Curve.h"

namespace ms {

// Declared but not defined, so a field whose type matches no specialisation fails to compile. The
// second parameter is the place for the enable_if conditions.
template <class T, class = void> struct FieldCodec;

// These traits keep the record codec at the end away from Ref, vector and shared_ptr. Without them
// both partial specialisations would match such a type and the choice would be ambiguous. Full
// specialisations such as std::string or Curve win anyway and need no trait.
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type { using Element = T; };

// Convert is a statement that sees out and v. Passing out as the fallback is what keeps the old
// value: an int field holding 5 that is given a string stays 5.
#define MS_SIMPLE_CODEC(CppType, Kind, Convert)                    \
    template <> struct FieldCodec<CppType> {                       \
        static FieldType type() { return {FieldKind::Kind}; }      \
        static Value get(const CppType& v) { return Value(v); }    \
        static void set(CppType& out, const Value& v) { Convert; } \
    };
// Numbers convert among themselves, so 2.9 written to an int field stores 2. A Vec3 field also
// takes a Vec2 and sets z to 0, but a Vec2 field does not take a Vec3.
MS_SIMPLE_CODEC(bool, Bool, out = v.toBool(out))
MS_SIMPLE_CODEC(int, Int, out = v.toInt(out))
MS_SIMPLE_CODEC(float, Float, out = v.toFloat(out))
MS_SIMPLE_CODEC(std::string, String, if (auto* s = v.as<std::string>()) out = *s)
MS_SIMPLE_CODEC(Vec2, Vec2, if (auto* p = v.as<Vec2>()) out = *p)
MS_SIMPLE_CODEC(Vec3, Vec3, if (auto* p = v.as<Vec3>()) out = *p; else if (auto* q = v.as<Vec2>()) out = Vec3(*q, 0))
MS_SIMPLE_CODEC(Vec4, Vec4, if (auto* p = v.as<Vec4>()) out = *p)
MS_SIMPLE_CODEC(Color, Color, if (auto* p = v.as<Color>()) out = *p)
#undef MS_SIMPLE_CODEC

template <> struct FieldCodec<Curve> {
    static FieldType type() { return {FieldKind::Curve}; }
    static Value get(const Curve& c) {
        ValueList l;
        for (auto& k : c.keys) l.emplace_back(k);
        return Value(std::move(l));
    }
    static void set(Curve& out, const Value& v) {
        if (auto* l = v.as<ValueList>()) {
            // Keys are replaced as a whole. Items that are not a Vec2 are left out, and the order
            // is kept as given, though Curve::evaluate needs times that ascend.
            out.keys.clear();
            for (auto& k : *l)
                if (auto* p = k.as<Vec2>()) out.keys.push_back(*p);
        }
    }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static FieldType type() {
        FieldType t{FieldKind::Enum};
        // Only the type index is stored and the names are looked up when needed, so an enum may be
        // registered after the types that use it.
        t.ref = std::type_index(typeid(T));
        return t;
    }
    static Value get(const T& v) { return Value(static_cast<int>(v)); }
    static void set(T& out, const Value& v) {
        // A number is cast without a check against the registered values. A string has to match a
        // registered name exactly, else the field keeps its value.
        if (v.isNumber()) out = static_cast<T>(v.toInt());
        else if (auto* s = v.as<std::string>()) {
            if (auto* e = Registry::get().findEnum(typeid(T)))
                if (auto n = e->valueOf(*s)) out = static_cast<T>(*n);
        }
    }
};

// Resolves an id to T: a component on a referenced object, or the object of a component.
template <class T> T* refTarget(ObjectId id) {
    Object* o = Object::resolve(id);
    if (!o) return nullptr;
    // The object itself is tried first, then its neighbours: a Ref<RigidBody> given the id of a
    // Transform finds the RigidBody on the same game object. The result is null if that object has
    // none.
    if (auto* t = dynamic_cast<T*>(o)) return t;
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* g = dynamic_cast<GameObject*>(o)) return g->getComponent<T>();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject()->getComponent<T>();
    } else if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    }
    return nullptr;
}

template <class T> struct FieldCodec<Ref<T>> {
    static FieldType type() {
        FieldType t{FieldKind::Object};
        t.ref = std::type_index(typeid(T));
        return t;
    }
    // References travel as ids, so a stored Value does not keep a pointer to an object that may be
    // destroyed.
    static Value get(const Ref<T>& r) { return r ? Value(r->id()) : Value(); }
    static void set(Ref<T>& out, const Value& v) {
        // An id that resolves to nothing suitable clears the reference, while a Value that is
        // neither an id nor null leaves it alone.
        if (auto* id = v.as<ObjectId>()) out = Ref<T>(refTarget<T>(*id));
        else if (v.isNull()) out = nullptr;
    }
};

template <class A> struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static FieldType type() {
        FieldType t{FieldKind::Asset};
        t.assetKind = A::kKind;
        return t;
    }
    // The pointer is stored as the base Asset, because set() and valueFitsKind look for exactly
    // that type in the Value.
    static Value get(const std::shared_ptr<A>& a) { return a ? Value(std::static_pointer_cast<Asset>(a)) : Value(); }
    static void set(std::shared_ptr<A>& out, const Value& v) {
        // An asset of another class makes the cast null, so the field is cleared rather than kept.
        if (auto* a = v.as<std::shared_ptr<Asset>>()) out = std::dynamic_pointer_cast<A>(*a);
        else if (v.isNull()) out = nullptr;
    }
};

template <class E> struct FieldCodec<std::vector<E>> {
    static FieldType type() {
        FieldType t{FieldKind::List};
        // The element type describes itself in turn, so a vector of vectors of int reads as "list
        // of list of int".
        t.element = std::make_shared<FieldType>(FieldCodec<E>::type());
        return t;
    }
    static Value get(const std::vector<E>& v) {
        ValueList l;
        l.reserve(v.size());
        for (const auto& e : v) l.push_back(FieldCodec<E>::get(e));
        return Value(std::move(l));
    }
    static void set(std::vector<E>& out, const Value& v) {
        auto* l = v.as<ValueList>();
        if (!l) return;
        out.clear();
        out.resize(l->size());
        for (size_t i = 0; i < l->size(); ++i) {
            // Each element starts from its default, not from the old list: [1, "x", 3] read into
            // ints gives 1, 0, 3. The local is also needed for vector<bool>, whose elements cannot
            // bind to a bool reference.
            E e{};
            FieldCodec<E>::set(e, (*l)[i]);
            out[i] = std::move(e);
        }
    }
};

// A watched field reads and writes as the value it holds; a write goes through its assignment.
template <class T> struct FieldCodec<Watched<T>> {
    static FieldType type() { return FieldCodec<T>::type(); }
    static Value get(const Watched<T>& w) { return FieldCodec<T>::get(w.get()); }
    static void set(Watched<T>& out, const Value& v) {
        // The codec works on a copy because a Watched must be written through its assignment. It
        // starts from the current value, so a Value that does not fit assigns the old value again.
        T value = out.get();
        FieldCodec<T>::set(value, v);
        out = value;
    }
};

// Records: plain structs registered with MS_RECORD.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && !IsRef<T>::value && !IsVector<T>::value &&
                                      !IsShared<T>::value && !IsWatched<T>::value>> {
    static FieldType type() {
        FieldType t{FieldKind::Record};
        t.ref = std::type_index(typeid(T));
        return t;
    }
    // Fields of registered bases come first, as allFields() orders them. A struct that was not
    // registered gives an empty record.
    static Value get(const T& v) {
        Record r;
        if (auto* ti = Registry::get().find(typeid(T)))
            for (auto* f : ti->allFields()) r.emplace_back(f->name, f->get(&v));
        return Value(std::move(r));
    }
    static void set(T& out, const Value& v) {
        auto* r = v.as<Record>();
        auto* ti = Registry::get().find(typeid(T));
        if (!r || !ti) return;
        // Only the fields named in the record are written and the others keep their values, so a
        // partial record works as a patch. Names the type does not have are skipped.
        for (auto& [name, val] : *r)
            if (auto* f = ti->findField(name)) f->set(&out, val);
    }
};

// Field types whose reading and writing through a Value gives back what was read, and that hold
// no reference to an object: a copy of one instance's field into another's is a plain assignment.
template <class T, class = void> struct PlainCopy : std::false_type {};
template <class T>
struct PlainCopy<T, std::enable_if_t<std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                                     std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
                                     std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Color> ||
                                     std::is_same_v<T, Curve> || std::is_enum_v<T>>> : std::true_type {};
template <class A> struct PlainCopy<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>>
    : std::true_type {};
template <class E, class Al> struct PlainCopy<std::vector<E, Al>> : PlainCopy<E> {};

template <class T> class TypeBuilder {
public:
    // The builder only borrows the TypeInfo. The Registry holds each one through a unique_ptr, so
    // the address does not move when more types are added.
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M> TypeBuilder& field(const std::string& name, M T::*member) {
        using C = FieldCodec<M>;
        FieldInfo f{name, C::type(), [member](const void* o) { return C::get(static_cast<const T*>(o)->*member); },
                    [member](void* o, const Value& v) { C::set(static_cast<T*>(o)->*member, v); }};
        if constexpr (PlainCopy<M>::value)
            f.copy = [member](const void* from, void* to) {
                static_cast<T*>(to)->*member = static_cast<const T*>(from)->*member;
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Arguments arrive as lvalues of the decayed type, so a const Vec3& parameter binds to a local
    // Vec3. Anything the method writes to a reference parameter is lost after the call. The same
    // name may be given several times to register overloads.
    template <class R, class... A> TypeBuilder& op(const std::string& name, R (T::*fn)(A...)) {
        addOp<R, A...>(name, [fn](T* self, std::decay_t<A>&... a) -> R { return (self->*fn)(a...); });
        return *this;
    }
    template <class R, class... A> TypeBuilder& op(const std::string& name, R (T::*fn)(A...) const) {
        addOp<R, A...>(name, [fn](T* self, std::decay_t<A>&... a) -> R { return (self->*fn)(a...); });
        return *this;
    }

private:
    template <class R, class... A, class F> void addOp(const std::string& name, F f) {
        OpInfo op;
        op.name = name;
        (op.args.push_back(FieldCodec<std::decay_t<A>>::type()), ...);
        // The index sequence pairs each parameter with its position in args; the expansion happens
        // in invokeWith.
        op.call = [f](void* self, const std::vector<Value>& args) -> Value {
            return invokeWith<R, A...>(f, static_cast<T*>(self), args, std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(op));
    }
    template <class R, class... A, class F, size_t... I>
    static Value invokeWith(F& f, T* self, const std::vector<Value>& args, std::index_sequence<I...>) {
        // Value-initialised, so parameters without an argument get zero or their default: a method
        // taking (int, float) called with [7] receives 7 and 0. Extra arguments are ignored.
        std::tuple<std::decay_t<A>...> vals{};
        ((I < args.size() ? FieldCodec<std::decay_t<A>>::set(std::get<I>(vals), args[I]) : void()), ...);
        if constexpr (std::is_void_v<R>) {
            f(self, std::get<I>(vals)...);
            // A void method answers with a null Value, so callers can treat all operations alike.
            return Value();
        } else {
            return FieldCodec<std::decay_t<R>>::get(f(self, std::get<I>(vals)...));
        }
    }
    TypeInfo& info_;
};

// A behaviour type that keeps Behaviour's own trigger callbacks, all three: it hears no trigger
// contact. An override that is not public counts as an override.
template <class T>
concept KeepsTriggerDefaults = requires {
    requires std::is_same_v<decltype(&T::onTriggerEnter), void (Behaviour::*)(Collider*)>;
    requires std::is_same_v<decltype(&T::onTriggerStay), void (Behaviour::*)(Collider*)>;
    requires std::is_same_v<decltype(&T::onTriggerExit), void (Behaviour::*)(Collider*)>;
};

// Registering a type twice changes nothing, so that every program and test may call the
// registration lists without keeping track. A base must be registered before the types that
// derive from it: a list in the wrong order fails here, not later as a missing field.
template <class T, class Base> void registerType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    if (Registry::get().find(typeid(T))) return;
    if constexpr (!std::is_void_v<Base>)
        if (!Registry::get().find(typeid(Base)))
            throw ReflectError(std::string("type ") + name + " is registered before its base");
    if constexpr (!std::is_void_v<Base>)
        static_assert(std::is_base_of_v<Base, T>, "the base named in MS_REFLECT is not a base of the type");
    TypeInfo& ti = Registry::get().add(name, typeid(T));
    if constexpr (!std::is_void_v<Base>) ti.baseType = std::type_index(typeid(Base));
    if constexpr (std::is_base_of_v<Component, T>) {
        typeKeyOf<T> =
            Registry::get().assignKey(ti, [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; });
        ti.isComponent = true;
        if constexpr (std::is_base_of_v<Behaviour, T>) ti.triggerCallbacks = !KeepsTriggerDefaults<T>;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            ti.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    TypeBuilder<T> b(ti);
    describe(b);
}

template <class T> void registerRecord(const char* name, void (*describe)(TypeBuilder<T>&)) {
    if (Registry::get().find(typeid(T))) return;
    TypeInfo& ti = Registry::get().add(name, typeid(T));
    ti.isRecord = true;
    // The caller owns the returned struct and must give it back to destroyRecord of the same
    // TypeInfo, since a void pointer cannot be deleted without its type.
    ti.createRecord = [] { return static_cast<void*>(new T()); };
    ti.destroyRecord = [](void* p) { delete static_cast<T*>(p); };
    TypeBuilder<T> b(ti);
    describe(b);
}

// There is no early return here: a second call stores a fresh table in place of the first. Values
// are narrowed to int, the form in which the enum codec passes them.
template <class E> void registerEnum(const char* name, std::vector<std::pair<std::string, E>> values) {
    EnumInfo info;
    info.name = name;
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<int>(v));
    Registry::get().addEnum(typeid(E), std::move(info));
}

}  // namespace ms

// MS_REFLECT, MS_RECORD and MS_ENUM go beside their type, in its source file, at the namespace
// of the type. Each defines msRegister_<Type>(), which does the registering when a registration
// list calls it through MS_REGISTER(Type) (from a function in that same namespace). Nothing
// registers by itself: a type left off every list is unknown to scene files, which say so.
#define MS_REFLECT(Type, Base)                                                             \
    static void msReflect_##Type(::ms::TypeBuilder<Type>& t);                              \
    void msRegister_##Type() { ::ms::registerType<Type, Base>(#Type, &msReflect_##Type); } \
    static void msReflect_##Type([[maybe_unused]] ::ms::TypeBuilder<Type>& t)

// The braces written after the macro become the body of msReflect_, which is declared first
// because msRegister_ takes its address. Records have no base parameter, so inherited members are
// not found through one.
#define MS_RECORD(Type)                                                                \
    static void msReflect_##Type(::ms::TypeBuilder<Type>& t);                          \
    void msRegister_##Type() { ::ms::registerRecord<Type>(#Type, &msReflect_##Type); } \
    static void msReflect_##Type([[maybe_unused]] ::ms::TypeBuilder<Type>& t)

// Variadic because the commas inside the {name, value} pairs would otherwise split them into
// separate macro arguments.
#define MS_ENUM(Type, ...) \
    void msRegister_##Type() { ::ms::registerEnum<Type>(#Type, {__VA_ARGS__}); }

// Registers a type described by MS_REFLECT, MS_RECORD or MS_ENUM elsewhere.
#define MS_REGISTER(Type)         \
    do {                          \
        void msRegister_##Type(); \
        msRegister_##Type();      \
    } while (0)

// Registers a type described earlier in this same source file (a test's or a benchmark's own
// types, which may sit in an unnamed namespace).
#define MS_REGISTER_HERE(Type) msRegister_##Type()
