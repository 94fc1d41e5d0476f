/*
 * Implements the object tree that scenes and templates are made of: ownership, activation, world
 * poses, and the counters that let caches notice changes. An object is owned by its parent's
 * ownedChildren_ or, at the top, by its scene or template, while Transform::children_ holds
 * sibling order as bare pointers, so a change of parent must update both. Pose writes only stamp
 * and mark a subtree stale; reads rebuild the values on demand from the parent's. Activation, new
 * components and enabled flags are reported to the object's engine, which also supplies the
 * scheduler for behaviours. Dormant objects keep their flags but notify no engine.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <stdexcept>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace ms {

// ---------------------------------------------------------------- Component

Transform* Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::compareTag(std::string_view t) const { return owner_->compareTag(t); }

Component::~Component() {
    // A component that was built but never attached was not counted on the way in, so it is not
    // counted here either. The same goes for the transform embedded in each object.
    if (attached_) GameObject::countPopulation(*this);
}

// ---------------------------------------------------------------- GameObject

void GameObject::countPopulation(const Component& c) {
    // Attaching and deleting both add one and nothing subtracts, so these are versions, not sizes:
    // three attached and one deleted reads 4.
    ++everyPopulation_;
    const TypeChain* chain = c.chain_;
    if (!chain || !chain->complete()) {
        // With no complete type chain there is no telling which types changed. populationVersion
        // adds this counter to every registered type's number, so all those caches go stale.
        ++untypedPopulation_;
        return;
    }
    if (populations_.size() < chain->known) populations_.resize(chain->known);
    // Each set bit in isA is the id of a type this component counts as. With w = 1 and bits =
    // 0b101, ids 64 and 66 are bumped; bits &= bits - 1 drops the lowest set bit each round.
    for (size_t w = 0; w < chain->isA.size(); ++w)
        for (uint64_t bits = chain->isA[w]; bits; bits &= bits - 1)
            ++populations_[w * 64 + static_cast<size_t>(std::countr_zero(bits))];
}

// The transform is a member and never goes through attach(), so its owner is set here.
GameObject::GameObject() { transform_.owner_ = this; }

GameObject::~GameObject() {
    // Children first, then components; no callbacks run here (removal has run them).
    ownedChildren_.clear();
    // Clearing in the body keeps transform_ alive while children and components are deleted; left
    // to member destruction, it would go first, being declared after both lists.
    components_.clear();
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    if (dormant_) raw->moveTo(ObjectTable::detached());
    // The chain must be set before countPopulation, which reads it to find the types to bump.
    raw->chain_ = typeChainOf(*raw);
    raw->attached_ = true;
    countPopulation(*raw);
    components_.push_back(std::move(c));
    componentsChanged();
    // The engine is told last, when the component is already in the list and lookups can find it.
    if (!dormant_ && engine_) engine_->componentAdded(raw);
    return raw;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (dormant_) return;
    bool parentActive = !transform_.parent_ || transform_.parent_->gameObject()->activeInHierarchy_;
    // An object is active in the hierarchy only if its own flag and its parent's effective state
    // are both on. Switching on a child of an inactive parent stores activeSelf_ but gives now =
    // false, so the engine is not called.
    bool now = active && parentActive;
    if (now != activeInHierarchy_ && engine_) engine_->activeChanged(this, now);
}

void GameObject::setDeferredContents(std::shared_ptr<const DeferredContents> contents) {
    deferred_ = std::move(contents);
    if (deferred_ && activeInHierarchy_ && !dormant_) buildDeferredContents();
}

void GameObject::buildDeferredContents() {
    // Taken first: what the build adds must not find the contents still pending.
    if (auto contents = std::move(deferred_)) contents->build(*this);
}

// Only a top object carries scene_, since setParent nulls it on objects placed under a parent;
// hence the walk up.
Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->transform_.parent_) g = g->transform_.parent_->gameObject();
    return g->scene_;
}

// ---------------------------------------------------------------- Transform

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

// Matches direct children one path part at a time and takes the first with that name, without
// backtracking: if two children are called "a" and only the second holds "b", "a/b" gives null. An
// empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
    // A top object has no parent list, so its index is its place among the scene's roots, or 0
    // when it has no scene.
    if (!parent_) {
        Scene* s = gameObject()->scene_;
        if (!s) return 0;
        for (size_t i = 0; i < s->roots_.size(); ++i)
            if (s->roots_[i].get() == gameObject()) return static_cast<int>(i);
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::find(v.begin(), v.end(), this));
    // The index counts places after this transform has been taken out. In A, B, C, moving A to 2
    // leaves B, C, and inserting at 2 gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
    ++GameObject::orderVersion_;
}

// A transform counts as a child of itself, which is how setParent also refuses to parent an object
// to itself.
bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(this)) return;  // would make a cycle
    GameObject* go = gameObject();
    // The world pose and the scene are both found through the current parent, so they must be read
    // before the links change.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();

    // Take ownership out of the old place.
    std::unique_ptr<GameObject> owned;
    Scene* oldScene = go->scene();
    if (parent_) {
        auto& order = parent_->children_;
        order.erase(std::find(order.begin(), order.end(), this));
        auto& own = parent_->gameObject()->ownedChildren_;
        auto it = std::find_if(own.begin(), own.end(), [go](auto& p) { return p.get() == go; });
        owned = std::move(*it);
        own.erase(it);
    } else if (oldScene) {
        auto& roots = oldScene->roots_;
        auto it = std::find_if(roots.begin(), roots.end(), [go](auto& p) { return p.get() == go; });
        if (it != roots.end()) {
            owned = std::move(*it);
            roots.erase(it);
        }
    }
    if (!owned) return;  // dormant template roots are owned elsewhere

    parent_ = newParent;
    changed();
    ++GameObject::orderVersion_;
    if (newParent) {
        newParent->children_.push_back(this);
        newParent->gameObject()->ownedChildren_.push_back(std::move(owned));
        go->scene_ = nullptr;
    } else {
        go->scene_ = oldScene;
        oldScene->roots_.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // World scale is the per-axis product down the chain, so the local scale is the quotient:
        // 6 under a parent of 2 becomes 3. Where the parent's scale is 0, the world value is kept
        // instead of dividing by zero.
        setLocalScale(
            Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    WatchedWrites::note();  // a new parent changes the scale colliders are built with

    // Reported last, when ownership, order and pose are settled, because the new parent may switch
    // the object on or off.
    if (!go->dormant_) {
        bool parentActive = !parent_ || parent_->gameObject()->activeInHierarchy_;
        bool now = go->activeSelf_ && parentActive;
        if (now != go->activeInHierarchy_ && go->engine_) go->engine_->activeChanged(go, now);
    }
}

// Works from the back, so children A, B, C join the end of the scene's roots as C, B, A.
void Transform::detachChildren() {
    while (!children_.empty()) children_.back()->setParent(nullptr, true);
}

void Transform::changed() {
    // Only this transform gets a new stamp; descendants pick it up through the max in refreshPose.
    localStamp_ = ++changeClock_;
    invalidate();
}

void Transform::invalidate() {
    // Repeated moves with no read in between walk the subtree only once.
    if (stale_ == kAll) return;
    stale_ = kAll;
    for (Transform* c : children_) c->invalidate();
}

// Each world value is computed from the parent's the same way as when nothing was cached, so the
// results are bit for bit what they were.
void Transform::refreshPose() const {
    if (!parent_) {
        world_ = {localPosition_, localRotation_, localScale_, localStamp_};
    } else {
        const Pose& p = parent_->pose();
        // Position goes through the parent's full matrix, while rotation and scale are combined
        // separately.
        world_.position = Vec3(parent_->matrix() * Vec4(localPosition_, 1));
        world_.rotation = glm::normalize(p.rotation * localRotation_);
        world_.scale = p.scale * localScale_;
        // The newest change along the chain wins: a parent stamped 9 over a local stamp of 4 gives
        // 9.
        world_.stamp = std::max(p.stamp, localStamp_);
    }
    stale_ &= static_cast<uint8_t>(~kPose);
}

void Transform::refreshMatrix() const {
    // Applied right to left: scale, then rotation, then translation.
    Mat4 local =
        glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    matrix_ = parent_ ? parent_->matrix() * local : local;
    stale_ &= static_cast<uint8_t>(~kMatrix);
}

const Mat4& Transform::inverseMatrix() const {
    if (stale_ & kInverse) {
        inverse_ = glm::inverse(matrix());
        stale_ &= static_cast<uint8_t>(~kInverse);
    }
    return inverse_;
}

Mat4 Transform::worldToLocal() const { return inverseMatrix(); }

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? Vec3(parent_->inverseMatrix() * Vec4(p, 1)) : p;
    changed();
}

void Transform::setRotation(const Quat& q) {
    // Undoes the parent's rotation, so that refreshPose, multiplying parent by local, arrives back
    // at q.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    changed();
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(matrix() * Vec4(p, 1)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(inverseMatrix() * Vec4(p, 1)); }

void Transform::translate(const Vec3& delta, Space space) {
    // A Self delta is turned by the rotation but not scaled, so one unit forward is one world unit
    // at any scale.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& euler, Space space) {
    Quat q = quatFromEuler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    if (space == Space::Self) setLocalRotation(localRotation_ * angleAxis(degrees, axis));
    else setRotation(angleAxis(degrees, axis) * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    // Turns the offset from the point, then adds the point back: at (3,0,0), half a turn about Y
    // around (1,0,0) takes the offset (2,0,0) to (-2,0,0) and ends at (-1,0,0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 d = target - position();
    // A target this close gives no usable direction, so the rotation is left alone.
    if (glm::length(d) < 1e-6f) return;
    setRotation(lookRotation(d, worldUp));
}

// ---------------------------------------------------------------- Scene

Scene::~Scene() = default;

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* Scene::findPath(const std::string& path) const {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r.get();
        // A root that lacks the rest of the path does not end the search; later roots of the same
        // name are tried too.
        if (Transform* t = r->transform()->find(std::string_view(path).substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

// ---------------------------------------------------------------- Template

// A template's objects belong to no engine: they are copied by whichever engine runs, and the
// asset cache that holds them may outlive it.
static void makeDormant(GameObject* go, Transform* transform) {
    go->moveTo(ObjectTable::detached());
    transform->moveTo(ObjectTable::detached());
}

Template::Template(const std::string& rootName) : root_(new GameObject()) {
    root_->name_ = rootName;
    // Set before anything is attached, so attach() sends components to the detached table as well.
    root_->dormant_ = true;
    makeDormant(root_.get(), root_->transform());
    setAssetName(rootName);
}

Template::~Template() = default;

GameObject* Template::createChild(const std::string& name, Transform* parent) {
    auto* go = new GameObject();
    go->name_ = name;
    go->dormant_ = true;
    makeDormant(go, go->transform());
    Transform* p = parent ? parent : root_->transform();
    // Linked by hand because setParent moves only objects that a parent or scene already owns, and
    // would return early for this new one.
    go->transform_.parent_ = p;
    p->children_.push_back(&go->transform_);
    p->gameObject()->ownedChildren_.emplace_back(go);
    return go;
}

// ---------------------------------------------------------------- Behaviour

Transform* Collision::transform() const { return gameObject ? gameObject->transform() : nullptr; }

void Behaviour::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (gameObject() && !gameObject()->dormant())
        if (Engine* home = gameObject()->engine()) home->behaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

// Scheduling goes to the engine that owns the object, whichever engine was made last.
Scheduler* Behaviour::homeScheduler() const {
    Engine* home = gameObject() ? gameObject()->engine() : nullptr;
    return home ? &home->scheduler() : nullptr;
}

// Starting work without an engine throws, whereas stopping, cancelling and counting find nothing
// to do and return quietly.
Scheduler& Behaviour::requireScheduler(const char* what) const {
    if (Scheduler* s = homeScheduler()) return *s;
    throw std::logic_error(std::string(what) +
                           ": the behaviour's object belongs to no engine (a template's objects never run)");
}

void Behaviour::startRoutine(Routine r) { requireScheduler("startRoutine").startRoutine(this, std::move(r)); }
void Behaviour::stopAllRoutines() {
    if (Scheduler* s = homeScheduler()) s->stopRoutines(this);
}

void Behaviour::scheduleInvoke(InvokeKey key, std::function<void()> fn, float delay, float rate) {
    requireScheduler("invoke").scheduleInvoke(this, key, std::move(fn), delay, rate);
}
void Behaviour::cancelInvokes(InvokeKey key, bool byKey) {
    if (Scheduler* s = homeScheduler()) s->cancelInvokes(this, key, byKey);
}
int Behaviour::countInvokes(InvokeKey key, bool byKey) const {
    Scheduler* s = homeScheduler();
    return s ? s->countInvokes(this, key, byKey) : 0;
}

}  // namespace ms
