// Scene objects: name, tag, activity, hierarchy, transform and components.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace tg {

class GameObject;
class World;

namespace detail {
// Which per-frame hooks a component class has its own body for. Most components (meshes,
// colliders, UI pieces) have none, and the frame loop need not visit them at all.
enum FrameHook : uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllFrameHooks = 7 };
// A hook that cannot be named from here (private, ambiguous, overloaded) counts as present.
template <class T>
constexpr bool OwnFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; }) return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    else return true;
}
template <class T>
constexpr bool OwnUpdate() {
    if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else return true;
}
template <class T>
constexpr bool OwnLateUpdate() {
    if constexpr (requires { &T::LateUpdate; }) return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else return true;
}
template <class T>
constexpr uint8_t FrameHooksOf() {
    return static_cast<uint8_t>((OwnFixedUpdate<T>() ? kFixedUpdateHook : 0) | (OwnUpdate<T>() ? kUpdateHook : 0) |
                                (OwnLateUpdate<T>() ? kLateUpdateHook : 0));
}
// Per dynamic type; a type never noted has every hook.
void NoteFrameHooks(const std::type_info& type, uint8_t hooks);
uint8_t FrameHooks(const std::type_info& type);

// dynamic_cast<T*>(c), the answer found once for each dynamic type: a cast to a class compares
// type names, and the scene walks behind the component look-ups make thousands of them a frame.
// Whether a component is a T is a property of its type alone.
template <class T>
T* CastTo(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (requires(Component* p) { static_cast<T*>(p); }) {
        thread_local const std::type_info* lastType = nullptr;
        thread_local bool lastAnswer = false;
        thread_local std::unordered_map<const std::type_info*, bool> known;
        const std::type_info* type = &typeid(*c);
        if (type != lastType) {
            auto [it, fresh] = known.try_emplace(type, false);
            if (fresh) it->second = dynamic_cast<T*>(c) != nullptr;
            lastType = type;
            lastAnswer = it->second;
        }
        return lastAnswer ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

// Changes whenever an object anywhere gets a new parent or gains or loses a component: what a
// component found above or below itself (a collider's Rigidbody) is the same while this is.
uint64_t StructureEpoch();
void StructureChanged();
// Changes whenever a collider or rigidbody starts or stops counting: its enabled flag or its
// object's activity in the hierarchy changes.
uint64_t ActivityEpoch();
void ActivityChanged();
bool MirroredByPhysics(const Component& c);
}  // namespace detail

// Position, rotation and scale relative to the parent object.
class Transform {
   public:
    Vec3 localPosition{0, 0, 0};
    Quat localRotation = QuatIdentity();
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return ToEulerDeg(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(FromEulerDeg(e)); }
    Vec3 localEulerAngles() const { return ToEulerDeg(localRotation); }
    void SetLocalEulerAngles(const Vec3& e) { localRotation = FromEulerDeg(e); }
    Vec3 forward() const { return Forward(rotation()); }
    Vec3 right() const { return Right(rotation()); }
    Vec3 up() const { return Up(rotation()); }
    Vec3 lossyScale() const;
    // Local point to world space.
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    GameObject* gameObject() const { return object_; }
    // The parent's transform; asked for through a non-const transform it may be written, and
    // counts as handed out (see GameObject::transform).
    Transform* parent();
    const Transform* parent() const;

   private:
    friend class GameObject;
    GameObject* object_ = nullptr;
};

class GameObject final : public EngineObject {
   public:
    std::string name;
    std::string tag = "Untagged";

    // Use World::CreateObject.
    GameObject(World& world, std::string objectName);
    ~GameObject() override;

    // Change tracking: whoever gets the transform for writing may change it, so the object goes on
    // its world's list of poses handed out (once until the list is taken); the physics sync looks
    // under those objects only. Reading through a const object does not count.
    Transform& transform() {
        if (!poseHandedOut_) NotePoseHandedOut();
        return transform_;
    }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // A direct child by name, or a path of names separated by '/'.
    GameObject* Find(std::string_view path) const;
    // The first descendant (depth first, this object included) with that name.
    GameObject* FindDeep(std::string_view name);
    // Moves this object under `parent` (nullptr: a root). Keeps the world pose when asked.
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    int SiblingIndex() const;
    // "/Canvas/Panel/Button" style path from the root.
    std::string Path() const;
    bool destroyed() const { return destroyed_; }

    // ---- components ------------------------------------------------------------------------
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static const bool noted = (detail::NoteFrameHooks(typeid(T), detail::FrameHooksOf<T>()), true);
        (void)noted;
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::CastTo<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() {
        for (GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* FindComponentByClass(std::string_view className) const;

    // Survives scene loads (the long-lived managers, the position marker).
    void DontDestroyOnLoad();
    bool survivesLoads() const { return survives_; }

   private:
    friend class World;
    friend class Component;
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = detail::CastTo<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        AppendComponents(out);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    void UpdateHierarchyActivity(bool parentActive);
    void NotePoseHandedOut();

    World* world_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when attached to the world
    bool destroyed_ = false;
    bool survives_ = false;
    bool built_ = false;  // lifecycle runs once the build that created it has finished
    bool poseHandedOut_ = false;  // on the world's list of poses handed out
};

// Engine bookkeeping: what the physics backend asks of every collider every step, inline.
struct Component::Internal {
    static bool ActiveAndEnabled(const Component& c) {
        return c.enabled_ && c.object_ && c.object_->activeInHierarchy() && !c.destroyed_;
    }
};

}  // namespace tg
