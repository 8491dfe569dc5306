/*
 * Owns the tree of objects and drives it frame by frame: clocks, component hooks, physics steps,
 * contacts, scheduled calls, routines, destruction and scene changes. Frame sets the order of
 * these. Destroy and LoadScene only queue their work, which Frame carries out at its end, when no
 * list of components is being walked. Hooks may change nearly everything, so the code walks lists
 * by index or swaps them out first, and holds objects through Refs that give null once their
 * handle is released. The update list keeps null holes until CompactUpdateList closes them.
 */
#include "platform/engine/World.h"

#include "platform/engine/Log.h"
#include "platform/engine/PhysicsModel.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <typeinfo>

namespace tg {

namespace {
// Head of a chain of worlds: each one remembers its predecessor in previous_ and puts it back when
// it goes.
World* g_current = nullptr;
// Frame times are summed in binary floating point (120 x 1/60 is 1.9999999999999978): a call or a
// wait due "at 2 s" must count as due in the frame that reaches 2 s.
constexpr double kTimeEpsilon = 1e-9;
}

namespace detail {
// These clocks read the current world, so they abort when there is none, as Current does.
double ScaledNow() { return World::Current().time().time; }
double RealNow() { return World::Current().time().unscaledTime; }
uint64_t FrameNow() { return World::Current().time().frameCount; }
}  // namespace detail

World::World() : previous_(g_current) { g_current = this; }

World::~World() {
    // Tear everything down without running game hooks against a half-dead world.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    // The handles are destroyed but still set in their records. Without this clear, TearDown would
    // match them to their owners and destroy them again.
    routines_.clear();
    while (!roots_.empty()) {
        // Holds the object until the end of this pass, so its memory goes only after TearDown has
        // released the handles.
        std::unique_ptr<GameObject> o = std::move(roots_.back());
        roots_.pop_back();
        TearDown(o.get());
    }
    // The backend may have been given to another world since; only a link that still points here
    // is cut.
    if (physics_ && physics_->world_ == this) physics_->world_ = nullptr;
    if (g_current == this) g_current = previous_;
}

World& World::Current() {
    if (!g_current) {
        log::Error("no world is running");
        std::abort();
    }
    return *g_current;
}
World* World::CurrentOrNull() { return g_current; }

// ---- objects ------------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->parent_ = parent;
    if (parent) parent->children_.push_back(std::move(obj));
    else roots_.push_back(std::move(obj));
    // A root starts active; a child takes over the state of its parent.
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    // During a build the object is only noted down, and EndBuild marks it built. Outside a build
    // it counts as built at once.
    if (building()) builtObjects_.push_back(raw);
    else raw->built_ = true;
    return raw;
}

void World::SetPhysics(PhysicsBackend* backend) {
    // Unhooks the old backend first, unless another world has taken it over. A null backend just
    // detaches.
    if (physics_ && physics_->world_ == this) physics_->world_ = nullptr;
    physics_ = backend;
    if (backend) backend->world_ = this;
}

void World::TakePosesHandedOut(std::vector<HandleId>& out) {
    out.clear();
    // Hands over the whole list and leaves the member empty. Clearing the flags below must go with
    // it, or the objects would still count as listed.
    out.swap(posesHandedOut_);
    for (HandleId h : out)
        if (auto* o = static_cast<GameObject*>(handles::Resolve(h))) o->poseHandedOut_ = false;
}

// Builds nest: only the outermost EndBuild wakes the objects, so an inner build cannot wake half
// of an outer one.
void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    // Refs replace the raw pointers before any hook runs, because an Awake may free objects that
    // come later in this list.
    std::vector<Ref<GameObject>> built;
    built.reserve(builtObjects_.size());
    for (GameObject* o : builtObjects_) built.emplace_back(o);
    // Emptied before the hooks, so a build started inside an Awake collects only its own objects.
    builtObjects_.clear();
    for (auto& r : built)
        if (r) r->built_ = true;
    // Awake and OnEnable for each active component, in creation order, once all are wired.
    for (auto& r : built) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy_ || o->destroyed_) continue;
        // The size is read again on each pass because an Awake may add components; one that
        // deactivates the object ends the loop.
        for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_ || c->awoken_) continue;
            // Set before the call, so a build nested in this Awake cannot wake the component
            // twice.
            c->awoken_ = true;
            c->Awake();
            // Checked after Awake, which may have disabled the component, deactivated the object
            // or already caused the enabling.
            if (c->enabled_ && o->activeInHierarchy_ && !c->onEnableCalled_) OnComponentEnabled(c);
        }
    }
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    // Queued, not freed, so the caller may go on using the object for now. Queuing it twice does
    // no harm: the second Ref finds it gone.
    destroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    destroyComponents_.emplace_back(component);
}

GameObject* World::FindObject(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    // For "/A/B" the root name is "A" and the rest, "B", goes to that root's Find. A path without
    // a slash names a root alone.
    std::string_view root = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->destroyed_ || r->name != root) continue;
        if (slash == std::string_view::npos) return r.get();
        // Roots may share a name: if this one lacks the rest of the path, the next is tried.
        if (GameObject* g = r->Find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    // Visits parents before children, inactive objects included. `fn` must not add or remove
    // objects, since the lists are walked with iterators; callers that run hooks collect Refs
    // first.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        fn(o);
        for (auto& c : o.children_) walk(*c);
    };
    for (auto& r : roots_) walk(*r);
}

// ---- lifecycle bookkeeping ------------------------------------------------------------------------

void World::OnComponentEnabled(Component* c) {
    c->onEnableCalled_ = true;
    // A slot of -1 means not listed. updateHooks_ runs parallel to updateList_, index for index,
    // and its bits tell Frame which hooks to call.
    if (c->updateSlot_ < 0) {
        if (const uint8_t hooks = detail::FrameHooks(typeid(*c)); hooks != 0) {
            c->updateSlot_ = static_cast<int32_t>(updateList_.size());
            updateList_.push_back(c);
            updateHooks_.push_back(hooks);
        }
    }
    // Start runs once in a component's life, and the flag keeps quick toggling from queuing it
    // twice.
    if (!c->started_ && !c->inStartQueue_) {
        c->inStartQueue_ = true;
        startQueue_.emplace_back(c);
    }
    // Last, so an OnEnable that disables the component again finds the slot and flags in place to
    // undo.
    c->OnEnable();
}

void World::OnComponentDisabled(Component* c) {
    c->onEnableCalled_ = false;
    if (c->updateSlot_ >= 0) {
        // Leaves a hole instead of erasing, because Frame may be walking this list by index right
        // now.
        updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
        c->updateSlot_ = -1;
        updateListDirty_ = true;
    }
    c->OnDisable();
}

void World::CompactUpdateList() {
    if (!updateListDirty_) return;
    size_t w = 0;
    for (size_t r = 0; r < updateList_.size(); ++r) {
        Component* c = updateList_[r];
        if (!c) continue;
        // Closes the holes and keeps the order: {A, null, B} becomes {A, B}, and B's slot goes
        // from 2 to 1. Running this during a walk would make the walk skip components.
        c->updateSlot_ = static_cast<int32_t>(w);
        updateHooks_[w] = updateHooks_[r];
        updateList_[w++] = c;
    }
    updateList_.resize(w);
    updateHooks_.resize(w);
    updateListDirty_ = false;
}

// ---- the frame ------------------------------------------------------------------------------------

void World::RunStarts() {
    if (startQueue_.empty()) return;
    std::vector<Ref<Component>> queue;
    // Components queued by a Start land in the fresh list and wait for the next RunStarts.
    queue.swap(startQueue_);
    for (auto& r : queue) {
        Component* c = r.get();
        if (!c) continue;
        c->inStartQueue_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // re-queued when enabled again
        c->started_ = true;
        c->Start();
    }
}

void World::Frame(double unscaledDt) {
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledDt;
    t.unscaledTime += unscaledDt;
    // A timeScale of 0 freezes scaled time, and with it fixed steps and scaled waits, while
    // unscaled time runs on.
    t.deltaTime = unscaledDt * t.timeScale;
    t.time += t.deltaTime;

    RunStarts();

    // Fixed steps in scaled time, capped so a long frame cannot spiral.
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    const int kMaxSteps = 8;
    while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-9 && steps < kMaxSteps) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
        // The count is taken up front: components enabled during the walk are appended beyond it
        // and wait for the next walk. The list cannot shrink meanwhile, as disabling only leaves
        // nulls.
        size_t n = updateList_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = updateList_[i];
            if (c && (updateHooks_[i] & detail::kFixedUpdateHook) && c->started_) c->FixedUpdate();
        }
        // Steps after the FixedUpdate calls, so it sees what they changed. Contacts pile up over
        // all steps and are delivered after the last one.
        if (physics_) physics_->Step(t.fixedDeltaTime, contacts_);
    }
    // At the cap, at most one step of backlog is kept. With steps of 0.02 s, a 1 s frame runs 8 of
    // them (0.16 s) and cuts the remaining 0.84 s to 0.02 s.
    if (steps == kMaxSteps) t.fixedAccumulator = std::min(t.fixedAccumulator, t.fixedDeltaTime);
    if (!physics_ && !posesHandedOut_.empty()) {  // nobody takes them: keep the list short
        // Taking the list, rather than clearing it, also resets the flag on each object in it.
        std::vector<HandleId> dropped;
        TakePosesHandedOut(dropped);
    }
    if (!contacts_.empty()) {
        std::vector<ContactEvent> events;
        // Swapped out, so contacts reported while these are delivered wait for the next frame.
        events.swap(contacts_);
        for (auto& e : events) DispatchContact(e);
    }

    for (auto& pump : pumps_) pump();
    RunStarts();  // components enabled by callbacks or pumps start before their first Update

    {
        size_t n = updateList_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = updateList_[i];
            if (c && (updateHooks_[i] & detail::kUpdateHook) && c->started_) c->Update();
        }
    }
    // Scheduled calls and routines run between Update and LateUpdate, so LateUpdate sees what they
    // did.
    RunInvokes();
    RunRoutines();
    {
        size_t n = updateList_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = updateList_[i];
            if (c && (updateHooks_[i] & detail::kLateUpdateHook) && c->started_) c->LateUpdate();
        }
    }
    // No walk is under way here, so slots may move. The destruction and scene load that follow can
    // leave new holes, hence the second call at the end.
    CompactUpdateList();
    ProcessDestroyQueue();
    if (!pendingScene_.empty()) {
        std::string name;
        // Emptied before loading, so a LoadScene call made by the new scene's own hooks stays
        // pending for the next frame.
        name.swap(pendingScene_);
        if (const SceneInfo* s = FindScene(name)) DoLoadScene(*s);
    }
    CompactUpdateList();
}

void World::DispatchContact(const ContactEvent& e) {
    auto deliver = [&](Collider* self, Collider* other) {
        if (!self || !other) return;
        GameObject* targets[2] = {self->gameObject(), nullptr};
        // A compound body's collider may sit on a child: the message then goes to the child and
        // also to the object that carries the rigidbody.
        if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject()) targets[1] = rb->gameObject();
        Collision col;
        col.collider = other;
        col.gameObject = other->gameObject();
        col.point = e.point;
        col.normal = e.normal;
        col.relativeVelocity = e.relativeVelocity;
        for (GameObject* g : targets) {
            if (!g || !g->activeInHierarchy()) continue;
            // A handler may free the other collider; once this Ref is empty, delivery to this side
            // stops.
            Ref<Collider> otherRef(other);
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (!otherRef) return;
                // Physics messages reach disabled components too, like the engine this mirrors.
                if (c->destroyed_ || !c->awoken_) continue;
                switch (e.type) {
                    case ContactEvent::Type::TriggerEnter: c->OnTriggerEnter(*other); break;
                    case ContactEvent::Type::TriggerExit: c->OnTriggerExit(*other); break;
                    case ContactEvent::Type::CollisionEnter: c->OnCollisionEnter(col); break;
                    case ContactEvent::Type::CollisionExit: c->OnCollisionExit(col); break;
                }
            }
        }
    };
    deliver(e.a.get(), e.b.get());
    // Both Refs are resolved afresh, since the handlers of the first delivery may have freed
    // either collider.
    deliver(e.b.get(), e.a.get());
}

void World::SetApplicationPaused(bool paused) {
    if (appPaused_ == paused) return;
    appPaused_ = paused;
    // Collected first because the hooks may change the tree. Each component is checked again just
    // before its call, in case an earlier hook freed or disabled it.
    std::vector<Ref<Component>> all;
    ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) all.emplace_back(c.get());
    });
    for (auto& r : all)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void World::SetApplicationFocus(bool focused) {
    // No state is kept here, unlike for pausing: repeating the same focus value sends the message
    // again.
    std::vector<Ref<Component>> all;
    ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) all.emplace_back(c.get());
    });
    for (auto& r : all)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnApplicationFocus(focused);
}

void World::BroadcastQuit() {
    std::vector<Ref<Component>> all;
    // Inactive objects are collected too, so a component that an earlier quit hook activates still
    // gets its call.
    ForEachObject([&](GameObject& o) {
        for (auto& c : o.components()) all.emplace_back(c.get());
    });
    for (auto& r : all)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) c->OnApplicationQuit();
}

// ---- scheduled calls ----------------------------------------------------------------------------

// A double's bits as an unsigned number in the order of the doubles themselves: negatives flipped
// whole, the rest with the sign bit set. -0 is first made +0, which it equals.
uint64_t World::InvokeHeap::DueBits(double due) {
    uint64_t bits;
    const double d = due + 0.0;
    std::memcpy(&bits, &d, sizeof bits);
    // 1.0 (0x3FF0000000000000) becomes 0xBFF0000000000000, and -1.0 (0xBFF0000000000000) becomes
    // 0x400FFFFFFFFFFFFF, which is smaller, as it should be.
    return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}

double World::InvokeHeap::DueOf(uint64_t bits) {
    // Undoes DueBits: there a set top bit marks a value that was not negative.
    bits = bits >> 63 ? bits & ~(uint64_t{1} << 63) : ~bits;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Must name the same alignment as the allocation in Reserve.
void World::InvokeHeap::Free::operator()(Key* k) const { ::operator delete[](k, std::align_val_t{64}); }

void World::InvokeHeap::Reserve(size_t n) {
    if (n <= capacity_) return;
    // At least doubles, so that a run of pushes copies each key only a few times on average.
    const size_t cap = std::max<size_t>({n, 2 * capacity_, 64});
    // The heap's first key sits kPad keys into the block, so each access to the keys adds that
    // offset.
    std::unique_ptr<Key[], Free> grown(static_cast<Key*>(::operator new[]((cap + kPad) * sizeof(Key), std::align_val_t{64})));
    if (size_) std::memcpy(grown.get() + kPad, keys_.get() + kPad, size_ * sizeof(Key));
    keys_ = std::move(grown);
    capacity_ = cap;
}

World::InvokeEntry World::InvokeHeap::top() const {
    // The upper 64 bits of a key hold the due time and the lower 64 the sequence and slot, so one
    // integer comparison orders by time and then by age. The heap must not be empty.
    const Key k = keys_[kPad];
    const Payload& p = data_[0];
    return {DueOf(static_cast<uint64_t>(k >> 64)), static_cast<uint64_t>(k), p.target, p.epoch, p.period};
}

void World::InvokeHeap::push(const InvokeEntry& e) {
    Reserve(size_ + 1);
    data_.emplace_back();
    Key* k = keys_.get() + kPad;
    const Key key = KeyOf(e);
    size_t i = size_++;
    while (i > 0) {
        // Each node has four children: those of 2 are 9 to 12, and (9 - 1) / 4 leads back to 2.
        // Larger parents move down into the gap until the new key fits.
        const size_t parent = (i - 1) / 4;
        if (!(key < k[parent])) break;
        k[i] = k[parent];
        data_[i] = data_[parent];
        i = parent;
    }
    k[i] = key;
    data_[i] = PayloadOf(e);
}

void World::InvokeHeap::SiftDown(size_t i, Key key, const Payload& payload) {
    Key* k = keys_.get() + kPad;
    Payload* p = data_.data();
    const size_t n = size_;
    while (true) {
        const size_t first = 4 * i + 1;
        if (first >= n) break;
        size_t best = first;
        // With all four children present, two pair winners are compared; the loop below handles a
        // last group that is incomplete.
        if (first + 4 <= n) {
            // Keys are unique (the sequence is): the winner of two pairs is the smallest of four.
            const size_t a = first + (k[first + 1] < k[first]);
            const size_t b = first + 2 + (k[first + 3] < k[first + 2]);
            best = k[b] < k[a] ? b : a;
        } else {
            for (size_t c = first + 1; c < n; ++c)
                if (k[c] < k[best]) best = c;
        }
        if (!(k[best] < key)) break;
        k[i] = k[best];
        // Payloads move along with their keys: data_[i] must always belong to key i.
        p[i] = p[best];
        i = best;
    }
    k[i] = key;
    p[i] = payload;
}

void World::InvokeHeap::pop() {
    Key* k = keys_.get() + kPad;
    // The last entry fills the gap at the root and sinks to its place. It is copied before the
    // arrays shrink; if it was the only one, nothing is left to sift.
    const Key last = k[size_ - 1];
    const Payload lastPayload = data_.back();
    data_.pop_back();
    --size_;
    if (size_) SiftDown(0, last, lastPayload);
}

void World::ScheduleInvoke(Component* c, std::string_view opName, double delay, double period, bool repeating) {
    const OpInfo* op = c->Class().FindOp(opName);
    if (!op) {
        log::Error("{}: cannot schedule \"{}\": no operation of that name", c->Class().name(), opName);
        return;
    }
    // Refused here because RunInvokes calls each operation with no argument.
    if (op->arg != ArgType::None) {
        log::Error("{}.{}: cannot be scheduled: it expects {}", c->Class().name(), opName, ArgTypeName(op->arg));
        return;
    }
    auto& records = c->invokes_;
    // A component keeps one record per operation, and its index travels in each heap entry.
    // Scheduling the same operation again reuses the record.
    size_t slot = 0;
    while (slot < records.size() && records[slot].op != op) ++slot;
    if (slot == records.size()) {
        // The slot shares a 64-bit number with the sequence, so a larger index would spill into
        // the sequence bits.
        if (slot >= (size_t{1} << InvokeEntry::kSlotBits)) {
            log::Error("{}: cannot schedule \"{}\": too many scheduled operations", c->Class().name(), opName);
            return;
        }
        records.push_back({op, 0, 0});
    }
    Component::InvokeState& state = records[slot];
    ++state.pending;
    // A negative or NaN period repeats once a frame, as a zero one does.
    const float every = repeating ? std::max(0.0f, static_cast<float>(period)) : -1.0f;
    // The sequence sits above the slot bits, so calls due at the same moment run in the order they
    // were scheduled.
    invokes_.push({time_.time + std::max(0.0, delay), invokeSeq_++ << InvokeEntry::kSlotBits | slot, c->handle(), state.epoch, every});
}

void World::RunInvokes() {
    static const Arg kNoArg = Arg::None();
    // Entries set aside last time come back with their old due time, so they are due at once.
    for (const InvokeEntry& e : invokesNextFrame_) invokes_.push(e);
    invokesNextFrame_.clear();
    const double now = time_.time;
    // Sequence numbers from here on belong to calls scheduled during this phase. They are put off
    // below, so an operation that schedules itself with no delay cannot loop forever.
    const uint64_t phaseSeq = invokeSeq_;
    while (!invokes_.empty() && invokes_.topDue() <= now + kTimeEpsilon) {
        const InvokeEntry e = invokes_.top();
        auto* c = static_cast<Component*>(handles::Resolve(e.target));
        Component::InvokeState* state = c && !c->destroyed_ && e.slot() < c->invokes_.size() ? &c->invokes_[e.slot()] : nullptr;
        if (!state || state->epoch != e.epoch) {  // its owner is gone, or the call was cancelled
            // A cancelled entry stays in the heap until it reaches the top and is dropped here.
            invokes_.pop();
            continue;
        }
        if (e.seq() >= phaseSeq) {  // scheduled by a call of this phase: next frame at the earliest
            invokes_.pop();
            invokesNextFrame_.push_back(e);
            continue;
        }
        if (e.period > 0) {
            InvokeEntry next = e;
            // Counted from the due time, not from now, so the rhythm does not drift. Due at 1.0
            // with a period of 0.5, a frame at 2.1 runs it for 1.0, 1.5 and 2.0 and leaves 2.5.
            next.due = e.due + static_cast<double>(e.period);
            invokes_.ReplaceTop(next);
        } else {
            invokes_.pop();
            if (e.period == 0) invokesNextFrame_.push_back(e);  // a zero period runs once a frame
            else --state->pending;
        }
        const OpInfo* op = state->op;  // the call may schedule more: `state` may move
        op->call(c, kNoArg);
    }
}

// ---- routines ---------------------------------------------------------------------------------------

void World::StartRoutine(Component* c, Routine routine) {
    // The handle now belongs to the world: from here it must be either stored in a record or
    // destroyed.
    Routine::Handle h = routine.Release();
    if (!h) return;
    if (!c->gameObject()->activeInHierarchy() || c->destroyed_) {
        log::Warn("{}: routine not started: its object '{}' is inactive", c->Class().name(), c->gameObject()->name);
        h.destroy();
        return;
    }
    routines_.push_back({Ref<Component>(c), h, true});
    ++c->routineCount_;
    // The first stretch runs right away, inside StartRoutine, up to the first wait.
    ResumeRoutine(routines_.back());
}

bool World::ResumeRoutine(RoutineRecord& rec) {
    Routine::Handle h = rec.handle;
    // Saved because a routine may start another one, which is then resumed inside this one.
    Routine::Handle saved = runningRoutine_;
    runningRoutine_ = h;
    h.promise().wait = {};
    h.resume();
    runningRoutine_ = saved;
    // It may have been stopped while it ran (its object deactivated, StopAllRoutines).
    if (!rec.alive || h.done()) {
        // The frame is freed here, after resume has returned, because a coroutine cannot be
        // destroyed while it runs.
        h.destroy();
        rec.handle = {};
        // If it was stopped, StopRoutines has already lowered the owner's count; only a routine
        // that ended by itself is counted down here.
        if (rec.alive) {
            rec.alive = false;
            if (Component* c = rec.owner.get()) --c->routineCount_;
        }
    }
    return true;
}

void World::StopRoutines(Component* c) {
    for (auto& r : routines_) {
        if (!r.alive || r.owner.get() != c) continue;
        r.alive = false;
        --c->routineCount_;
        // The running routine is only marked dead, and ResumeRoutine frees it once it suspends.
        // The records stay, so the indexes in RunRoutines hold.
        if (r.handle && r.handle != runningRoutine_) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void World::RunRoutines() {
    // Routines started during this pass have already run their first stretch and are looked at
    // from the next frame on.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineRecord& r = routines_[i];
        if (!r.alive || !r.handle) continue;
        const RoutineWait& w = r.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None: ready = true; break;
            case WaitKind::ScaledSeconds: ready = time_.time >= w.until - kTimeEpsilon; break;
            case WaitKind::RealSeconds: ready = time_.unscaledTime >= w.until - kTimeEpsilon; break;
            // Strictly later, so a wait begun in this frame cannot end in it.
            case WaitKind::Frame: ready = time_.frameCount > w.frame; break;
        }
        if (ready) ResumeRoutine(routines_[i]);
    }
    // Dead records are swept after the walk; erasing during it would shift those still to come.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineRecord& r) { return !r.alive && !r.handle; }),
                    routines_.end());
}

// ---- destruction ------------------------------------------------------------------------------------

void World::ProcessDestroyQueue() {
    // Destroy hooks may destroy more: loop until quiet.
    for (int guard = 0; guard < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++guard) {
        // Each pass takes a whole queue, components before objects, and what the hooks add is left
        // for a later pass. After 64 passes the rest stays queued until the next call.
        std::vector<Ref<Component>> comps;
        comps.swap(destroyComponents_);
        for (auto& r : comps)
            if (Component* c = r.get()) DestroyComponentNow(c);
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyObjects_);
        for (auto& r : objs)
            if (GameObject* o = r.get()) DestroyNow(o);
    }
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    // OnDisable comes only after a matching OnEnable, as OnDestroy below comes only after Awake.
    if (c->onEnableCalled_) OnComponentDisabled(c);
    // Set before OnDestroy, so a Destroy call made there for the same component is ignored.
    c->destroyed_ = true;
    detail::StructureChanged();
    if (c->awoken_) c->OnDestroy();
    StopRoutines(c);
    c->CancelInvoke();
    GameObject* o = c->gameObject();
    c->ReleaseHandle();
    auto& list = o->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Taken out of the list before it dies, so the component's destructor runs with the list
        // already in order.
        std::unique_ptr<Component> keep = std::move(*it);
        list.erase(it);
    }
}

void World::DestroyNow(GameObject* o) {
    if (o->destroyed_) return;
    // Disable and destroy hooks first (children before parents), then free the subtree.
    std::function<void(GameObject*)> hooks = [&](GameObject* g) {
        for (size_t i = 0; i < g->children_.size(); ++i) hooks(g->children_[i].get());
        // By index, since a hook may add components while this runs.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            if (c->onEnableCalled_) OnComponentDisabled(c);
            c->destroyed_ = true;
            detail::StructureChanged();
            if (c->awoken_) c->OnDestroy();
            StopRoutines(c);
        }
        g->destroyed_ = true;
        g->activeInHierarchy_ = false;
    };
    hooks(o);
    std::unique_ptr<GameObject> owned;
    auto& list = o->parent_ ? o->parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [o](auto& p) { return p.get() == o; });
    if (it != list.end()) {
        // Takes over the subtree, whose memory goes when this function returns, after TearDown has
        // released the handles.
        owned = std::move(*it);
        list.erase(it);
    }
    TearDown(o);
}

void World::TearDown(GameObject* o) {
    // Release every handle in the subtree before any memory goes, so nothing can resolve into it.
    detail::StructureChanged();
    std::function<void(GameObject*)> release = [&](GameObject* g) {
        for (auto& ch : g->children_) release(ch.get());
        for (auto& c : g->components_) {
            c->destroyed_ = true;
            if (c->updateSlot_ >= 0) {
                // The update list holds raw pointers, so the entry must be cleared before the
                // component is freed.
                updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
                c->updateSlot_ = -1;
                updateListDirty_ = true;
            }
            for (auto& r : routines_)
                if (r.owner.get() == c.get() && r.handle) {
                    r.handle.destroy();
                    r.handle = {};
                    r.alive = false;
                }
            // Comes after the routine search, which finds the owner through this handle. Scheduled
            // calls need no search: RunInvokes drops entries whose handle no longer resolves.
            c->ReleaseHandle();
        }
        g->destroyed_ = true;
        g->ReleaseHandle();
    };
    release(o);
}

// ---- scenes -----------------------------------------------------------------------------------------

void World::RegisterScene(SceneInfo info) {
    for (auto& s : scenes_)
        if (s.name == info.name) {
            // Registering a known name again replaces that scene in place, so a name is listed
            // only once.
            s = std::move(info);
            return;
        }
    scenes_.push_back(std::move(info));
}

const SceneInfo* World::FindScene(std::string_view name) const {
    // The pointer returned leads into scenes_, so it must not be kept across a RegisterScene call.
    for (auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

const SceneInfo* World::FindScene(int buildIndex) const {
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

void World::LoadScene(std::string_view name) {
    if (!FindScene(name)) {
        log::Error("cannot load scene \"{}\": no scene of that name", name);
        return;
    }
    // Only noted; Frame loads it at its end. A later request replaces this one, while an unknown
    // name leaves an earlier request standing.
    pendingScene_ = std::string(name);
}

void World::LoadScene(int buildIndex) {
    const SceneInfo* s = FindScene(buildIndex);
    if (!s) {
        log::Error("cannot load scene {}: no scene with that build index", buildIndex);
        return;
    }
    pendingScene_ = s->name;
}

void World::LoadSceneNow(std::string_view name) {
    const SceneInfo* s = FindScene(name);
    if (!s) {
        log::Error("cannot load scene \"{}\": no scene of that name", name);
        return;
    }
    // Drops any earlier request, which would otherwise replace this scene at the end of the frame.
    pendingScene_.clear();
    DoLoadScene(*s);
}

int World::activeSceneIndex() const {
    const SceneInfo* s = FindScene(activeScene_);
    // Gives -1 when the active scene's name is not registered.
    return s ? s->buildIndex : -1;
}

void World::DoLoadScene(const SceneInfo& scene) {
    SceneInfo copy = scene;  // the builder may register scenes
    if (physics_) physics_->OnSceneUnload();
    std::vector<Ref<GameObject>> doomed;
    for (auto& r : roots_)
        if (!r->survives_) doomed.emplace_back(r.get());
    for (auto& r : doomed) Destroy(r.get());
    // Run at once, so the old objects are gone, with their hooks called, before the new scene is
    // built.
    ProcessDestroyQueue();
    // Set before the build, so the builder and the Awake hooks already see the new scene as the
    // active one.
    activeScene_ = copy.name;
    ++sceneLoads_;
    // The bracket holds back Awake and OnEnable until the builder has made and wired the whole
    // scene.
    BeginBuild();
    if (copy.build) copy.build(*this);
    EndBuild();
}

}  // namespace tg
