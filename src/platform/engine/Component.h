// The base of every game and engine component.
#pragma once
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Routine.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tg {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public EngineObject {
   public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return object_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started_; }  // Start has run (or is running now)

    virtual const ClassInfo& Class() const = 0;
    const std::string& TypeName() const { return Class().name(); }

    // ---- lifecycle hooks -----------------------------------------------------------------
    // Awake: once, when the object is first active in the hierarchy (after the whole scene or
    // prefab it belongs to has been built, so scene references are already wired).
    virtual void Awake() {}
    // OnEnable: each time the component becomes active and enabled; right after Awake the first time.
    virtual void OnEnable() {}
    // Start: once, in the first frame phase after it became active and enabled, before its first Update.
    virtual void Start() {}
    // FixedUpdate: before each 1/60 s physics step (scaled time; none while the time scale is 0).
    virtual void FixedUpdate() {}
    // Update: every frame while active and enabled, after physics callbacks.
    virtual void Update() {}
    // LateUpdate: after every Update, scheduled call and routine of the frame.
    virtual void LateUpdate() {}
    // OnDisable: each time it stops being active and enabled (also before OnDestroy).
    virtual void OnDisable() {}
    // OnDestroy: once, at the end of the frame it was destroyed in (only if it had woken).
    virtual void OnDestroy() {}
    // Physics callbacks, dispatched after the frame's physics steps. Only on active objects.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // ---- scheduled calls by operation name (scaled time) --------------------------------
    void Invoke(std::string_view op, float delay);
    void InvokeRepeating(std::string_view op, float delay, float period);
    void CancelInvoke(std::string_view op);
    void CancelInvoke();
    bool IsInvoking(std::string_view op) const;
    bool IsInvoking() const;

    // ---- timed routines -------------------------------------------------------------------
    // Runs the routine at once up to its first wait. Does nothing on an inactive object.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    // Engine bookkeeping (not for game code).
    struct Internal;

   private:
    friend class GameObject;
    friend class World;
    friend struct Internal;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool inStartQueue_ = false;
    int32_t updateSlot_ = -1;
    // One record per operation this component has ever scheduled, found by the operation; a queued
    // call names its record by index and holds the epoch it was queued in (a cancel moves it on).
    struct InvokeState {
        const OpInfo* op = nullptr;
        uint32_t epoch = 0;
        int pending = 0;
    };
    std::vector<InvokeState> invokes_;
    InvokeState* FindInvoke(std::string_view op);
    const InvokeState* FindInvoke(std::string_view op) const;
    int routineCount_ = 0;
};

// A callback handed to another component: it holds its owner as a reference, so once the owner is
// destroyed calling it does nothing.
class Callback {
   public:
    Callback() = default;
    template <class F>
    Callback(Component* owner, F&& fn) : owner_(owner), fn_(std::forward<F>(fn)) {}
    explicit operator bool() const { return fn_ && owner_; }
    bool Call() const {
        if (!owner_ || !fn_) return false;
        fn_();
        return true;
    }
    void reset() {
        owner_.reset();
        fn_ = nullptr;
    }

   private:
    Ref<Component> owner_;
    std::function<void()> fn_;
};

}  // namespace tg
