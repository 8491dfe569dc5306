// Index
//   helpers ....... poses, shapes, filters
//   Impl .......... the Bullet world's life
//   mirroring ..... bodies, colliders, compounds, poses before and after a step
//   contacts ...... manifolds to begin/end events
//   vehicles ...... raycast vehicles owned by their chassis
//   BulletPhysics . the public face
#include "platform/physics/BulletWorld.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace tg::bullet {

// ---- helpers ------------------------------------------------------------------------------------

namespace {

struct Pose {
    Vec3 pos{0, 0, 0};
    Quat rot{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
};

// The object's world pose in one walk up its parents (the same composition as Transform).
Pose WorldPose(const GameObject& o) {
    const Transform& t = o.transform();
    if (!o.parent()) return {t.localPosition, t.localRotation, t.localScale};
    Pose p = WorldPose(*o.parent());
    return {p.pos + p.rot * (p.scale * t.localPosition), p.rot * t.localRotation, p.scale * t.localScale};
}

// Equal bits are equal values for the finite numbers a record keeps (it never keeps a NaN); only
// a sign of zero needs the comparison proper.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Asks for the first `lines` cache lines of an object that will be read soon.
inline void Prefetch(const void* p, int lines) {
    if (!p) return;
    for (int i = 0; i < lines; ++i) __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
}

// The transform's local pose equals these values (bits first; a sign of zero needs the values).
[[gnu::noinline]] bool SameLocalValues(const Vec3& pos, const Quat& rot, const Vec3& scale, const Transform& t) {
    return pos == t.localPosition && rot == t.localRotation && scale == t.localScale;
}
inline bool SameLocal(const Vec3& pos, const Quat& rot, const Vec3& scale, const Transform& t) {
    if (SameBits(pos, t.localPosition) && SameBits(rot, t.localRotation) && SameBits(scale, t.localScale)) return true;
    return SameLocalValues(pos, rot, scale, t);
}

bool SameLink(const GameObject& g, const PoseLink& l) {
    return l.object == g.handle() && SameLocal(l.pos, l.rot, l.scale, g.transform());
}

bool SameChain(const GameObject& o, const PoseChain& chain) {
    size_t i = 0;
    for (const GameObject* g = &o; g; g = g->parent(), ++i) {
        if (i >= chain.size()) return false;
        if (!SameLink(*g, chain[i])) return false;
    }
    return i == chain.size();
}

uint64_t HandleKey(HandleId h) { return uint64_t{h.index} << 32 | h.generation; }

void SaveChain(const GameObject& o, PoseChain& chain) {
    chain.clear();
    for (const GameObject* g = &o; g; g = g->parent())
        chain.push_back({g->handle(), g->transform().localPosition, g->transform().localRotation, g->transform().localScale});
}

btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(bullet::ToBt(q), bullet::ToBt(p)); }

ShapeSig SigOf(const Collider& c, const Vec3& scale) {
    ShapeSig s;
    s.shape = static_cast<int>(c.shape());
    s.center = c.center;
    s.scale = scale;
    s.trigger = c.isTrigger;
    switch (c.shape()) {
        case Collider::Shape::Box: s.size = static_cast<const BoxCollider&>(c).size; break;
        case Collider::Shape::Sphere: s.radius = static_cast<const SphereCollider&>(c).radius; break;
        case Collider::Shape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            s.radius = k.radius;
            s.height = k.height;
            s.direction = k.direction;
            break;
        }
        case Collider::Shape::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            s.size = m.size;
            s.points = m.points.size();
            break;
        }
    }
    return s;
}

// The whole signature compared by value: a sign of zero may differ in bits only.
[[gnu::noinline]] bool SameSig(const Collider& c, const ShapeSig& s) { return SigOf(c, s.scale) == s; }

// SigOf(c, s.scale) == s, without building the signature: the per-step check of every collider.
// The record's kind stands for c.shape(): a record is only ever compared with the collider it was
// built from, and a collider's kind is that of its class. Kept small enough to inline, with the
// rare comparison by value out of line.
[[gnu::always_inline]] inline bool SameShape(const Collider& c, const ShapeSig& s) {
    if (s.shape < static_cast<int>(Collider::Shape::Box) || s.shape > static_cast<int>(Collider::Shape::Mesh)) return false;
    const auto kind = static_cast<Collider::Shape>(s.shape);
    if (c.isTrigger != s.trigger) return false;
    bool same = SameBits(c.center, s.center);
    switch (kind) {
        case Collider::Shape::Box: same = same && SameBits(static_cast<const BoxCollider&>(c).size, s.size); break;
        case Collider::Shape::Sphere: same = same && SameBits(static_cast<const SphereCollider&>(c).radius, s.radius); break;
        case Collider::Shape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            same = same && SameBits(k.radius, s.radius) && SameBits(k.height, s.height) && k.direction == s.direction;
            break;
        }
        case Collider::Shape::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            same = same && SameBits(m.size, s.size) && m.points.size() == s.points;
            break;
        }
    }
    return same || SameSig(c, s);
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const ShapeSig& s) {
    const Vec3 a = glm::abs(s.scale);
    auto box = [](Vec3 full) {
        Vec3 h = glm::max(glm::abs(full) * 0.5f, Vec3(0.005f));
        return std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    };
    switch (c.shape()) {
        case Collider::Shape::Box: return box(s.size * a);
        case Collider::Shape::Sphere:
            return std::make_unique<btSphereShape>(std::max(0.005f, s.radius * std::max({a.x, a.y, a.z})));
        case Collider::Shape::Capsule: {
            int d = std::clamp(s.direction, 0, 2);
            float axial = a[d];
            float radial = d == 0 ? std::max(a.y, a.z) : d == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
            float r = std::max(0.005f, s.radius * radial);
            float h = std::max(0.0f, s.height * axial - 2 * r);
            if (d == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case Collider::Shape::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            if (m.points.size() < 4) return box(s.size * a);
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& p : m.points) hull->addPoint(bullet::ToBt(p * s.scale), false);
            hull->recalcLocalAabb();
            return hull;
        }
    }
    return box(Vec3(1));
}

// The collider's own frame in the world: its object's pose moved by its centre offset.
btTransform ColliderFrame(const Pose& p, const Vec3& center) {
    return ToBt(p.pos + p.rot * (center * p.scale), p.rot);
}

// Game code (or a scenario's `set`) can write anything into a transform or a Rigidbody; a NaN that
// reached Bullet's broadphase would poison every later step, so such values are held back.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool FiniteOrigin(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z());
}
bool FiniteBasis(const btTransform& t) {
    // A basis of moderate finite numbers always has a finite rotation (the square root Bullet
    // takes is of at least 1): only other bases need the rotation worked out.
    const btMatrix3x3& m = t.getBasis();
    bool moderate = true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) moderate = moderate && std::fabs(m[r][c]) < btScalar(1e6);
    if (moderate) return true;
    btQuaternion q = t.getRotation();
    return std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}
bool Finite(const btTransform& t) { return FiniteOrigin(t) && FiniteBasis(t); }
bool Finite(const ShapeSig& s) {
    return Finite(s.size) && Finite(s.center) && Finite(s.scale) && std::isfinite(s.radius) && std::isfinite(s.height);
}
float Sane(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
void WarnOnce(bool& warned, const GameObject* o, const char* what) {
    if (warned) return;
    warned = true;
    log::Warn("physics: {} of '{}' is not a finite number; ignored until it is", what, o ? o->Path() : std::string("?"));
}

bool NearlySame(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

class Filter final : public btOverlapFilterCallback {
   public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        // Parts of one body never touch each other (a car's stop trigger and its own box).
        int b0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex2();
        int b1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex2();
        return b0 == 0 || b0 != b1;
    }
};

// Exact ray against a box: Bullet's GJK ray test drifts by centimetres on boxes hundreds of metres
// wide (the city's ground slabs), which makes wheels bounce.
bool RayBox(const btBoxShape& box, const btTransform& xf, const btVector3& from, const btVector3& to, btScalar& frac,
            btVector3& normal) {
    btTransform inv = xf.inverse();
    btVector3 o = inv * from, d = inv * to - o;
    btVector3 h = box.getHalfExtentsWithMargin();
    btScalar tmin = 0, tmax = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        btScalar t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i], s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            side = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0) return false;  // starts inside: no hit, as Bullet does for convex shapes
    btVector3 n(0, 0, 0);
    n[axis] = side;
    frac = tmin;
    normal = xf.getBasis() * n;
    return true;
}

struct ShapeHit {
    btScalar frac = 1;
    btVector3 normal{0, 1, 0};
    bool hit = false;
};

void RayShape(btCollisionObject* obj, const btCollisionShape* shape, const btTransform& xf, const btVector3& from,
              const btVector3& to, ShapeHit& best) {
    btScalar frac;
    btVector3 n;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            if (RayBox(*static_cast<const btBoxShape*>(shape), xf, from, to, frac, n) && frac < best.frac) best = {frac, n, true};
            return;
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < c->getNumChildShapes(); ++i) RayShape(obj, c->getChildShape(i), xf * c->getChildTransform(i), from, to, best);
            return;
        }
        default: {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            btTransform f(btQuaternion::getIdentity(), from), t(btQuaternion::getIdentity(), to);
            btCollisionWorld::rayTestSingle(f, t, obj, shape, xf, cb);
            if (cb.hasHit() && cb.m_closestHitFraction < best.frac) best = {cb.m_closestHitFraction, cb.m_hitNormalWorld, true};
        }
    }
}

struct Candidates final : btBroadphaseRayCallback {
    std::vector<btCollisionObject*>& out;
    explicit Candidates(std::vector<btCollisionObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (!(proxy->m_collisionFilterGroup & (kStatic | kKinematic | kDynamic))) return true;
        out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Bullet's world, with the velocities of kinematic bodies worked out as Bullet does each step, but
// the angular part of a body whose bases are the same bits as last step taken from that step: on
// a straight road a car's rotation does not change, and working out a spin from it takes a matrix
// inverse, a quaternion and an arc cosine.
class KinematicWorld final : public btDiscreteDynamicsWorld {
   public:
    KinematicWorld(Impl& impl, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), impl_(impl) {}

   protected:
    // Each body's state is its own, so only the order of the visits differs from Bullet's walk
    // over every collision object (the city's fixed ones included): ours are all the bodies.
    void saveKinematicState(btScalar timeStep) override {
        for (BodyRec& rec : impl_.bodies) {
            if (!rec.live || !rec.inWorld || !rec.body) continue;
            btRigidBody* body = rec.body.get();
            if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
            if (timeStep == btScalar(0) || body->getMotionState()) {
                rec.spinKnown = false;
                body->saveKinematicState(timeStep);
                continue;
            }
            const btTransform& from = body->getInterpolationWorldTransform();
            const btTransform& to = body->getWorldTransform();
            if (rec.spinKnown && rec.spinStep == timeStep && SameBits(rec.spinFrom, from.getBasis()) &&
                SameBits(rec.spinTo, to.getBasis())) {
                // btRigidBody::saveKinematicState with the spin known.
                const btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
                body->setLinearVelocity(linear);
                body->setAngularVelocity(rec.spin);
                body->setInterpolationLinearVelocity(linear);
                body->setInterpolationAngularVelocity(rec.spin);
                body->setInterpolationWorldTransform(to);
                continue;
            }
            rec.spinFrom = from.getBasis();
            rec.spinTo = to.getBasis();
            rec.spinStep = timeStep;
            body->saveKinematicState(timeStep);
            rec.spin = body->getAngularVelocity();
            rec.spinKnown = true;
        }
    }

   private:
    Impl& impl_;
};

}  // namespace

// Re-links a Bullet tree's own nodes into a new shape over the same leaves: the huge leaves (a
// quarter of the whole or more) in one subtree under the root, the rest in another.
void ReshapeTree(btDbvt& tree) {
    if (!tree.m_root || tree.m_leaves < 3) return;
    std::vector<btDbvtNode*> leaves, inner;
    leaves.reserve(static_cast<size_t>(tree.m_leaves));
    inner.reserve(static_cast<size_t>(tree.m_leaves));
    auto collect = [&](auto& self, btDbvtNode* n) -> void {
        if (n->isleaf()) {
            leaves.push_back(n);
            return;
        }
        inner.push_back(n);
        self(self, n->childs[0]);
        self(self, n->childs[1]);
    };
    collect(collect, tree.m_root);
    if (inner.size() + 1 != leaves.size()) return;  // not a tree this code understands: leave it be
    const btVector3 whole = tree.m_root->volume.Extents();
    const btScalar huge = std::max(whole.x(), whole.z()) / 4;
    auto big = std::partition(leaves.begin(), leaves.end(), [huge](const btDbvtNode* n) {
        const btVector3 e = n->volume.Extents();
        return std::max(e.x(), e.z()) > huge;
    });
    // Each split is the one, along any axis, that least expects a moving box to meet both halves:
    // the sum over the halves of their leaf counts times their volumes grown by that box. The
    // boxes walked against this tree are the moving tree's nodes, groups of cars as often as one.
    static constexpr btScalar kQuery = 30;  // m
    auto cost = [](const btDbvtVolume& v) {
        const btVector3 e = v.Lengths() + btVector3(kQuery, kQuery, kQuery);
        return e.x() * e.y() * e.z();
    };
    std::vector<btScalar> right(leaves.size());
    size_t next = 0;
    auto build = [&](auto& self, btDbvtNode** first, btDbvtNode** last, btDbvtNode* parent) -> btDbvtNode* {
        const size_t n = static_cast<size_t>(last - first);
        if (n == 1) {
            (*first)->parent = parent;
            return *first;
        }
        auto byAxis = [first, last](int axis) {
            std::sort(first, last, [axis](const btDbvtNode* x, const btDbvtNode* y) {
                return x->volume.Center()[axis] < y->volume.Center()[axis];
            });
        };
        int bestAxis = 0;
        size_t bestSplit = n / 2;
        btScalar best = std::numeric_limits<btScalar>::max();
        for (int axis = 0; axis < 3; ++axis) {
            byAxis(axis);
            btDbvtVolume v = first[n - 1]->volume;
            for (size_t i = n - 1; i > 0; --i) {
                Merge(v, first[i]->volume, v);
                right[i] = cost(v) * static_cast<btScalar>(n - i);
            }
            v = first[0]->volume;
            for (size_t i = 1; i < n; ++i) {
                const btScalar c = cost(v) * static_cast<btScalar>(i) + right[i];
                if (c < best) {
                    best = c;
                    bestAxis = axis;
                    bestSplit = i;
                }
                Merge(v, first[i]->volume, v);
            }
        }
        byAxis(bestAxis);
        btDbvtNode** mid = first + bestSplit;
        btDbvtNode* node = inner[next++];
        node->parent = parent;
        node->childs[0] = self(self, first, mid, node);
        node->childs[1] = self(self, mid, last, node);
        Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
        return node;
    };
    btDbvtNode** all = leaves.data();
    btDbvtNode** split = all + (big - leaves.begin());
    btDbvtNode** end = all + leaves.size();
    btDbvtNode* root;
    if (split == all || split == end) {
        root = build(build, all, end, nullptr);
    } else {
        root = inner[next++];
        root->parent = nullptr;
        root->childs[0] = build(build, all, split, root);
        root->childs[1] = build(build, split, end, root);
        Merge(root->childs[0]->volume, root->childs[1]->volume, root->volume);
    }
    tree.m_root = root;
    tree.m_opath = 0;
}

// Closest solid hit along from..to, skipping the parts of body `skipBody` (0: none).
bool SolidRaycast(btCollisionWorld& world, const btVector3& from, const btVector3& to, int skipBody, SolidHit& out) {
    thread_local std::vector<btCollisionObject*> found;
    found.clear();
    Candidates cb(found);
    btVector3 dir = to - from;
    btScalar len = dir.length();
    if (len <= 0) return false;
    btVector3 unit = dir / len;
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = unit[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / unit[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    cb.m_lambda_max = len;
    world.getBroadphase()->rayTest(from, to, cb);
    ShapeHit best;
    const btCollisionObject* bestObj = nullptr;
    for (btCollisionObject* o : found) {
        if (skipBody != 0 && o->getUserIndex2() == skipBody) continue;
        ShapeHit h = best;
        RayShape(o, o->getCollisionShape(), o->getWorldTransform(), from, to, h);
        if (h.hit && h.frac < best.frac) {
            best = h;
            bestObj = o;
        }
    }
    if (!bestObj) return false;
    out.object = bestObj;
    out.fraction = best.frac;
    out.point = from.lerp(to, best.frac);
    out.normal = best.normal.normalized();
    return true;
}

int MaskOf(int group) {
    switch (group) {
        case kStatic: return kDynamic | kBodyTrigger | kRay;
        case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger | kRay;
        case kDynamic: return kStatic | kKinematic | kDynamic | kStaticTrigger | kBodyTrigger | kRay;
        case kStaticTrigger: return kKinematic | kDynamic | kBodyTrigger;
        case kBodyTrigger: return kStatic | kKinematic | kDynamic | kStaticTrigger | kBodyTrigger;
        default: return 0;
    }
}

bool VehicleSetup::operator==(const VehicleSetup& o) const {
    if (wheels.size() != o.wheels.size()) return false;
    for (size_t i = 0; i < wheels.size(); ++i)
        if (wheels[i].connection != o.wheels[i].connection || wheels[i].front != o.wheels[i].front) return false;
    return restLength == o.restLength && radius == o.radius && stiffness == o.stiffness && damping == o.damping &&
           compression == o.compression && friction == o.friction && rollInfluence == o.rollInfluence &&
           maxTravelCm == o.maxTravelCm && maxForce == o.maxForce && com == o.com;
}

void* Raycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    SolidHit hit;
    if (!SolidRaycast(*world_, from, to, self_->getUserIndex2(), hit)) return nullptr;
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    return const_cast<btCollisionObject*>(hit.object);
}

// ---- Impl -------------------------------------------------------------------------------------------

Impl::Impl() {
    colliders.emplace_back();
    bodies.emplace_back();
    CreateWorld();
}

Impl::~Impl() { DestroyWorld(); }

void Impl::CreateWorld() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->m_deferedcollide = true;  // one tree-against-tree pass a step instead of a query per moved proxy
    // A moving proxy's box is stretched ahead of it by half its own size when it is re-inserted,
    // so a car crossing town re-enters the tree every few steps instead of every step. The boxes
    // only decide which pairs the narrow phase looks at, never what it finds.
    broadphase->m_prediction = 0.5f;
    ghostCallback = std::make_unique<btGhostPairCallback>();
    broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(ghostCallback.get());
    filter = std::make_unique<Filter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<KinematicWorld>(*this, dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(gravity);
    // Only moving things need their bounds refreshed each step; static ones are refreshed when moved.
    world->setForceUpdateAllAabbs(false);
    lastRebuild = 0;
}

void Impl::DestroyWorld() {
    // Vehicles and bodies leave the world before anything they point at goes.
    for (auto& v : vehicles)
        if (v.inWorld && world) world->removeAction(v.vehicle.get());
    vehicles.clear();
    for (auto& b : bodies)
        if (b.live && b.inWorld && world) world->removeRigidBody(b.body.get());
    for (auto& c : colliders)
        if (c.live && c.object && world) world->removeCollisionObject(c.object.get());
    bodies.clear();
    bodies.emplace_back();
    colliders.clear();
    colliders.emplace_back();
    liveColliders = seenColliders = 0;
    freeBodies.clear();
    freeColliders.clear();
    graveyard.clear();
    pairs.clear();
    current.clear();
    lastRigidbodies.clear();
    ancestorNodes.clear();
    ancestorByHandle.clear();
    watchers.clear();
    watchedIndex.clear();
    unrecorded.clear();
    fullPassNeeded = true;
    world.reset();
    solver.reset();
    broadphase.reset();
    filter.reset();
    ghostCallback.reset();
    dispatcher.reset();
    config.reset();
}

void Impl::Reset() {
    DestroyWorld();
    CreateWorld();
}

void Impl::Step(double dt, std::vector<ContactEvent>& out) {
    ++steps;
    SyncBodies();
    SyncColliders();
    SweepDeadColliders();
    for (uint32_t i = 1; i < bodies.size(); ++i)
        if (bodies[i].live && bodies[i].dirty) RebuildBody(i);
    graveyard.clear();
    SyncVehicles();
    PoseBodiesBeforeStep(static_cast<float>(dt));
    world->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    BalanceStaticTree();
    WriteBackAfterStep();
    CollectContacts(out);
}

// Bullet moves a proxy that has stood still into its tree of fixed ones one insertion at a time,
// and its re-balancing passes re-insert leaves from the root, so a scene's statics end up in a
// deep tree in which the few huge ones (the ground slabs) sit low down: every moving proxy is
// walked down each of their enlarged ancestors, every step. Once the fixed set has changed (at
// most every kRebuildSteps steps) the tree is re-shaped. Only the order in which pairs are
// found changes, not which.
void Impl::BalanceStaticTree() {
    constexpr uint64_t kRebuildSteps = 30;
    if (broadphase->m_fixedleft == 0 || steps < lastRebuild + kRebuildSteps) return;
    lastRebuild = steps;
    broadphase->m_fixedleft = 0;  // no more of Bullet's passes over the fixed tree until it changes
    ReshapeTree(broadphase->m_sets[1]);
}

// ---- mirroring --------------------------------------------------------------------------------------

BodyRec* Impl::BodyOf(const Rigidbody* rb) {
    if (!rb) return nullptr;
    uint32_t id = rb->backendId;
    if (id == 0 || id >= bodies.size()) return nullptr;  // a stale id from an earlier world reads as none
    BodyRec& b = bodies[id];
    return b.live && b.ref.get() == rb ? &b : nullptr;
}

ColliderRec* Impl::ColliderAt(uint32_t slot) {
    if (slot == 0 || slot >= colliders.size() || !colliders[slot].live) return nullptr;
    return &colliders[slot];
}

btTransform Impl::BodyFrame(const BodyRec& b) const {
    const Rigidbody* rb = b.ref.get();
    if (!rb) return b.body->getWorldTransform();
    Pose p = WorldPose(*rb->gameObject());
    return ToBt(p.pos + p.rot * b.com, p.rot);
}

uint32_t Impl::EnsureBody(Rigidbody* rb) {
    if (BodyRec* b = BodyOf(rb)) return static_cast<uint32_t>(b - bodies.data());
    uint32_t slot;
    if (!freeBodies.empty()) {
        slot = freeBodies.back();
        freeBodies.pop_back();
    } else {
        slot = static_cast<uint32_t>(bodies.size());
        bodies.emplace_back();
    }
    BodyRec& b = bodies[slot];
    b = BodyRec{};
    ++bodyEpoch;
    b.ref = Ref<Rigidbody>(rb);
    b.live = true;
    b.dirty = true;
    b.kinematic = rb->isKinematic;
    b.mass = Sane(rb->mass, 1.0f);
    b.teleports = rb->teleports;
    b.placeholder = std::make_unique<btSphereShape>(0.05f);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.placeholder.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(-1);
    b.body->setUserIndex2(static_cast<int>(slot));
    btTransform start = BodyFrame(b);
    b.body->setWorldTransform(Finite(start) ? start : btTransform::getIdentity());
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    if (Finite(rb->velocity) && Finite(rb->angularVelocity)) {
        b.body->setLinearVelocity(bullet::ToBt(rb->velocity));
        b.body->setAngularVelocity(bullet::ToBt(rb->angularVelocity));
    }
    rb->backendId = slot;
    return slot;
}

void Impl::AddToWorld(BodyRec& b) {
    if (b.inWorld) return;
    int group = b.kinematic ? kKinematic : kDynamic;
    int mask = b.children.empty() ? 0 : MaskOf(group);
    world->addRigidBody(b.body.get(), group, mask);
    b.inWorld = true;
}

void Impl::RemoveFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void Impl::RemoveBody(uint32_t slot) {
    BodyRec& b = bodies[slot];
    for (size_t i = vehicles.size(); i-- > 0;)
        if (vehicles[i].body == slot) RemoveVehicle(i);
    // Its colliders become static ones (or go, if they stop counting) at the next collider pass.
    std::vector<uint32_t> parts = b.children;
    parts.insert(parts.end(), b.triggers.begin(), b.triggers.end());
    for (uint32_t c : parts) RemoveCollider(c);
    RemoveFromWorld(b);
    if (b.compound) graveyard.push_back(std::move(b.compound));
    if (b.placeholder) graveyard.push_back(std::move(b.placeholder));
    b.body.reset();
    b.live = false;
    ++bodyEpoch;
    b.ref.reset();
    b.children.clear();
    b.triggers.clear();
    freeBodies.push_back(slot);
}

void Impl::SyncBodies() {
    for (auto& b : bodies) b.seen = false;
    const std::vector<Rigidbody*>& all = physics_registry::Rigidbodies();
    for (size_t at = 0; at < all.size(); ++at) {
        // Bodies and their objects lie all over the heap: ask for a few ahead (as the colliders do).
        if (at + 8 < all.size()) __builtin_prefetch(all[at + 8]);
        if (at + 4 < all.size()) Prefetch(all[at + 4]->gameObject(), 3);
        Rigidbody* rb = all[at];
        GameObject* go = rb->gameObject();
        if (!go || go->world().physics() != owner || !Component::Internal::ActiveAndEnabled(*rb)) continue;
        uint32_t slot = EnsureBody(rb);
        BodyRec& b = bodies[slot];
        b.seen = true;
        b.rb = rb;
        b.object = go;
        if (b.kinematic != rb->isKinematic || b.mass != Sane(rb->mass, 1.0f)) b.dirty = true;
        if (b.gravity != rb->useGravity || b.drag != Sane(rb->drag, 0.0f) || b.angularDrag != Sane(rb->angularDrag, 0.0f) ||
            b.freezeRotation != rb->freezeRotation)
            b.dirty = true;
    }
    for (uint32_t i = 1; i < bodies.size(); ++i)
        if (bodies[i].live && !bodies[i].seen) RemoveBody(i);
}

void Impl::RemoveCollider(uint32_t slot) {
    ColliderRec& c = colliders[slot];
    if (!c.live) return;
    Unwatch(slot);
    DropPairsOf(slot);
    if (c.object) world->removeCollisionObject(c.object.get());
    if (c.body != 0 && c.body < bodies.size() && bodies[c.body].live) {
        BodyRec& b = bodies[c.body];
        auto drop = [slot](std::vector<uint32_t>& v) { v.erase(std::remove(v.begin(), v.end(), slot), v.end()); };
        if (c.trigger) drop(b.triggers);
        else {
            drop(b.children);
            b.dirty = true;
        }
    }
    if (c.shape) graveyard.push_back(std::move(c.shape));
    c.object.reset();
    c.live = false;
    --liveColliders;
    if (c.seenStep == steps) --seenColliders;
    if (Collider* col = c.ref.get(); col && col->backendId == slot) col->backendId = 0;
    c.ref.reset();
    freeColliders.push_back(slot);
}

void Impl::SyncColliders() {
    // Which body a collider belongs to, and where a body's part sits on it, change only when the
    // hierarchy or the set of bodies changes: checked for every collider when a Rigidbody comes or
    // goes, otherwise for each one every kRecheckSteps steps.
    const auto& rbs = physics_registry::Rigidbodies();
    const bool bodiesChanged = rbs != lastRigidbodies;
    if (bodiesChanged) lastRigidbodies = rbs;
    const std::vector<Collider*>& all = physics_registry::Colliders();
    const size_t count = all.size();
    const uint64_t structure = detail::StructureEpoch();
    tg::World* attached = owner->attachedWorld();
    if (attached) attached->TakePosesHandedOut(handedOut);
    const PassEpochs now{structure, detail::ActivityEpoch(), physics_registry::ColliderEpoch(), bodyEpoch};
    if (!attached || bodiesChanged || fullPassNeeded || !(now == lastPass)) {
        ++fullPasses;
        fullPassNeeded = false;
        lastPass = now;
        seenColliders = 0;
        unrecorded.clear();
        for (size_t at = 0; at < count; ++at) {
            // The colliders and their objects lie all over the heap: ask for the ones a few places
            // ahead before they are needed (the collider first, its object once that has arrived).
            // Both span a few cache lines: the fields read here are not all in the first.
            if (at + 16 < count) {
                const char* far = reinterpret_cast<const char*>(all[at + 16]);
                __builtin_prefetch(far);
                __builtin_prefetch(far + 64);
                __builtin_prefetch(far + 128);
            }
            if (at + 8 < count) {
                const Collider* ahead = all[at + 8];
                const char* object = reinterpret_cast<const char*>(ahead->gameObject());
                __builtin_prefetch(object);
                __builtin_prefetch(object + 64);
                __builtin_prefetch(object + 128);
                __builtin_prefetch(object + 192);
                if (ahead->backendId < colliders.size()) {
                    // Its record: the flags and epochs, the shape, the first link of its chain.
                    const char* rec = reinterpret_cast<const char*>(&colliders[ahead->backendId]);
                    __builtin_prefetch(rec);
                    __builtin_prefetch(rec + 64);
                    __builtin_prefetch(rec + 128);
                    __builtin_prefetch(rec + 192);
                }
            }
            Collider* c = all[at];
            VisitCollider(c, at, bodiesChanged, structure);
            const uint32_t slot = c->backendId;
            const bool recorded = slot != 0 && slot < colliders.size() && colliders[slot].live && colliders[slot].raw == c;
            if (!recorded && Component::Internal::ActiveAndEnabled(*c) && c->gameObject() && c->gameObject()->world().physics() == owner)
                unrecorded.push_back(static_cast<uint32_t>(at));
        }
        return;
    }
    // Nothing but poses and shapes can have changed since the last pass, and every live record's
    // collider is still the one it met then, at the same place in the registry.
    ++quickPasses;
    visits.clear();
    for (uint32_t slot = 1; slot < colliders.size(); ++slot) {
        const ColliderRec& r = colliders[slot];
        if (r.live && !SameShape(*r.raw, r.sig)) visits.push_back(r.order);
    }
    for (uint32_t slot = static_cast<uint32_t>((kRecheckSteps - steps % kRecheckSteps) % kRecheckSteps); slot < colliders.size();
         slot += kRecheckSteps) {
        const ColliderRec& r = colliders[slot];
        if (!r.live) continue;
        const bool attachKnown = r.attachStructure == structure && r.attachBodies == bodyEpoch;
        if (r.body != 0 || !attachKnown) visits.push_back(r.order);
    }
    for (HandleId h : handedOut) {
        // Most objects handed out (movers, wheels) have no static collider below them.
        if (h.index >= watchedIndex.size() || watchedIndex[h.index] == 0) continue;
        auto it = watchers.find(HandleKey(h));
        if (it == watchers.end()) continue;
        for (uint32_t slot : it->second)
            if (colliders[slot].live) visits.push_back(colliders[slot].order);
    }
    visits.insert(visits.end(), unrecorded.begin(), unrecorded.end());
    // In registry order, as a full pass meets them: Bullet's own lists keep the same order.
    std::sort(visits.begin(), visits.end());
    visits.erase(std::unique(visits.begin(), visits.end()), visits.end());
    for (uint32_t at : visits)
        if (at < count) VisitCollider(all[at], at, false, structure);
    seenColliders = liveColliders;  // none was deleted: the sweep has nothing to find
}

void Impl::VisitCollider(Collider* c, size_t at, bool bodiesChanged, uint64_t structure) {
    GameObject* go = c->gameObject();
    if (!go || go->world().physics() != owner) return;
    uint32_t slot = c->backendId;
    // The record's own handle names the collider: no lookup in the handle table needed.
    if (slot >= colliders.size() || !colliders[slot].live || !(colliders[slot].ref.id() == c->handle())) slot = 0;
    if (slot) {
        colliders[slot].seenStep = steps;
        ++seenColliders;
        colliders[slot].raw = c;
        colliders[slot].order = static_cast<uint32_t>(at);
    }
    if (!Component::Internal::ActiveAndEnabled(*c)) {
        if (slot) RemoveCollider(slot);
        return;
    }
    const bool recheck = !slot || bodiesChanged || (slot + steps) % kRecheckSteps == 0;
    if (!recheck && colliders[slot].body != 0) {
        // A body's part between checks: only its own shape settings can have changed.
        if (SameShape(*c, colliders[slot].sig)) return;
    }
    // A static collider's periodic check only asks again which body it belongs to; with the
    // hierarchy and the bodies as they were at its last look-up, the answer is still none.
    const bool attachKnown =
        slot && colliders[slot].attachStructure == structure && colliders[slot].attachBodies == bodyEpoch;
    if ((!recheck || attachKnown) && colliders[slot].body == 0) {
        // A static collider whose hierarchy has not moved: only its shape can have changed.
        ColliderRec& r = colliders[slot];
        bool still;
        if (AncestorsUnchanged(r, structure)) {
            still = SameLink(*go, r.chain[0]);
        } else {
            still = SameChain(*go, r.chain);
            if (still) NoteAncestors(*go, r, structure);
        }
        if (still && SameShape(*c, r.sig)) return;
    }
    Pose pose = WorldPose(*go);
    ShapeSig sig = SigOf(*c, pose.scale);
    if (!Finite(sig) || !Finite(pose.pos) || !std::isfinite(pose.rot.w) || !Finite(Vec3(pose.rot.x, pose.rot.y, pose.rot.z))) {
        if (slot) WarnOnce(colliders[slot].warned, go, "the pose or shape of a collider");
        else log::Warn("physics: the pose or shape of a collider of '{}' is not a finite number; ignored", go->Path());
        return;
    }
    BodyRec* body = nullptr;
    if (recheck && !attachKnown) {
        body = BodyOf(c->attachedRigidbody());
        if (slot) {
            colliders[slot].attachStructure = structure;
            colliders[slot].attachBodies = bodyEpoch;
        }
    } else if (uint32_t b = colliders[slot].body; b != 0 && b < bodies.size() && bodies[b].live) {
        body = &bodies[b];
    }
    uint32_t bodySlot = body ? static_cast<uint32_t>(body - bodies.data()) : 0;
    if (slot) {
        ColliderRec& r = colliders[slot];
        if (r.trigger != sig.trigger) {  // a different kind of contact from now on
            RemoveCollider(slot);
            slot = 0;
        } else if (r.sig != sig || r.body != bodySlot) {
            // Same collider, new shape or new owner: rebuild it but keep its contacts.
            if (r.object) world->removeCollisionObject(r.object.get());
            r.object.reset();
            if (r.body && r.body < bodies.size() && bodies[r.body].live) {
                BodyRec& old = bodies[r.body];
                auto drop = [slot](std::vector<uint32_t>& v) { v.erase(std::remove(v.begin(), v.end(), slot), v.end()); };
                drop(old.children);
                drop(old.triggers);
                old.dirty = true;
            }
            if (r.shape) graveyard.push_back(std::move(r.shape));
            r.body = 0;
            r.sig = ShapeSig{};
            r.sig.shape = -1;
        }
    }
    if (!slot) {
        if (!freeColliders.empty()) {
            slot = freeColliders.back();
            freeColliders.pop_back();
        } else {
            slot = static_cast<uint32_t>(colliders.size());
            colliders.emplace_back();
        }
        colliders[slot] = ColliderRec{};
        colliders[slot].ref = Ref<Collider>(c);
        colliders[slot].raw = c;
        colliders[slot].order = static_cast<uint32_t>(at);
        colliders[slot].live = true;
        colliders[slot].seenStep = steps;
        ++liveColliders;
        ++seenColliders;
        colliders[slot].trigger = sig.trigger;
        colliders[slot].sig.shape = -1;
        colliders[slot].attachStructure = structure;  // `body` was just looked up
        colliders[slot].attachBodies = bodyEpoch;
        c->backendId = slot;
    }
    ColliderRec& r = colliders[slot];
    btTransform frame = ColliderFrame(pose, c->center);
    if (r.sig.shape < 0) {  // (re)build
        r.sig = sig;
        r.body = bodySlot;
        r.shape = MakeShape(*c, sig);
        if (body) r.localToBody = BodyFrame(*body).inverse() * frame;
        if (r.trigger || !body) {
            auto obj = r.trigger ? std::unique_ptr<btCollisionObject>(std::make_unique<btGhostObject>())
                                 : std::make_unique<btCollisionObject>();
            obj->setCollisionShape(r.shape.get());
            obj->setUserIndex(static_cast<int>(slot));
            obj->setUserIndex2(static_cast<int>(bodySlot));
            obj->setUserIndex3(r.trigger ? 1 : 0);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            obj->setCollisionFlags(flags);
            obj->setWorldTransform(body ? body->body->getWorldTransform() * r.localToBody : frame);
            // Followers of bodies move every step; static ones sleep and are refreshed when moved.
            obj->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            int group = r.trigger ? (body ? kBodyTrigger : kStaticTrigger) : kStatic;
            world->addCollisionObject(obj.get(), group, MaskOf(group));
            r.object = std::move(obj);
            if (body && r.trigger) body->triggers.push_back(slot);
        } else {
            body->children.push_back(slot);
            std::sort(body->children.begin(), body->children.end());
            body->dirty = true;
        }
        r.lastPos = pose.pos;
        r.lastRot = pose.rot;
        if (body) {
            r.chain.clear();
            r.chainStructure = 0;
            Unwatch(slot);
        } else {
            SaveChain(*go, r.chain);
            NoteAncestors(*go, r, structure);
            Watch(slot);
        }
        return;
    }
    if (!body) {
        // A static collider moved by game code.
        if (pose.pos != r.lastPos || pose.rot != r.lastRot || c->center != r.sig.center) {
            r.lastPos = pose.pos;
            r.lastRot = pose.rot;
            r.object->setWorldTransform(frame);
            world->updateSingleAabb(r.object.get());
        }
        SaveChain(*go, r.chain);
        NoteAncestors(*go, r, structure);
        Watch(slot);
    } else {
        // A part of a body moved relative to it (a door, a re-centred box).
        btTransform local = BodyFrame(*body).inverse() * frame;
        if (!NearlySame(local, r.localToBody)) {
            r.localToBody = local;
            if (!r.trigger) body->dirty = true;
        }
    }
}

void Impl::Watch(uint32_t slot) {
    ColliderRec& r = colliders[slot];
    bool same = r.watching.size() == r.chain.size();
    for (size_t i = 0; same && i < r.chain.size(); ++i) same = r.watching[i] == HandleKey(r.chain[i].object);
    if (same) return;
    Unwatch(slot);
    for (size_t i = 0; i < r.chain.size(); ++i) {
        const uint64_t key = HandleKey(r.chain[i].object);
        r.watching.push_back(key);
        watchers[key].push_back(slot);
        const uint32_t index = r.chain[i].object.index;
        if (index >= watchedIndex.size()) watchedIndex.resize(index + 1, 0);
        ++watchedIndex[index];
    }
}

void Impl::Unwatch(uint32_t slot) {
    ColliderRec& r = colliders[slot];
    for (uint64_t key : r.watching) {
        auto it = watchers.find(key);
        if (it == watchers.end()) continue;
        auto& v = it->second;
        const size_t before = v.size();
        v.erase(std::remove(v.begin(), v.end(), slot), v.end());
        if (const uint32_t index = static_cast<uint32_t>(key >> 32); index < watchedIndex.size())
            watchedIndex[index] -= static_cast<uint32_t>(before - v.size());
        if (v.empty()) watchers.erase(it);
    }
    r.watching.clear();
}

const AncestorNode& Impl::CheckAncestor(uint32_t node) {
    AncestorNode& a = ancestorNodes[node];
    if (a.checkedStep != steps) {
        a.checkedStep = steps;
        const Transform& t = a.ptr->transform();
        if (!SameLocal(a.pos, a.rot, a.scale, t)) {
            a.pos = t.localPosition;
            a.rot = t.localRotation;
            a.scale = t.localScale;
            ++a.version;
        }
    }
    return a;
}

void Impl::NoteAncestors(const GameObject& o, ColliderRec& r, uint64_t structure) {
    r.chainStructure = 0;
    r.ancestors = 0;
    if (r.chain.size() > PoseChain::kInline) return;  // too deep: compared link by link
    if (ancestorNodes.empty()) ancestorNodes.emplace_back();
    for (const GameObject* g = o.parent(); g; g = g->parent()) {
        auto [it, fresh] = ancestorByHandle.try_emplace(HandleKey(g->handle()), 0);
        if (fresh) {
            it->second = static_cast<uint32_t>(ancestorNodes.size());
            AncestorNode a;
            a.object = g->handle();
            a.ptr = g;
            const Transform& t = g->transform();
            a.pos = t.localPosition;
            a.rot = t.localRotation;
            a.scale = t.localScale;
            a.checkedStep = steps;
            ancestorNodes.push_back(a);
        }
        const uint32_t n = it->second;
        r.ancestorNode[r.ancestors] = n;
        r.ancestorVersion[r.ancestors] = CheckAncestor(n).version;
        ++r.ancestors;
    }
    r.chainStructure = structure;
}

// While the hierarchy is as it was when the ancestors were noted, the chain's links above the
// collider's own object still hold exactly when each ancestor's version does: every change of
// an ancestor moves its version on.
bool Impl::AncestorsUnchanged(const ColliderRec& r, uint64_t structure) {
    if (r.chainStructure != structure || r.chain.size() != size_t{r.ancestors} + 1) return false;
    for (uint32_t k = 0; k < r.ancestors; ++k)
        if (CheckAncestor(r.ancestorNode[k]).version != r.ancestorVersion[k]) return false;
    return true;
}

void Impl::SweepDeadColliders() {
    // Colliders deleted since the last step left the registry; their records still hold Bullet objects.
    // One met in this step's collider pass is alive, and when the pass met them all there is none.
    if (seenColliders == liveColliders) return;
    for (uint32_t i = 1; i < colliders.size(); ++i)
        if (colliders[i].live && colliders[i].seenStep != steps && !colliders[i].ref) RemoveCollider(i);
}

void Impl::RebuildBody(uint32_t slot) {
    BodyRec& b = bodies[slot];
    Rigidbody* rb = b.ref.get();
    if (!rb) return;
    RemoveFromWorld(b);
    b.dirty = false;
    b.kinematic = rb->isKinematic;
    b.mass = Sane(rb->mass, 1.0f);
    b.gravity = rb->useGravity;
    b.drag = Sane(rb->drag, 0.0f);
    b.angularDrag = Sane(rb->angularDrag, 0.0f);
    b.freezeRotation = rb->freezeRotation;
    if (b.compound) graveyard.push_back(std::move(b.compound));
    btTransform frame = BodyFrame(b);
    if (!Finite(frame)) frame = b.body->getWorldTransform();
    // Parts sit where their objects are now (the centre of mass may have moved).
    const btTransform toBody = frame.inverse();
    auto place = [&](uint32_t c) {
        ColliderRec& r = colliders[c];
        Collider* col = r.ref.get();
        if (!col) return;
        btTransform local = toBody * ColliderFrame(WorldPose(*col->gameObject()), col->center);
        if (Finite(local)) r.localToBody = local;
    };
    for (uint32_t c : b.children) place(c);
    for (uint32_t c : b.triggers) place(c);
    btCollisionShape* shape = b.placeholder.get();
    if (!b.children.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        int index = 0;
        for (uint32_t c : b.children) {
            ColliderRec& r = colliders[c];
            b.compound->addChildShape(r.localToBody, r.shape.get());
            r.child = index++;
        }
        shape = b.compound.get();
    }
    btRigidBody& body = *b.body;
    body.setCollisionShape(shape);
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(frame);
    } else {
        body.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        const float mass = std::max(b.mass, 1e-4f);
        shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.forceActivationState(b.alwaysAwake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body.activate(true);
    }
    body.setWorldTransform(frame);
    body.updateInertiaTensor();
    // drag: the model's per-second fraction, Bullet's damping (exp keeps them equal for small steps)
    body.setDamping(std::clamp(1.0f - std::exp(-b.drag), 0.0f, 1.0f), std::clamp(1.0f - std::exp(-b.angularDrag), 0.0f, 1.0f));
    body.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
    if (b.gravity) body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    AddToWorld(b);  // sets world gravity on dynamic bodies that use it
    if (!b.gravity) body.setGravity(btVector3(0, 0, 0));
    if (b.kinematic) {
        rb->velocity = Vec3(0);
        rb->angularVelocity = Vec3(0);
    }
    b.wroteBack = false;
}

void Impl::PoseBodiesBeforeStep(float dt) {
    for (uint32_t i = 1; i < bodies.size(); ++i) {
        if (i + 3 < bodies.size()) {
            // What the step reads of a body a few places ahead: its component, object and Bullet body
            // (as of this step's SyncBodies: a stale address only makes a wasted prefetch).
            const BodyRec& ahead = bodies[i + 3];
            __builtin_prefetch(ahead.rb);
            Prefetch(ahead.object, 3);
            Prefetch(ahead.body.get(), 2);
        }
        BodyRec& b = bodies[i];
        if (!b.live) continue;
        Rigidbody* rb = b.ref.get();
        if (!rb) continue;
        btRigidBody& body = *b.body;
        const Transform& t = std::as_const(*rb->gameObject()).transform();  // read only: not handed out
        bool teleported = rb->teleports != b.teleports;
        b.teleports = rb->teleports;
        if (b.kinematic) {
            // BodyFrame(b) and Finite(target), with the basis of an unchanged rotation reused.
            const Pose p = WorldPose(*rb->gameObject());
            btTransform target;
            target.setOrigin(bullet::ToBt(p.pos + p.rot * b.com));
            if (!b.frameKnown || !SameBits(b.frameRot, p.rot)) {
                target.setRotation(bullet::ToBt(p.rot));
                b.frameKnown = true;
                b.frameRot = p.rot;
                b.frameBasis = target.getBasis();
                b.frameFinite = FiniteBasis(target);
            } else {
                target.setBasis(b.frameBasis);
            }
            if (!FiniteOrigin(target) || !b.frameFinite) {
                WarnOnce(b.warned, rb->gameObject(), "the transform of a kinematic body");
                continue;
            }
            // A jump no path could make in one step is a teleport, not a push at 300 m/s.
            // (Well inside the limit, the squared length answers without its square root.)
            const float limit = 300.0f * dt;
            const float jump2 = (target.getOrigin() - body.getWorldTransform().getOrigin()).length2();
            const bool far = !(jump2 < 0.81f * limit * limit) && std::sqrt(jump2) > limit;
            if (teleported || far) body.setInterpolationWorldTransform(target);
            body.setWorldTransform(target);
        } else {
            bool moved = b.wroteBack && (t.localPosition != b.lastLocalPos || t.localRotation != b.lastLocalRot);
            if (teleported || moved) {
                btTransform target = BodyFrame(b);
                if (Finite(target)) {
                    body.setWorldTransform(target);
                    body.setInterpolationWorldTransform(target);
                    body.activate(true);
                } else {
                    WarnOnce(b.warned, rb->gameObject(), "the transform of a body");
                }
            }
            if (!Finite(rb->velocity) || !Finite(rb->angularVelocity) || !Finite(rb->pendingForce) || !Finite(rb->pendingTorque)) {
                WarnOnce(b.warned, rb->gameObject(), "the velocity or force of a body");
                rb->velocity = b.lastVel;
                rb->angularVelocity = b.lastAngVel;
                rb->pendingForce = rb->pendingTorque = Vec3(0);
            }
            if (b.wroteBack && (rb->velocity != b.lastVel || rb->angularVelocity != b.lastAngVel)) {
                body.setLinearVelocity(bullet::ToBt(rb->velocity));
                body.setAngularVelocity(bullet::ToBt(rb->angularVelocity));
                body.activate(true);
            }
            if (rb->pendingForce != Vec3(0) || rb->pendingTorque != Vec3(0)) {
                body.applyCentralForce(bullet::ToBt(rb->pendingForce));
                body.applyTorque(bullet::ToBt(rb->pendingTorque));
                body.activate(true);
            }
        }
        rb->pendingForce = Vec3(0);
        rb->pendingTorque = Vec3(0);
        // Triggers are tested where their body is at the start of the step, like everything else.
        const btTransform& at = body.getWorldTransform();
        for (uint32_t c : b.triggers) {
            ColliderRec& r = colliders[c];
            if (!r.live || !r.object) continue;
            // at * r.localToBody, the product of the bases reused while both stand.
            if (!r.followKnown || !SameBits(r.followBody, at.getBasis()) || !SameBits(r.followLocal, r.localToBody.getBasis())) {
                r.followKnown = true;
                r.followBody = at.getBasis();
                r.followLocal = r.localToBody.getBasis();
                r.followBasis = at.getBasis() * r.localToBody.getBasis();
            }
            r.object->setWorldTransform(btTransform(r.followBasis, at(r.localToBody.getOrigin())));
        }
    }
}

void Impl::WriteBackAfterStep() {
    for (uint32_t i = 1; i < bodies.size(); ++i) {
        BodyRec& b = bodies[i];
        if (!b.live || b.kinematic) continue;
        Rigidbody* rb = b.ref.get();
        if (!rb) continue;
        btRigidBody& body = *b.body;
        if (!Finite(body.getWorldTransform()) || !std::isfinite(body.getLinearVelocity().length2())) {
            // Blown up (an impossible force, a degenerate shape): back where game code last saw it, at rest.
            WarnOnce(b.warned, rb->gameObject(), "the simulated pose of a body");
            body.setWorldTransform(BodyFrame(b));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            if (!Finite(body.getWorldTransform())) continue;
        }
        const btTransform& w = body.getWorldTransform();
        Quat rot = glm::normalize(FromBt(w.getRotation()));
        Vec3 pos = FromBt(w.getOrigin()) - rot * b.com;
        Transform& t = rb->gameObject()->transform();
        t.SetPosition(pos);
        t.SetRotation(rot);
        b.lastLocalPos = t.localPosition;
        b.lastLocalRot = t.localRotation;
        rb->velocity = FromBt(body.getLinearVelocity());
        rb->angularVelocity = FromBt(body.getAngularVelocity());
        b.lastVel = rb->velocity;
        b.lastAngVel = rb->angularVelocity;
        b.wroteBack = true;
    }
}

// ---- contacts ----------------------------------------------------------------------------------------

uint32_t Impl::ColliderOf(const btCollisionObject* o, int index) const {
    int own = o->getUserIndex();
    if (own > 0) return static_cast<uint32_t>(own);
    int slot = o->getUserIndex2();
    if (slot <= 0 || static_cast<size_t>(slot) >= bodies.size()) return 0;
    const BodyRec& b = bodies[static_cast<size_t>(slot)];
    if (b.children.empty()) return 0;
    if (index < 0 || static_cast<size_t>(index) >= b.children.size()) index = 0;
    return b.children[static_cast<size_t>(index)];
}

void Impl::DropPairsOf(uint32_t slot) {
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [slot](const Pair& p) {
                                   return static_cast<uint32_t>(p.key >> 32) == slot || static_cast<uint32_t>(p.key) == slot;
                               }),
                pairs.end());
}

void Impl::CollectContacts(std::vector<ContactEvent>& out) {
    current.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger = o0->getUserIndex3() == 1 || o1->getUserIndex3() == 1;
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            // Triggers count only a real overlap; solid contacts keep Bullet's own hysteresis.
            if (trigger && p.getDistance() > 0) continue;
            uint32_t a = ColliderOf(o0, p.m_index0), b = ColliderOf(o1, p.m_index1);
            if (a == 0 || b == 0 || a == b) continue;
            Pair pair;
            pair.trigger = trigger;
            pair.key = a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a);
            pair.point = FromBt(p.getPositionWorldOnB());
            pair.normal = FromBt(p.m_normalWorldOnB);
            btVector3 v0(0, 0, 0), v1(0, 0, 0);
            if (auto* r0 = btRigidBody::upcast(o0)) v0 = r0->getVelocityInLocalPoint(p.getPositionWorldOnA() - r0->getCenterOfMassPosition());
            if (auto* r1 = btRigidBody::upcast(o1)) v1 = r1->getVelocityInLocalPoint(p.getPositionWorldOnB() - r1->getCenterOfMassPosition());
            pair.relVel = a < b ? FromBt(v0 - v1) : FromBt(v1 - v0);
            current.push_back(pair);
            break;  // one point per manifold is enough to know the pair touches
        }
    }
    std::stable_sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                  current.end());

    auto emit = [&](const Pair& p, bool begin) {
        ColliderRec* a = ColliderAt(static_cast<uint32_t>(p.key >> 32));
        ColliderRec* b = ColliderAt(static_cast<uint32_t>(p.key));
        if (!a || !b) return;
        ContactEvent e;
        e.type = p.trigger ? (begin ? ContactEvent::Type::TriggerEnter : ContactEvent::Type::TriggerExit)
                           : (begin ? ContactEvent::Type::CollisionEnter : ContactEvent::Type::CollisionExit);
        e.a = a->ref;
        e.b = b->ref;
        e.point = p.point;
        e.normal = p.normal;
        e.relativeVelocity = p.relVel;
        out.push_back(e);
    };
    // Merge the sorted lists: in both, nothing; only now, a begin; only before, an end.
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < current.size()) {
        if (j == current.size() || (i < pairs.size() && pairs[i].key < current[j].key)) {
            emit(pairs[i++], false);
        } else if (i == pairs.size() || current[j].key < pairs[i].key) {
            emit(current[j++], true);
        } else {
            if (pairs[i].trigger != current[j].trigger) {
                emit(pairs[i], false);
                emit(current[j], true);
            }
            ++i;
            ++j;
        }
    }
    pairs.swap(current);
}

// ---- vehicles --------------------------------------------------------------------------------------

btRigidBody* Impl::ChassisOf(const Rigidbody* rb) {
    BodyRec* b = BodyOf(rb);
    return b ? b->body.get() : nullptr;
}

btRaycastVehicle* Impl::FindVehicle(const Component* owner_) {
    for (auto& v : vehicles)
        if (v.live && v.owner.get() == owner_) return v.vehicle.get();
    return nullptr;
}

void Impl::RemoveVehicle(size_t index) {
    VehicleRec& v = vehicles[index];
    if (v.inWorld) world->removeAction(v.vehicle.get());
    if (v.body < bodies.size() && bodies[v.body].live) {
        bodies[v.body].alwaysAwake = false;
        bodies[v.body].com = Vec3(0);
        bodies[v.body].dirty = true;
    }
    vehicles.erase(vehicles.begin() + static_cast<std::ptrdiff_t>(index));
}

btRaycastVehicle* Impl::AcquireVehicle(Component* owner_, Rigidbody* rb, const VehicleSetup& setup) {
    if (!rb || !rb->isActiveAndEnabled() || !world) return nullptr;
    uint32_t slot = EnsureBody(rb);
    BodyRec& b = bodies[slot];
    for (size_t i = 0; i < vehicles.size(); ++i) {
        VehicleRec& v = vehicles[i];
        if (v.owner.get() != owner_) continue;
        if (v.body == slot && v.setup == setup) return v.vehicle.get();
        RemoveVehicle(i);
        break;
    }
    if (b.com != setup.com) {
        b.com = setup.com;
        b.dirty = true;
    }
    b.alwaysAwake = true;  // a parked car must still feel the throttle
    b.dirty = true;
    VehicleRec v;
    v.owner = Ref<Component>(owner_);
    v.body = slot;
    v.setup = setup;
    v.live = true;
    v.raycaster = std::make_unique<Raycaster>(world.get(), b.body.get());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = setup.stiffness;
    tuning.m_suspensionCompression = setup.compression;
    tuning.m_suspensionDamping = setup.damping;
    tuning.m_maxSuspensionTravelCm = setup.maxTravelCm;
    tuning.m_frictionSlip = setup.friction;
    tuning.m_maxSuspensionForce = setup.maxForce;
    v.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), v.raycaster.get());
    v.vehicle->setCoordinateSystem(0, 1, 2);  // right x, up y, forward z: the engine's axes
    for (const auto& w : setup.wheels) {
        btWheelInfo& info = v.vehicle->addWheel(bullet::ToBt(w.connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                setup.restLength, setup.radius, tuning, w.front);
        info.m_rollInfluence = setup.rollInfluence;
    }
    vehicles.push_back(std::move(v));
    return vehicles.back().vehicle.get();
}

void Impl::SyncVehicles() {
    for (size_t i = vehicles.size(); i-- > 0;) {
        VehicleRec& v = vehicles[i];
        if (!v.owner || v.body >= bodies.size() || !bodies[v.body].live || !v.owner->isActiveAndEnabled()) {
            RemoveVehicle(i);
            continue;
        }
        // A frozen chassis has no mass: its wheels must not push it (they would divide by zero).
        bool want = !bodies[v.body].kinematic && bodies[v.body].inWorld;
        if (want && !v.inWorld) {
            world->addAction(v.vehicle.get());
            v.vehicle->resetSuspension();
        } else if (!want && v.inWorld) {
            world->removeAction(v.vehicle.get());
        }
        v.inWorld = want;
    }
}

}  // namespace tg::bullet

// ---- BulletPhysics ----------------------------------------------------------------------------------

namespace tg {

BulletPhysics::BulletPhysics() : impl_(std::make_unique<bullet::Impl>()) { impl_->owner = this; }

BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::Step(double dt, std::vector<ContactEvent>& out) {
    if (dt <= 0) return;
    impl_->Step(dt, out);
}

void BulletPhysics::OnSceneUnload() {
    impl_->Reset();
    log::Debug("physics: world reset for a scene load");
}

Vec3 BulletPhysics::gravity() const { return bullet::FromBt(impl_->gravity); }

void BulletPhysics::SetGravity(const Vec3& g) {
    impl_->gravity = bullet::ToBt(g);
    impl_->world->setGravity(impl_->gravity);
    for (auto& b : impl_->bodies)
        if (b.live && b.inWorld && b.gravity && !b.kinematic) b.body->setGravity(impl_->gravity);
}

bool BulletPhysics::Raycast(const Vec3& from, const Vec3& to, RayHit& hit) const {
    bullet::SolidHit ray;
    if (!bullet::SolidRaycast(*impl_->world, bullet::ToBt(from), bullet::ToBt(to), 0, ray)) return false;
    // A compound body reports the first of its colliders: rays do not say which part they hit.
    uint32_t slot = impl_->ColliderOf(ray.object, -1);
    bullet::ColliderRec* r = impl_->ColliderAt(slot);
    hit.collider = r ? r->ref.get() : nullptr;
    hit.point = bullet::FromBt(ray.point);
    hit.normal = bullet::FromBt(ray.normal);
    hit.distance = glm::length(to - from) * ray.fraction;
    return true;
}

BulletPhysics::Stats BulletPhysics::stats() const {
    Stats s;
    s.fullPasses = impl_->fullPasses;
    s.quickPasses = impl_->quickPasses;
    for (auto& c : impl_->colliders) {
        if (!c.live) continue;
        if (c.trigger) ++s.triggers;
        else if (c.body == 0) ++s.staticObjects;
    }
    for (auto& b : impl_->bodies)
        if (b.live) ++s.bodies;
    s.vehicles = static_cast<int>(impl_->vehicles.size());
    s.manifolds = impl_->dispatcher->getNumManifolds();
    s.contacts = static_cast<int>(impl_->pairs.size());
    return s;
}

}  // namespace tg
