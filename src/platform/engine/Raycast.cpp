/*
 * Turns a screen point into a world ray and finds the nearest collider along it. PointerRay feeds
 * the device's pointer and the main camera into ScreenPointToRay; Raycast then runs HitDistance on
 * each eligible collider, passing the best distance so far as the limit. Spheres are solved in
 * world space, other shapes as boxes in their object's local space. Distances count from the ray's
 * origin and need a unit direction to be in world units.
 */
#include "platform/engine/Raycast.h"

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/Render.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace tg {

namespace {

// The ray's parameter range inside the axis-aligned box [lo, hi], or none.
std::optional<float> SlabEntry(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi, float tMax) {
    // Starting at 0 drops what lies behind the origin and makes a ray that starts inside the box
    // enter at 0.
    float t0 = 0.0f, t1 = tMax;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, so the ray misses unless its
        // origin lies between them.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        // With origin -2, direction 1 and faces at -0.5 and 0.5, the ray is between them from 1.5
        // to 2.5.
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return std::nullopt;
    }
    return t0;
}

// The collider's shape as a box in its object's local space (centre offset included).
bool LocalBox(const Collider& c, Vec3& lo, Vec3& hi) {
    Vec3 half{0.5f, 0.5f, 0.5f};
    Vec3 mid = c.center;
    switch (c.shape()) {
        case Collider::Shape::Box: half = static_cast<const BoxCollider&>(c).size * 0.5f; break;
        case Collider::Shape::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(c);
            half = Vec3(k.radius);
            // Height includes the caps, so radius 0.5 and height 2 give a half extent of 1 along
            // the axis; it never drops below the radius.
            half[std::clamp(k.direction, 0, 2)] = std::max(k.radius, k.height * 0.5f);
            break;
        }
        case Collider::Shape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            if (m.points.empty()) {
                half = m.size * 0.5f;
            } else {
                Vec3 a = m.points.front(), b = a;
                for (const Vec3& p : m.points) a = glm::min(a, p), b = glm::max(b, p);
                mid += (a + b) * 0.5f;
                half = (b - a) * 0.5f;
            }
            break;
        }
        case Collider::Shape::Sphere: return false;
    }
    // A negative size would put lo above hi.
    half = glm::abs(half);
    lo = mid - half;
    hi = mid + half;
    return true;
}

std::optional<float> HitDistance(const Collider& c, const Ray& ray, float maxDistance) {
    const Transform& t = c.gameObject()->transform();
    if (c.shape() == Collider::Shape::Sphere) {
        const Vec3 s = glm::abs(t.lossyScale());
        // A sphere stays a sphere under uneven scale: the largest axis sets its radius.
        const float r = static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z});
        const Vec3 m = ray.origin - t.TransformPoint(c.center);
        // Roots of t² + 2bt + q = 0, where positive q means the origin is outside. A centre 5
        // ahead with radius 1 gives b = -5, q = 24, disc = 1 and d = 4.
        const float b = glm::dot(m, ray.direction), q = glm::dot(m, m) - r * r;
        if (q > 0 && b > 0) return std::nullopt;
        const float disc = b * b - q;
        if (disc < 0) return std::nullopt;
        // From inside, the near root is negative and becomes 0.
        const float d = std::max(0.0f, -b - std::sqrt(disc));
        return d <= maxDistance ? std::optional<float>(d) : std::nullopt;
    }
    Vec3 lo, hi;
    if (!LocalBox(c, lo, hi)) return std::nullopt;
    // In the object's space the world ray keeps its parameter: the map is affine.
    const Vec3 o = t.InverseTransformPoint(ray.origin);
    // Left unnormalised on purpose: its length carries the scale, so the result is still a
    // distance along the world ray.
    const Vec3 d = t.InverseTransformPoint(ray.origin + ray.direction) - o;
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z)) return std::nullopt;  // a zero scale
    return SlabEntry(o, d, lo, hi, maxDistance);
}

}  // namespace

Ray ScreenPointToRay(const Camera& cam, float fx, float fy, float aspect) {
    const Transform& t = cam.gameObject()->transform();
    const Quat q = t.rotation();
    // Maps fractions to -1..1 with y upwards: (0.25, 0.25) becomes (-0.5, 0.5).
    const float x = 2.0f * fx - 1.0f, y = 1.0f - 2.0f * fy;
    // The negated test also catches NaN.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
    Ray r;
    if (cam.orthographic) {
        const float h = cam.orthographicSize;
        // Orthographic rays are parallel, so the screen point shifts the origin instead of the
        // direction.
        r.origin = t.position() + Right(q) * (x * h * aspect) + Up(q) * (y * h);
        r.direction = Forward(q);
        return r;
    }
    const float tanHalf = std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    r.origin = t.position();
    r.direction = glm::normalize(Forward(q) + Right(q) * (x * tanHalf * aspect) + Up(q) * (y * tanHalf));
    return r;
}

std::optional<RaycastHit> Raycast(const World& w, const Ray& ray, float maxDistance) {
    std::optional<RaycastHit> best;
    for (Collider* c : physics_registry::Colliders()) {
        if (!c || c->isTrigger || !c->gameObject() || &c->gameObject()->world() != &w || !c->isActiveAndEnabled()) continue;
        const float limit = best ? best->distance : maxDistance;
        // Strictly nearer, so on a tie the collider listed first stays.
        if (const auto d = HitDistance(*c, ray, limit); d && (!best || *d < best->distance))
            best = RaycastHit{c, c->gameObject(), *d, ray.origin + ray.direction * *d};
    }
    return best;
}

std::optional<Ray> PointerRay(const World& w) {
    const DeviceState& d = Device::State();
    if (!d.pointerPlaced) return std::nullopt;
    const Camera* cam = MainCamera(w);
    if (!cam) return std::nullopt;
    return ScreenPointToRay(*cam, d.pointerX, d.pointerY, d.screenAspect);
}

}  // namespace tg
