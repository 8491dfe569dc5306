// Generational handles: references between objects and components that read as empty once their
// target is destroyed, instead of dangling.
#pragma once
#include <cstdint>
#include <vector>

namespace tg {

class EngineObject;

struct HandleId {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    friend bool operator==(const HandleId&, const HandleId&) = default;
};

namespace handles {
HandleId Register(EngineObject* object);
void Release(HandleId id);

// The table behind Resolve, read inline: every Ref read goes through it, thousands a frame.
// Constant-initialised, so it reads as empty before the first object registers.
struct Slot {
    EngineObject* object = nullptr;
    uint32_t generation = 1;
};
struct View {
    const Slot* slots = nullptr;
    uint32_t count = 0;
};
inline constinit View g_view{};

inline EngineObject* Resolve(HandleId id) {
    const View v = g_view;
    if (id.index == 0 || id.index >= v.count) return nullptr;
    const Slot& s = v.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}
}  // namespace handles

// Base of everything a handle can name (scene objects and components).
class EngineObject {
   public:
    EngineObject() : handle_(handles::Register(this)) {}
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    virtual ~EngineObject() { handles::Release(handle_); }
    HandleId handle() const { return handle_; }
    // Makes every reference to this object read as empty; the engine does this before deleting.
    void ReleaseHandle() {
        handles::Release(handle_);
        handle_ = {};
    }

   private:
    HandleId handle_;
};

// A weak reference to a scene object or component. Empty when never set or when the target has
// been destroyed.
template <class T>
class Ref {
   public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const EngineObject*>(target)->handle() : HandleId{}) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return static_cast<T*>(handles::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { id_ = {}; }
    HandleId id() const { return id_; }

   private:
    HandleId id_{};
};

}  // namespace tg
