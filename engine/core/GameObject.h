#pragma once
// Game objects, their components and transforms. Objects are owned by their scene (or by a
// template, when dormant); code holds them through Ref<T>.
#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeId.h"
#include "engine/core/Watched.h"

namespace ms {

class GameObject;
class Transform;
class Scene;
class Engine;
struct RoutineState;

enum class Space { Self, World };

// What an object will hold once it is first active: the contents of a large template instance
// (a story level) that most runs never switch on. The engine builds them in place just before
// the object becomes active in the hierarchy, so they wake in the same order as if they had
// been there from the start.
class DeferredContents {
public:
    virtual ~DeferredContents() = default;
    // The template the contents come from (what a saved scene names).
    virtual const std::string& templateName() const = 0;
    // Adds the components and children to `into`, which keeps its own name, flags and transform.
    virtual void build(GameObject& into) const = 0;
};

class Component : public Object {
protected:
    Component() = default;

public:
    ~Component() override;
    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInParent() const;
    template <class T> T* getComponentInChildren() const;
    const TypeInfo* typeInfo() const override { return chain_ ? chain_->info : Object::typeInfo(); }
    const TypeChain* typeChain() const override { return chain_; }
    // Its removal has run (it is left out of the object's component lookups).
    bool isDestroyed() const { return destroyed_; }

    // This component as a T, or null: by the registered type ids when both types are
    // registered, else by dynamic_cast.
    template <class T> T* as() {
        if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>) {
            const TypeKey key = typeKeyOf<std::remove_cv_t<T>>;
            if (key.id && chain_ && chain_->answers(key)) {
                T* fast = chain_->is(key) ? static_cast<T*>(this) : nullptr;
                assert(fast == dynamic_cast<T*>(this) && "a registered base does not match the C++ base");
                return fast;
            }
        }
        return dynamic_cast<T*>(this);
    }

protected:
    // Called once, when the object is first active in the hierarchy (objects made inactive wait
    // for their first activation).
    virtual void awake() {}
    // Called when the component or its object is removed, after any onDisable.
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    const TypeChain* chain_ = nullptr;  // null until attached, or when the type is not registered
    bool attached_ = false;
    bool awakened_ = false;
    bool destroyed_ = false;  // removal has run its callbacks
};

// The components of an object. The first few are held in the object itself, so that going over
// an object's components (every lookup, and each pass of its removal) reads no memory of their
// own; an object with more keeps them all in one block on the heap. It behaves as the vector it
// replaces: removal and clearing destroy the same components in the same order.
class ComponentList {
public:
    using value_type = std::unique_ptr<Component>;

    ComponentList() {}
    ~ComponentList() {
        clear();
        if (data_ != inline_) ::operator delete(data_);
    }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    const value_type* begin() const { return data_; }
    const value_type* end() const { return data_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const value_type& operator[](size_t i) const { return data_[i]; }
    const value_type& front() const { return data_[0]; }
    const value_type& back() const { return data_[size_ - 1]; }

private:
    friend class GameObject;
    friend class Engine;
    static constexpr uint32_t kInline = 4;

    void push_back(value_type c) {
        if (size_ == capacity_) grow();
        new (data_ + size_) value_type(std::move(c));
        ++size_;
    }
    // Removes the component at `i` (which its slot's reassignment deletes) and closes the gap.
    void erase(size_t i) {
        for (size_t k = i; k + 1 < size_; ++k) data_[k] = std::move(data_[k + 1]);
        data_[size_ - 1].~value_type();
        --size_;
    }
    // Deletes the components front to back.
    void clear() {
        for (size_t k = 0; k < size_; ++k) data_[k].~value_type();
        size_ = 0;
    }
    void grow() {
        const uint32_t capacity = capacity_ * 2;
        auto* data = static_cast<value_type*>(::operator new(capacity * sizeof(value_type)));
        for (size_t k = 0; k < size_; ++k) {
            new (data + k) value_type(std::move(data_[k]));
            data_[k].~value_type();
        }
        if (data_ != inline_) ::operator delete(data_);
        data_ = data;
        capacity_ = capacity;
    }

    value_type* data_ = inline_;
    uint32_t size_ = 0;
    uint32_t capacity_ = kInline;
    union {
        value_type inline_[kInline];
    };
};

class Transform final : public Component {
public:
    Transform* parent() const { return parent_; }
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const;
    // Finds a descendant by name; "a/b" walks a path of names.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // With worldPositionStays the world pose is kept; otherwise the local values are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    void detachChildren();
    bool isChildOf(const Transform* other) const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        changed();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        changed();
    }
    void setLocalScale(const Vec3& s) {
        if (s == localScale_) return;
        localScale_ = s;
        changed();
        WatchedWrites::note();  // colliders' shapes follow the scale
    }
    void setLocalEulerAngles(const Vec3& e) {
        localRotation_ = quatFromEuler(e);
        changed();
    }

    // The world values are cached and rebuilt only after this transform, its parent or an
    // ancestor changed.
    Vec3 position() const { return pose().position; }
    Quat rotation() const { return pose().rotation; }
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    Vec3 lossyScale() const { return pose().scale; }
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q) {
        setPosition(p);
        setRotation(q);
    }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Mat4 localToWorld() const { return matrix(); }
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    void translate(const Vec3& delta, Space space = Space::Self);
    // Rotates by Euler angles, about own axes (Self) or world axes (World).
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
    void lookAt(const Transform& target, const Vec3& worldUp = kUp) { lookAt(target.position(), worldUp); }

    // Change tracking: a stamp that grows whenever the world pose may have changed (this
    // transform's local values, its parent, or any ancestor's), so that a system keeping a copy
    // of the pose asks "changed since the stamp I saw" instead of comparing poses. Stamps of
    // different transforms are comparable: they come from one clock.
    uint64_t changeStamp() const { return pose().stamp; }
    bool changedSince(uint64_t stamp) const { return changeStamp() > stamp; }
    // The stamp of the latest change to any transform: unchanged means nothing moved anywhere.
    static uint64_t latestStamp() { return changeClock_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Template;
    // Which cached world values are stale.
    enum : uint8_t { kPose = 1, kMatrix = 2, kInverse = 4, kAll = 7 };
    struct Pose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
        uint64_t stamp = 0;
    };
    // A local value or the parent changed: stamps the change and marks the subtree stale.
    void changed();
    void invalidate();
    const Pose& pose() const {
        if (stale_ & kPose) refreshPose();
        return world_;
    }
    const Mat4& matrix() const {
        if (stale_ & kMatrix) refreshMatrix();
        return matrix_;
    }
    const Mat4& inverseMatrix() const;
    void refreshPose() const;
    void refreshMatrix() const;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    uint64_t localStamp_ = ++changeClock_;  // a new transform counts as changed
    // Stale flags never sit clean under a fully stale ancestor: invalidate() stops at a subtree
    // that is already fully stale, and a refresh cleans the parent first.
    mutable uint8_t stale_ = kAll;
    mutable Pose world_;
    mutable Mat4 matrix_{1};
    mutable Mat4 inverse_{1};
    static inline uint64_t changeClock_ = 0;
};

class GameObject final : public Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) {
        if (l == layer_) return;
        layer_ = l;
        WatchedWrites::note();  // the physics world filters by layer
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const;
    // True for objects held by a template: they never run.
    bool dormant() const { return dormant_; }
    // The engine that made this object, and that runs its behaviours, their delayed calls and
    // routines (null for a template's objects). It stays the same while other engines come and go.
    Engine* engine() const { return engine_; }
    // Contents not built yet (null once built, or for an ordinary object). Given to an object
    // that is active, they are built at once.
    const std::shared_ptr<const DeferredContents>& deferredContents() const { return deferred_; }
    void setDeferredContents(std::shared_ptr<const DeferredContents> contents);
    // Builds the deferred contents now, if there are any left to build.
    void buildDeferredContents();

    template <class T, class... Args> T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    template <class T> T* getComponent() const {
        if constexpr (std::is_same_v<T, Transform>) return const_cast<Transform*>(&transform_);
        else {
            for (auto& c : components_)
                if (!c->destroyed_)
                    if (T* t = c->template as<T>()) return t;
            return nullptr;
        }
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (T* t = c->template as<T>()) out.push_back(t);
        return out;
    }
    // Searches this object, then its children depth first. Inactive objects are searched only
    // with includeInactive (this object itself always is).
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    const ComponentList& components() const { return components_; }
    // Changes whenever a component is added or removed, so that others may cache what they
    // learn from the list.
    uint32_t componentVersion() const { return componentVersion_; }
    // Changes whenever any object's component list changes.
    static uint64_t componentEpoch() { return componentEpoch_; }

    // For caches of "the objects that hold a T, in forEachObject's order": such a cache is stale
    // once one of these has changed since it was made. populationVersion<T>() changes when a
    // component that is a T is attached or deleted (anywhere, templates included);
    // orderVersion() when objects are re-parented, reordered or moved to another scene.
    template <class T> static uint64_t populationVersion() {
        const TypeKey key = typeKeyOf<std::remove_cv_t<T>>;
        if (!key.id) return everyPopulation_;
        return untypedPopulation_ + (key.id < populations_.size() ? populations_[key.id] : 0);
    }
    static uint64_t orderVersion() { return orderVersion_; }

    ~GameObject() override;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class Scene;
    friend class Template;
    GameObject();
    Component* attach(std::unique_ptr<Component> c);
    static void countPopulation(const Component& c);

    // Laid out for removal, which reads the first four cache lines of every object of a scene:
    // what it touches comes first, then the transform, whose own first fields it reads too; the
    // rest follows. The transform starts on a line of its own, as its 16-byte values (rotations,
    // matrix columns) must not straddle two lines, and a lookup's component list fills one line.
    std::string name_;
    std::string tag_ = "Untagged";
    ComponentList components_;  // [0] is never the transform
    std::shared_ptr<const DeferredContents> deferred_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dormant_ = false;
    bool destroyQueued_ = false;
    bool keptAlive_ = false;
    int layer_ = 0;
    uint32_t componentVersion_ = 0;
    Engine* engine_ = nullptr;  // set by Engine::createObject, the only maker of live objects
    std::vector<std::unique_ptr<GameObject>> ownedChildren_;
    Transform transform_;
    Scene* scene_ = nullptr;
    static inline uint64_t componentEpoch_ = 0;
    void componentsChanged() {
        ++componentVersion_;
        ++componentEpoch_;
    }

    static inline std::vector<uint64_t> populations_;  // by type id
    static inline uint64_t untypedPopulation_ = 0;     // components whose is-a set is unknown or out of date
    static inline uint64_t everyPopulation_ = 0;
    static inline uint64_t orderVersion_ = 0;
};

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (auto* c = getComponent<T>()) return c;
    for (Transform* ch : transform_.children_) {
        GameObject* go = ch->gameObject();
        if (!includeInactive && !go->activeInHierarchy_ && !go->dormant_) continue;
        if (auto* c = go->getComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out = getComponents<T>();
    for (Transform* ch : transform_.children_) {
        GameObject* go = ch->gameObject();
        if (!includeInactive && !go->activeInHierarchy_ && !go->dormant_) continue;
        auto sub = go->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<T>()) return c;
    return nullptr;
}

template <class T> T* Component::getComponent() const { return owner_->getComponent<T>(); }
template <class T> T* Component::getComponentInParent() const { return owner_->getComponentInParent<T>(); }
template <class T> T* Component::getComponentInChildren() const { return owner_->getComponentInChildren<T>(); }

}  // namespace ms
