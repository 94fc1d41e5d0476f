#pragma once
// The type registry: every component and record type registers its exact field and operation
// names, so that scene files, scripts, buttons, animation events and messages reach them by name.
//
//   MS_REFLECT(GameManager, ms::Behaviour) {           // in GameManager.cpp
//       t.field("playerHealth", &GameManager::playerHealth);
//       t.op("ReducePlayerHealth", &GameManager::ReducePlayerHealth);
//   }
//
//   MS_REGISTER(GameManager);                          // in game/level/RegisterLevel.cpp
//
// Nothing registers by itself: start-up calls registerEngineTypes() and registerGameTypes().
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Value.h"

namespace ms {

class TypeInfo;

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Color, Enum, Object, Asset, Record, List, Curve };

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* nameOf(int v) const;
    std::optional<int> valueOf(const std::string& n) const;
};

struct FieldType {
    FieldKind kind = FieldKind::Int;
    // Object: the referenced type (GameObject, Transform or a component); Record: the record
    // type; Enum: the enum type.
    std::optional<std::type_index> ref;
    std::string assetKind;               // Asset: "template", "material", "sprite", "sound", "animator"
    std::shared_ptr<FieldType> element;  // List
    const TypeInfo* refInfo() const;
    const EnumInfo* enumInfo() const;
    std::string describe() const;  // for error messages: "int", "list of float", "Transform" ...
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<Value(const void*)> get;
    std::function<void(void*, const Value&)> set;
    // For fields of plain values (no references, no watched values): copies the field from one
    // instance to another, as set(to, get(from)) would, without going through a Value. Empty
    // for every other field.
    std::function<void(const void* from, void* to)> copy;
};

struct OpInfo {
    std::string name;
    std::vector<FieldType> args;
    std::function<Value(void*, const std::vector<Value>&)> call;
};

class ReflectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::optional<std::type_index> baseType;
    bool isComponent = false;
    bool isRecord = false;
    std::function<std::unique_ptr<Component>()> create;  // components
    std::function<void*()> createRecord;                 // records (freed with destroyRecord)
    std::function<void(void*)> destroyRecord;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Behaviours: the type overrides a trigger callback (or may: true unless known otherwise).
    bool triggerCallbacks = true;
    // Components: the id and is-a set that component lookups test (engine/core/TypeId.h); the
    // set is made when the first component of the type is attached.
    TypeKey key;
    mutable TypeChain chain;

    const TypeInfo* base() const;
    bool isA(const TypeInfo* other) const;
    // Searches this type and its bases.
    const FieldInfo* findField(const std::string& n) const;
    std::vector<const OpInfo*> findOps(const std::string& n) const;
    // Every field, bases first.
    const std::vector<const FieldInfo*>& allFields() const;

private:
    // allFields, made on first use and again when the type or a base has gained a field since.
    mutable std::vector<const FieldInfo*> allFields_;
    mutable size_t allFieldsFrom_ = static_cast<size_t>(-1);  // the field count it was made from
    mutable const TypeInfo* base_ = nullptr;
};

class Registry {
public:
    static Registry& get();
    TypeInfo& add(const std::string& name, std::type_index t);
    // Gives a component type its id; `holds` tells whether an object is of the type.
    TypeKey assignKey(TypeInfo& t, bool (*holds)(const Object&));
    // The is-a set of a component type, brought up to date with the types registered since it
    // was made; `instance` is an object of exactly that type.
    const TypeChain& updateChain(const TypeInfo& t, const Object& instance) const;
    void addEnum(std::type_index t, EnumInfo e);
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index t) const;
    const EnumInfo* findEnum(std::type_index t) const;
    const TypeInfo* typeOf(const Object& o) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
    uint32_t lastId_ = 0;
    std::vector<const TypeInfo*> components_;  // by id - 1
};

// ---- reading and writing fields and calling operations by name on a live object

// Throws ReflectError naming the type and the name when either is unknown.
Value getField(const Object& o, const std::string& field);
void setField(Object& o, const std::string& field, const Value& v);
Value callOp(Object& o, const std::string& op, const std::vector<Value>& args = {});
bool hasOp(const Object& o, const std::string& op);
// Calls `op` on every behaviour of an active object that has an operation of that name (with
// the argument, or without when the operation takes none); returns how many were called.
int sendMessage(GameObject& target, const std::string& op, const Value& arg = {});
// Reads a field of any registered value reached by a dotted path ("LevelMg.NumberOfEnemies").
Value getPath(const Object& o, const std::string& path);

}  // namespace ms

#include "engine/reflect/Codec.h"
