// Inside the physics folder only: the Bullet objects behind BulletPhysics, and the hooks the vehicle
// controller uses to drive its chassis. Nothing outside platform/physics includes this.
#pragma once
#include "platform/engine/PhysicsModel.h"
#include "platform/physics/BulletPhysics.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tg::bullet {

// Broadphase groups. A pair is tested only when each side's group is in the other's mask.
enum Group : int {
    kStatic = 1 << 6,         // a collider with no Rigidbody above it
    kKinematic = 1 << 7,      // a collider of a kinematic body
    kDynamic = 1 << 8,        // a collider of a dynamic body
    kStaticTrigger = 1 << 9,  // a trigger with no Rigidbody above it
    kBodyTrigger = 1 << 10,   // a trigger that moves with a body
    kRay = 1 << 11,           // solid-only queries (wheel rays, Raycast)
};
int MaskOf(int group);

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// What a collider's Bullet shape was built from; a change rebuilds it.
struct ShapeSig {
    int shape = 0;
    Vec3 size{0, 0, 0};
    float radius = 0, height = 0;
    int direction = 1;
    Vec3 center{0, 0, 0};
    Vec3 scale{1, 1, 1};
    size_t points = 0;
    bool trigger = false;
    bool operator==(const ShapeSig&) const = default;
};

struct World;

// One object on the way from a static collider up to its root, as it stood when the collider's
// pose was last taken: while every link still matches, the pose has not changed.
struct PoseLink {
    HandleId object;
    Vec3 pos;
    Quat rot;
    Vec3 scale;
};

// The links of one static collider, the first few kept in the record itself: every static
// collider is compared each step, and a separate allocation per chain costs a cache miss each.
class PoseChain {
   public:
    static constexpr size_t kInline = 4;
    size_t size() const { return size_; }
    const PoseLink& operator[](size_t i) const { return i < kInline ? near_[i] : far_[i - kInline]; }
    void clear() {
        size_ = 0;
        far_.clear();
    }
    void push_back(const PoseLink& l) {
        if (size_ < kInline) near_[size_] = l;
        else far_.push_back(l);
        ++size_;
    }

   private:
    PoseLink near_[kInline]{};
    std::vector<PoseLink> far_;
    size_t size_ = 0;
};

// An object above static colliders, shared by all of them: its local pose as last seen and a
// version that moves on whenever that pose changes. A collider that noted the versions of its
// ancestors, with the hierarchy unchanged since, needs to compare only its own object.
struct AncestorNode {
    uint64_t checkedStep = 0;  // the step whose pass last compared it
    uint64_t version = 0;
    const GameObject* ptr = nullptr;
    Vec3 pos{0, 0, 0};
    Quat rot{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    HandleId object;
};

struct ColliderRec {
    // What the per-step pass reads for every collider comes first.
    bool live = false;
    bool trigger = false;
    bool warned = false;  // a non-finite pose was reported once
    uint32_t body = 0;    // body slot it belongs to, 0 for static
    Ref<Collider> ref;
    // The collider as of the last pass that met it, and its place in the registry then: both hold
    // while no collider has been made or deleted since.
    Collider* raw = nullptr;
    uint32_t order = 0;
    ShapeSig sig;
    uint64_t seenStep = 0;  // the step whose collider pass last met its live collider
    // The structure and body-set epochs when `body` was last looked up: while both still hold,
    // a look-up would find the same body.
    uint64_t attachStructure = 0, attachBodies = 0;
    // Static only: the ancestors' nodes and versions when `chain` was last found current, and the
    // structure epoch then (0: not noted, the chain is compared link by link).
    uint64_t chainStructure = 0;
    uint32_t ancestors = 0;
    uint32_t ancestorNode[PoseChain::kInline - 1]{};
    uint64_t ancestorVersion[PoseChain::kInline - 1]{};
    PoseChain chain;  // static only: the hierarchy lastPos/lastRot came from
    Vec3 lastPos{0, 0, 0};  // world pose last given to a static object
    Quat lastRot{1, 0, 0, 0};
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static collider or trigger ghost; null for a compound child
    int child = -1;                             // index in the body's compound
    btTransform localToBody = btTransform::getIdentity();
    std::vector<uint64_t> watching;  // static only: the objects of `chain` it is listed under in `watchers`
    // A trigger that follows a body: the last product of the body's basis and localToBody's, and
    // the two it came from (a car on a straight stretch keeps the same basis step after step).
    bool followKnown = false;
    btMatrix3x3 followBody = btMatrix3x3::getIdentity(), followLocal = btMatrix3x3::getIdentity(),
                followBasis = btMatrix3x3::getIdentity();
};

struct VehicleRec;

struct BodyRec {
    Ref<Rigidbody> ref;
    // The component and its object when SyncBodies last met it: addresses to prefetch, never read
    // through (ref says whether it still lives).
    const Rigidbody* rb = nullptr;
    const GameObject* object = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // for a body without colliders
    std::unique_ptr<btRigidBody> body;
    std::vector<uint32_t> children;  // collider slots, in compound order
    std::vector<uint32_t> triggers;  // trigger collider slots that follow this body
    bool inWorld = false;
    bool kinematic = false;
    bool dirty = true;  // compound or mass properties must be rebuilt
    float mass = 1;
    bool gravity = true;
    float drag = 0, angularDrag = 0;
    bool freezeRotation = false;
    Vec3 com{0, 0, 0};  // centre of mass in the object's frame
    // A kinematic body's frame: the last world rotation turned into a basis, and whether that
    // basis passed the finiteness check.
    bool frameKnown = false;
    bool frameFinite = false;
    Quat frameRot{1, 0, 0, 0};
    btMatrix3x3 frameBasis = btMatrix3x3::getIdentity();
    // A kinematic body's spin as Bullet last worked it out from two bases a step apart: the same
    // two bases and step give the same spin.
    bool spinKnown = false;
    btScalar spinStep = 0;
    btMatrix3x3 spinFrom = btMatrix3x3::getIdentity(), spinTo = btMatrix3x3::getIdentity();
    btVector3 spin{0, 0, 0};
    // What was written back after the last step: a difference means game code moved it.
    Vec3 lastLocalPos{0, 0, 0};
    Quat lastLocalRot{1, 0, 0, 0};
    Vec3 lastVel{0, 0, 0}, lastAngVel{0, 0, 0};
    uint64_t teleports = 0;
    bool wroteBack = false;
    bool alwaysAwake = false;
    bool warned = false;
    bool seen = false;
    bool live = false;
};

// A raycast vehicle on a body; owned here so it dies with the body or the world.
struct VehicleSetup {
    struct Wheel {
        Vec3 connection{0, 0, 0};  // in the chassis (centre-of-mass) frame
        bool front = false;
    };
    std::vector<Wheel> wheels;
    float restLength = 0.3f, radius = 0.36f;
    float stiffness = 30, damping = 3.5f, compression = 2.4f, friction = 2.6f, rollInfluence = 0.05f;
    float maxTravelCm = 30, maxForce = 60000;
    Vec3 com{0, 0, 0};
    bool operator==(const VehicleSetup& o) const;
};

struct SolidHit {
    const btCollisionObject* object = nullptr;
    btScalar fraction = 1;
    btVector3 point{0, 0, 0}, normal{0, 1, 0};
};
// Closest solid (non-trigger) hit along from..to, skipping the parts of body `skipBody` (0: none).
bool SolidRaycast(btCollisionWorld& world, const btVector3& from, const btVector3& to, int skipBody, SolidHit& out);

// Re-links a broadphase tree's own nodes into a shape that is cheap to walk: the leaves whose
// boxes are huge next to the whole tree apart from the rest, each part split at its median.
void ReshapeTree(btDbvt& tree);

class Raycaster final : public btVehicleRaycaster {
   public:
    Raycaster(btCollisionWorld* w, const btCollisionObject* self) : world_(w), self_(self) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

   private:
    btCollisionWorld* world_;
    const btCollisionObject* self_;
};

struct VehicleRec {
    Ref<Component> owner;
    uint32_t body = 0;
    VehicleSetup setup;
    std::unique_ptr<Raycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool inWorld = false;
    bool live = false;
};

struct Pair {
    uint64_t key;  // low collider slot << 32 | high slot
    bool trigger;
    Vec3 point, normal, relVel;
    bool operator<(const Pair& o) const { return key < o.key; }
};

struct Impl {
    Impl();
    ~Impl();
    void Reset();
    void CreateWorld();
    void DestroyWorld();

    void Step(double dt, std::vector<ContactEvent>& out);
    void BalanceStaticTree();

    // ---- mirroring --------------------------------------------------------------------------
    void SyncBodies();
    void SyncColliders();
    // The per-step work for one collider of the registry (at its index `at`).
    void VisitCollider(Collider* c, size_t at, bool bodiesChanged, uint64_t structure);
    // Lists a static record under the objects of its chain (again, if the chain's objects changed).
    void Watch(uint32_t slot);
    void Unwatch(uint32_t slot);
    void SweepDeadColliders();
    // Compares the ancestor's live pose with its node once per step.
    const AncestorNode& CheckAncestor(uint32_t node);
    // Notes the ancestors of `o` (the chain just saved or found current) in `r`.
    void NoteAncestors(const GameObject& o, ColliderRec& r, uint64_t structure);
    bool AncestorsUnchanged(const ColliderRec& r, uint64_t structure);
    void RebuildBody(uint32_t slot);
    void PoseBodiesBeforeStep(float dt);
    void WriteBackAfterStep();
    void SyncVehicles();
    void CollectContacts(std::vector<ContactEvent>& out);

    uint32_t EnsureBody(Rigidbody* rb);
    void RemoveBody(uint32_t slot);
    void RemoveCollider(uint32_t slot);
    void AddToWorld(BodyRec& b);
    void RemoveFromWorld(BodyRec& b);
    BodyRec* BodyOf(const Rigidbody* rb);
    ColliderRec* ColliderAt(uint32_t slot);
    btTransform BodyFrame(const BodyRec& b) const;  // object pose * centre-of-mass offset
    void DropPairsOf(uint32_t colliderSlot);
    uint32_t ColliderOf(const btCollisionObject* o, int index) const;

    // ---- vehicles ------------------------------------------------------------------------------
    // The vehicle of `owner` on `rb`, made (or re-made when the setup changed) as needed. Valid until
    // the next step. Null when the body cannot carry one yet.
    btRaycastVehicle* AcquireVehicle(Component* owner, Rigidbody* rb, const VehicleSetup& setup);
    btRaycastVehicle* FindVehicle(const Component* owner);
    btRigidBody* ChassisOf(const Rigidbody* rb);
    void RemoveVehicle(size_t index);

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btGhostPairCallback> ghostCallback;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btVector3 gravity{0, -9.81f, 0};

    BulletPhysics* owner = nullptr;
    std::vector<ColliderRec> colliders;  // slot 0 is never used
    std::vector<uint32_t> freeColliders;
    std::vector<BodyRec> bodies;  // slot 0 is never used
    std::vector<uint32_t> freeBodies;
    std::vector<VehicleRec> vehicles;
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // shapes freed once compounds are rebuilt
    std::vector<Pair> pairs, current;
    std::vector<Rigidbody*> lastRigidbodies;
    std::vector<AncestorNode> ancestorNodes;  // index 0 is never used
    std::unordered_map<uint64_t, uint32_t> ancestorByHandle;
    static constexpr uint64_t kRecheckSteps = 16;
    uint64_t steps = 0;
    uint64_t bodyEpoch = 1;  // changes whenever a body record comes or goes
    uint64_t lastRebuild = 0;  // the step the broadphase's fixed tree was last re-shaped
    size_t liveColliders = 0;  // live collider records
    size_t seenColliders = 0;  // of them, met by this step's collider pass
    // Change tracking. A full collider pass runs when anything but poses and shapes may have
    // changed: a collider made or deleted, an activity or enabled flag, the hierarchy, the bodies.
    // Otherwise only the colliders that can have changed are visited: a shape differs, their
    // periodic look-up is due, or they are static under an object whose transform was handed out.
    struct PassEpochs {
        uint64_t structure = 0, activity = 0, colliders = 0, bodies = 0;
        bool operator==(const PassEpochs&) const = default;
    };
    bool fullPassNeeded = true;
    PassEpochs lastPass;
    std::unordered_map<uint64_t, std::vector<uint32_t>> watchers;  // object handle -> static slots under it
    std::vector<uint32_t> watchedIndex;  // by handle index: entries in `watchers` under that index
    std::vector<uint32_t> unrecorded;  // registry indices of counting colliders left without a record
    std::vector<HandleId> handedOut;
    std::vector<uint32_t> visits;
    uint64_t fullPasses = 0, quickPasses = 0;
};

}  // namespace tg::bullet
