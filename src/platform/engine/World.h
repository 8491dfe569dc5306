// The runtime: every live object, the frame loop, time, scheduled calls, routines, scenes.
//
// Index
//   Time ........ clocks and the global time scale
//   World ....... objects, building, destruction, the frame, scenes
//   facades ..... static helpers game code calls (Time::, SceneManager::, Object::)
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

namespace tg {

class Collider;
class PhysicsBackend;

// ---- Time -------------------------------------------------------------------------------------
struct TimeState {
    double time = 0;              // scaled game time since start, seconds
    double unscaledTime = 0;      // seconds
    double deltaTime = 0;         // scaled frame time
    double unscaledDeltaTime = 0;
    double timeScale = 1;         // 0, 0.0001 and 1 are all used
    double fixedDeltaTime = 1.0 / 60.0;  // = 1/60 s // physics step
    double fixedAccumulator = 0;
    uint64_t frameCount = 0;
};

// A contact collected during the physics steps, dispatched after them.
struct ContactEvent {
    enum class Type { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit } type;
    Ref<Collider> a;
    Ref<Collider> b;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec3 relativeVelocity{0, 0, 0};
};

// The physics world behind the physics model components (implemented with Bullet in platform/physics).
class PhysicsBackend {
   public:
    virtual ~PhysicsBackend() = default;
    // The world that steps it (World::SetPhysics), or null.
    World* attachedWorld() const { return world_; }
    // One fixed step of `dt` seconds; contacts found are appended to `out`.
    virtual void Step(double dt, std::vector<ContactEvent>& out) = 0;
    // A scene load is about to destroy every non-surviving object.
    virtual void OnSceneUnload() {}

   private:
    friend class World;
    World* world_ = nullptr;
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    std::function<void(World&)> build;
};

class World {
   public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code runs in (one per process at a time).
    static World& Current();
    static World* CurrentOrNull();

    // ---- objects ----------------------------------------------------------------------------
    // Creates an object (a root when parent is null). Outside a build, lifecycle hooks of components
    // added to an active object run at once; inside a build, when the build ends.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Groups creation so that Awake/OnEnable run once the whole group is wired (scenes, prefabs).
    void BeginBuild();
    void EndBuild();
    // Deferred to the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
    // "/Canvas/Panel" (absolute path from a root).
    GameObject* FindObject(std::string_view path) const;
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& r : roots_)
            for (T* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto v = FindObjectsOfType<T>(includeInactive);
        return v.empty() ? nullptr : v.front();
    }

    // ---- the frame ----------------------------------------------------------------------------
    // One frame of `unscaledDt` seconds: clocks; Start; fixed steps and contacts; pumps; Update;
    // scheduled calls; routines; LateUpdate; deferred destruction and scene loads.
    void Frame(double unscaledDt);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void SetTimeScale(double s) { time_.timeScale = s < 0 ? 0 : s; }
    // Runs before Update each frame (SDK event delivery, analytics continuations).
    void AddPreUpdatePump(std::function<void()> pump) { pumps_.push_back(std::move(pump)); }
    void SetPhysics(PhysicsBackend* backend);
    PhysicsBackend* physics() const { return physics_; }
    // Delivers a contact as the physics step would (the scenario runner's enter/leave/collide).
    void DispatchContact(const ContactEvent& e);
    // The application goes to the background or returns (pause events to every active component).
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return appPaused_; }
    void SetApplicationFocus(bool focused);
    void BroadcastQuit();

    // ---- scenes ---------------------------------------------------------------------------------
    void RegisterScene(SceneInfo info);
    const SceneInfo* FindScene(std::string_view name) const;
    const SceneInfo* FindScene(int buildIndex) const;
    // Deferred to the end of the frame. Unknown scenes log an error.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // Loads at once (outside a frame): the runner's `scene`, the app's first scene.
    void LoadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneIndex() const;
    bool loadPending() const { return !pendingScene_.empty(); }
    uint64_t sceneLoadCount() const { return sceneLoads_; }

    // ---- scheduled calls and routines (used by Component) --------------------------------------
    void ScheduleInvoke(Component* c, std::string_view op, double delay, double period, bool repeating);
    void StartRoutine(Component* c, Routine routine);
    void StopRoutines(Component* c);
    size_t pendingInvokeCount() const { return invokes_.size(); }
    size_t routineCount() const { return routines_.size(); }

    // Engine bookkeeping called from GameObject/Component.
    void OnComponentEnabled(Component* c);
    void OnComponentDisabled(Component* c);
    bool building() const { return buildDepth_ > 0; }
    // The objects whose transform was handed out for writing since the last call (GameObject::
    // transform), into `out` (its old contents dropped); their marks are cleared.
    void TakePosesHandedOut(std::vector<HandleId>& out);
    void NoteBuilt(GameObject* o) { builtObjects_.push_back(o); }

   private:
    friend class GameObject;
    // A queued call: when, in what order among calls due together, whose, which of its scheduled
    // operations (an index into the component's records, kept in the low bits beside the order)
    // and in which epoch of that record. 32 bytes: the queue moves these about on every call.
    struct InvokeEntry {
        static constexpr unsigned kSlotBits = 16;
        double due;
        uint64_t order;  // sequence << kSlotBits | slot
        HandleId target;
        uint32_t epoch;
        float period;  // < 0: runs once; otherwise repeats (0: once a frame)
        uint64_t seq() const { return order >> kSlotBits; }
        uint32_t slot() const { return static_cast<uint32_t>(order & ((uint64_t{1} << kSlotBits) - 1)); }
        bool Before(const InvokeEntry& o) const { return due != o.due ? due < o.due : order < o.order; }
    };
    // A four-way min-heap on (due, sequence). The keys the sift compares sit apart from what a
    // call carries, 16 bytes each and laid out so that the four children of a node share one cache
    // line; the smallest child is picked without branches (which child wins is a coin toss the
    // processor cannot learn). A repeating call that fires goes back by moving down from the top,
    // one pass instead of a pop and a push.
    class InvokeHeap {
       public:
        bool empty() const { return size_ == 0; }
        size_t size() const { return size_; }
        InvokeEntry top() const;
        double topDue() const { return DueOf(static_cast<uint64_t>(keys_[kPad] >> 64)); }
        void push(const InvokeEntry& e);
        void pop();
        void ReplaceTop(const InvokeEntry& e) { SiftDown(0, KeyOf(e), PayloadOf(e)); }

       private:
        // The due time's bits (turned so that they sort as the times do) over the order: one
        // unsigned comparison orders two calls.
        __extension__ typedef unsigned __int128 Key;
        struct Payload {
            HandleId target;
            uint32_t epoch;
            float period;
        };
        // Keys are stored from index kPad on, so that children 4i+1..4i+4 start on a line.
        static constexpr size_t kPad = 3;
        static uint64_t DueBits(double due);
        static double DueOf(uint64_t bits);
        static Key KeyOf(const InvokeEntry& e) { return Key{DueBits(e.due)} << 64 | e.order; }
        static Payload PayloadOf(const InvokeEntry& e) { return {e.target, e.epoch, e.period}; }
        void Reserve(size_t n);
        void SiftDown(size_t i, Key key, const Payload& payload);
        struct Free {
            void operator()(Key* k) const;
        };
        std::unique_ptr<Key[], Free> keys_;
        std::vector<Payload> data_;
        size_t size_ = 0, capacity_ = 0;
    };
    struct RoutineRecord {
        Ref<Component> owner;
        Routine::Handle handle;
        bool alive;
    };
    void RunStarts();
    void RunInvokes();
    void RunRoutines();
    bool ResumeRoutine(RoutineRecord& r);
    void CompactUpdateList();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject* o);
    void DestroyComponentNow(Component* c);
    void TearDown(GameObject* o);
    void DoLoadScene(const SceneInfo& scene);

    TimeState time_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> updateList_;  // enabled components with at least one frame hook
    std::vector<uint8_t> updateHooks_;     // their detail::FrameHook bits, slot for slot
    bool updateListDirty_ = false;
    std::vector<Ref<Component>> startQueue_;
    InvokeHeap invokes_;
    std::vector<InvokeEntry> invokesNextFrame_;
    uint64_t invokeSeq_ = 0;
    bool inInvokePhase_ = false;
    uint64_t invokePhaseSeq_ = 0;
    std::deque<RoutineRecord> routines_;  // deque: records keep their address while routines start others
    Routine::Handle runningRoutine_{};
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    int buildDepth_ = 0;
    std::vector<GameObject*> builtObjects_;
    std::vector<std::function<void()>> pumps_;
    PhysicsBackend* physics_ = nullptr;
    std::vector<HandleId> posesHandedOut_;
    std::vector<ContactEvent> contacts_;
    std::vector<SceneInfo> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    uint64_t sceneLoads_ = 0;
    bool appPaused_ = false;
    World* previous_ = nullptr;
};

// ---- facades for game code ----------------------------------------------------------------------
namespace Time {
inline double time() { return World::Current().time().time; }
inline float deltaTime() { return static_cast<float>(World::Current().time().deltaTime); }
inline float unscaledDeltaTime() { return static_cast<float>(World::Current().time().unscaledDeltaTime); }
inline double unscaledTime() { return World::Current().time().unscaledTime; }
inline float timeScale() { return static_cast<float>(World::Current().time().timeScale); }
inline void SetTimeScale(double s) { World::Current().SetTimeScale(s); }
inline uint64_t frameCount() { return World::Current().time().frameCount; }
}  // namespace Time

namespace SceneManager {
inline void LoadScene(std::string_view name) { World::Current().LoadScene(name); }
inline void LoadScene(int buildIndex) { World::Current().LoadScene(buildIndex); }
inline const std::string& ActiveSceneName() { return World::Current().activeSceneName(); }
inline int ActiveSceneIndex() { return World::Current().activeSceneIndex(); }
}  // namespace SceneManager

namespace Object {
inline void Destroy(GameObject* o) {
    if (o) World::Current().Destroy(o);
}
inline void Destroy(Component* c) {
    if (c) World::Current().Destroy(c);
}
}  // namespace Object

}  // namespace tg
