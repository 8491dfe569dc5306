/*
 * Keeps the object tree: poses between local and world space, activation, parenting, lookup, and
 * the component side of enabling and scheduled calls. SetActive and SetParent both end in
 * UpdateHierarchyActivity, which wakes, enables or disables an object's components through the
 * World before it descends to the children. Two global counters move on structure changes and on
 * activity changes that matter to physics, so a reader can compare them with a value it kept.
 * Hooks run in the middle of these walks and may change the same object, so the loops go by index
 * and read the flags again.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cstring>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace tg {

namespace detail {
namespace {
// A function-local static is built on first use, so types can be noted from static initialisers in
// whatever order those run.
std::unordered_map<std::type_index, uint8_t>& HookTable() {
    static std::unordered_map<std::type_index, uint8_t> table;
    return table;
}
}  // namespace
void NoteFrameHooks(const std::type_info& type, uint8_t hooks) { HookTable()[std::type_index(type)] = hooks; }
namespace {
uint64_t g_structureEpoch = 1;
}
uint64_t StructureEpoch() { return g_structureEpoch; }
void StructureChanged() { ++g_structureEpoch; }
namespace {
uint64_t g_activityEpoch = 1;
}
uint64_t ActivityEpoch() { return g_activityEpoch; }
// Only the physics reads the activity epoch, and of the components it mirrors only these.
bool MirroredByPhysics(const Component& c) { return dynamic_cast<const Collider*>(&c) || dynamic_cast<const Rigidbody*>(&c); }
void ActivityChanged() { ++g_activityEpoch; }
// A type that was not noted counts as having every frame hook: that may cost empty calls, but no
// hook is missed.
uint8_t FrameHooks(const std::type_info& type) {
    const auto& table = HookTable();
    auto it = table.find(std::type_index(type));
    return it == table.end() ? static_cast<uint8_t>(kAllFrameHooks) : it->second;
}
}  // namespace detail

// ---- Transform ------------------------------------------------------------------------------

namespace {
// glm::inverse(q), the last answer kept: most points and rotations of a frame are turned into the
// frame of the same parent (the traffic's root, a car's body), whose rotation rarely changes.
Quat InverseOf(const Quat& q) {
    thread_local bool known = false;
    thread_local Quat lastIn, lastOut;
    // Compares bits, not values: 0.0 against -0.0 is a miss, which only costs a fresh inverse.
    // There is one remembered pair per thread, so alternating between two rotations gains nothing.
    if (!known || std::memcmp(&q, &lastIn, sizeof q) != 0) {
        known = true;
        lastIn = q;
        lastOut = glm::inverse(q);
    }
    return lastOut;
}
}  // namespace

Transform* Transform::parent() { return object_->parent() ? &object_->parent()->transform() : nullptr; }
const Transform* Transform::parent() const {
    const GameObject* p = object_->parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vec3& pos) {
    const Transform* p = std::as_const(*this).parent();
    localPosition = p ? p->InverseTransformPoint(pos) : pos;
}

// The parent's rotation stands on the left because it is applied after the local one.
Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quat& q) {
    const Transform* p = std::as_const(*this).parent();
    // Solves parent * local = q for local. Normalising keeps rounding errors from building up when
    // a rotation is read and set again many times.
    localRotation = p ? glm::normalize(InverseOf(p->rotation()) * q) : glm::normalize(q);
}

// Multiplies axis by axis and ignores rotation, so it is exact only while turned objects have
// evenly scaled parents. Under a parent scaled (2, 1, 1), a child turned 90 degrees about z still
// reports 2 on x, although its x axis now lies along the parent's unscaled y.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale : localScale;
}

// Scales, rotates, then moves, and hands the result up to the root. With local position (1, 0, 0),
// scale 2 and no rotation, the point (3, 0, 0) becomes (7, 0, 0) in the parent's space.
Vec3 Transform::TransformPoint(const Vec3& local) const {
    Vec3 v = localPosition + localRotation * (localScale * local);
    const Transform* p = parent();
    return p ? p->TransformPoint(v) : v;
}

// Undoes TransformPoint in reverse order: the ancestors first, then the move, the rotation and the
// scale.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const Transform* p = parent();
    Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vec3 v = InverseOf(localRotation) * (inParent - localPosition);
    // An axis scaled to zero is divided by 1 instead, which avoids infinities; the point cannot be
    // mapped back exactly on that axis.
    auto safe = [](float s) { return s == 0.0f ? 1.0f : s; };
    return {v.x / safe(localScale.x), v.y / safe(localScale.y), v.z / safe(localScale.z)};
}

// ---- GameObject -----------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string objectName) : name(std::move(objectName)), world_(&world) {
    transform_.object_ = this;
}

GameObject::~GameObject() = default;

// The list is taken before each physics step, so a write through a Transform& kept from an earlier
// frame would go unseen: code keeps the object (or a Ref) between frames and asks again.
void GameObject::NotePoseHandedOut() {
    poseHandedOut_ = true;
    world_->posesHandedOut_.push_back(handle());
}

// Sets only the object's own flag. Under an inactive parent the hierarchy state stays false and no
// hook runs until the parent is switched on; a root is treated as having an active parent.
void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    UpdateHierarchyActivity(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateHierarchyActivity(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    // Children depend on this object only through activeInHierarchy_, so if it stays the same the
    // whole subtree can be skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Children that change too are met below: an object without colliders or bodies (a panel, a
    // marker) moves no epoch.
    if (std::any_of(components_.begin(), components_.end(), [](const auto& c) { return detail::MirroredByPhysics(*c); }))
        detail::ActivityChanged();
    // Until the object is built only the flags follow; no hooks run.
    if (built_) {
        if (now) {
            // A hook may attach components and reallocate the list, so the size is read anew at
            // each step. The loop stops once a hook has switched the object off.
            for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
                Component* c = components_[i].get();
                if (c->destroyed_) continue;
                if (!c->awoken_) {
                    // Set before the call, so an Awake that switches its object off and on again
                    // is not run a second time.
                    c->awoken_ = true;
                    c->Awake();
                }
                if (c->enabled_ && activeInHierarchy_ && !c->onEnableCalled_) world_->OnComponentEnabled(c);
            }
        } else {
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (c->onEnableCalled_) world_->OnComponentDisabled(c);
                // Routines stop with their object; scheduled calls go on.
                if (c->routineCount_ > 0) world_->StopRoutines(c);
            }
        }
    }
    // The hooks above may have changed this object's state again: children follow what it is now.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateHierarchyActivity(activeInHierarchy_);
}

// Matches each part of the path against direct children only, the first live one winning, whether
// active or not. "body/door" looks for "body" here and then "door" below it; an empty path gives
// this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (!c->destroyed_ && c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

// Depth first, starting with this object: one child's whole subtree is searched before the next
// sibling.
GameObject* GameObject::FindDeep(std::string_view n) {
    if (name == n && !destroyed_) return this;
    for (auto& c : children_)
        if (GameObject* g = c->FindDeep(n)) return g;
    return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would cut the subtree off from the roots and leave its objects owning one another.
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            log::Error("cannot move '{}' under its own descendant '{}'", name, newParent->name);
            return;
        }
    // The world pose must be read while the old parent is still in place.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    auto& from = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    // The list owns the object, so ownership is taken out before the entry is erased; otherwise
    // the erase would destroy it.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    detail::StructureChanged();
    (newParent ? newParent->children_ : world_->roots_).push_back(std::move(self));
    // Only position and rotation are kept. The local scale is untouched, so the world scale can
    // change with the new parent.
    if (worldPositionStays) {
        transform().SetPosition(pos);
        transform().SetRotation(rot);
    }
    // Comes last, so hooks that run here already see the new parent and pose.
    UpdateHierarchyActivity(newParent ? newParent->activeInHierarchy_ : true);
}

int GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->Roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

std::string GameObject::Path() const {
    std::string p = "/" + name;
    for (const GameObject* o = parent_; o; o = o->parent_) p = "/" + o->name + p;
    return p;
}

// The owner is set before Awake because transform(), name() and tag() go through it. On an
// inactive object the component waits for UpdateHierarchyActivity to wake it. Awake may disable or
// destroy the component or switch the object off, hence the second test before enabling.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    detail::StructureChanged();
    if (built_ && activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) world_->OnComponentEnabled(raw);
    }
}

Component* GameObject::FindComponentByClass(std::string_view className) const {
    for (auto& c : components_) {
        if (c->destroyed_) continue;
        // Walks up the base classes, so a base's name also finds a component derived from it.
        for (const ClassInfo* ci = &c->Class(); ci; ci = ci->base())
            if (ci->name() == className) return c.get();
    }
    return nullptr;
}

// Marks the root the object has now; moving the object under another root later does not carry the
// mark along.
void GameObject::DontDestroyOnLoad() {
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    root->survives_ = true;
}

// ---- Component ------------------------------------------------------------------------------

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name; }
const std::string& Component::tag() const { return object_->tag; }

bool Component::isActiveAndEnabled() const { return Internal::ActiveAndEnabled(*this); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A car's wheels stopping with it must not cost a full collider pass.
    if (detail::MirroredByPhysics(*this)) detail::ActivityChanged();
    // On an inactive object only the flag is stored; UpdateHierarchyActivity reads it when the
    // object comes on.
    if (!object_ || !object_->built_ || !object_->activeInHierarchy() || destroyed_) return;
    if (on && !onEnableCalled_) object_->world().OnComponentEnabled(this);
    else if (!on && onEnableCalled_) object_->world().OnComponentDisabled(this);
}

void Component::Invoke(std::string_view op, float delay) {
    object_->world().ScheduleInvoke(this, op, delay, 0, false);
}

void Component::InvokeRepeating(std::string_view op, float delay, float period) {
    object_->world().ScheduleInvoke(this, op, delay, period, true);
}

// The pointer leads into the invokes_ vector, so do not keep it across a call that may add a
// record.
Component::InvokeState* Component::FindInvoke(std::string_view op) {
    for (InvokeState& s : invokes_)
        if (s.op->name == op) return &s;
    return nullptr;
}

const Component::InvokeState* Component::FindInvoke(std::string_view op) const {
    for (const InvokeState& s : invokes_)
        if (s.op->name == op) return &s;
    return nullptr;
}

// Leaves the queue alone. A call queued in epoch 3 no longer matches once this moves the record to
// 4, while one scheduled afterwards holds 4 and stands.
void Component::CancelInvoke(std::string_view op) {
    InvokeState* s = FindInvoke(op);
    if (!s) return;
    ++s->epoch;
    s->pending = 0;
}

void Component::CancelInvoke() {
    for (InvokeState& s : invokes_) {
        ++s.epoch;
        s.pending = 0;
    }
}

bool Component::IsInvoking(std::string_view op) const {
    const InvokeState* s = FindInvoke(op);
    return s && s->pending > 0;
}

bool Component::IsInvoking() const {
    for (const InvokeState& s : invokes_)
        if (s.pending > 0) return true;
    return false;
}

void Component::StartRoutine(Routine routine) { object_->world().StartRoutine(this, std::move(routine)); }
void Component::StopAllRoutines() { object_->world().StopRoutines(this); }

// Runs while the exception is being handled, so the bare throw raises it again just to sort it by
// type. Both handlers swallow it: the routine ends with failed set and a log line, and its resumer
// sees no exception.
void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error("routine stopped by an exception: {}", e.what());
    } catch (...) {
        log::Error("routine stopped by an unknown exception");
    }
}

}  // namespace tg
