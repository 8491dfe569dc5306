#include "frontend/headless/Bot.h"

#include "frontend/headless/Host.h"
#include "frontend/headless/Route.h"
#include "frontend/headless/Taxi.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"
#include "platform/packages/Minimap.h"
#include "platform/physics/VehicleController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tg::sim {
namespace {

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
Vec3 Ground(Vec3 v) {
    v.y = 0;
    return v;
}

// The tags of things the bot must not drive into. Looked at for every collider every frame: the
// length rules out nearly all of them (mostly "Untagged") before any characters are compared.
bool IsObstacleTag(const std::string& tag) {
    switch (tag.size()) {
        case 5: return tag == "Human";
        case 6: return tag == "trafic" || tag == "public";
        default: return false;
    }
}

BoxCollider* ZoneBox(GameObject* target) {
    if (!target) return nullptr;
    for (BoxCollider* b : target->GetComponentsInChildren<BoxCollider>(true))
        if (b->isTrigger) return b;
    return nullptr;
}

}  // namespace

Bot::Bot(GameHost& host) : Bot(host, Tuning{}) {}
Bot::Bot(GameHost& host, Tuning tuning) : host_(host), tuning_(tuning) {}

VehicleController* Bot::Car() const {
    GameObject* taxi = FindTaxi(host_.world());
    if (!taxi) return nullptr;
    if (auto* v = taxi->GetComponentInParent<VehicleController>()) return v;
    return taxi->GetComponentInChildren<VehicleController>(true);
}

void Bot::SetTarget(GameObject* target) {
    target_ = target;
    targetWasActive_ = target && target->activeInHierarchy();
    route_.clear();
    roadsLooked_ = false;
    phase_ = Phase::Drive;
    phaseTime_ = 0;
    stuckFor_ = blockedFor_ = ignoreObstaclesFor_ = 0;
}

const MinimapRoute* Bot::Roads() {
    if (!roadsLooked_ || (roads_.id().index != 0 && !roads_)) {
        roads_ = LevelRoute(host_.world());
        roadsLooked_ = true;
    }
    return roads_.get();
}

bool Bot::Drivable(const Vec3& p) { return sim::Drivable(Roads(), p); }

Vec3 Bot::TargetPoint() const {
    GameObject* t = target_.get();
    if (!t) return Vec3(0);
    if (BoxCollider* b = ZoneBox(t)) return b->transform().TransformPoint(b->center);
    return t->transform().position();
}

bool Bot::Inside(const Vec3& p, float margin) const {
    GameObject* t = target_.get();
    if (!t) return false;
    BoxCollider* b = ZoneBox(t);
    if (!b) return Flat(p, TargetPoint()) <= 2.5f;
    Vec3 local = b->transform().InverseTransformPoint(p) - b->center;
    Vec3 scale = b->transform().lossyScale();
    float hx = std::fabs(b->size.x * scale.x) * 0.5f - margin;
    float hz = std::fabs(b->size.z * scale.z) * 0.5f - margin;
    return std::fabs(local.x * scale.x) <= std::max(hx, 0.3f) && std::fabs(local.z * scale.z) <= std::max(hz, 0.3f);
}

void Bot::Plan(const Vec3& from) {
    route_ = PlanRoute(host_.world(), Ground(from), Ground(TargetPoint()));
    if (route_.empty() || Flat(route_.front(), from) > 0.5f) route_.insert(route_.begin(), Ground(from));
    if (Flat(route_.back(), TargetPoint()) > 0.5f) route_.push_back(Ground(TargetPoint()));
}

// Distance along the route from the point nearest `p` to its end; `segment` gets that segment.
float Bot::DistanceLeft(const Vec3& p, size_t& segment) const {
    float best = 1e30f, bestT = 0;
    segment = 0;
    for (size_t i = 0; i + 1 < route_.size(); ++i) {
        Vec3 a = route_[i], b = route_[i + 1];
        Vec3 ab = b - a;
        float len2 = ab.x * ab.x + ab.z * ab.z;
        float t = len2 > 1e-6f ? std::clamp(((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2, 0.0f, 1.0f) : 0.0f;
        Vec3 q = a + ab * t;
        float d = Flat(p, q);
        if (d < best - 1e-4f) {
            best = d;
            segment = i;
            bestT = t;
        }
    }
    if (route_.size() < 2) return route_.empty() ? 0.0f : Flat(p, route_.back());
    float left = Flat(route_[segment], route_[segment + 1]) * (1 - bestT);
    for (size_t i = segment + 1; i + 1 < route_.size(); ++i) left += Flat(route_[i], route_[i + 1]);
    return left;
}

Vec3 Bot::Lookahead(const Vec3& p, size_t segment, float distance) const {
    if (route_.size() < 2) return route_.empty() ? p : route_.back();
    // Start from the projection of p on its segment and walk `distance` along the route.
    Vec3 a = route_[segment], b = route_[segment + 1];
    Vec3 ab = b - a;
    float len2 = ab.x * ab.x + ab.z * ab.z;
    float t = len2 > 1e-6f ? std::clamp(((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 cur = a + ab * t;
    for (size_t i = segment; i + 1 < route_.size(); ++i) {
        Vec3 next = route_[i + 1];
        float seg = Flat(cur, next);
        if (seg >= distance) return cur + (next - cur) * (distance / std::max(seg, 1e-4f));
        distance -= seg;
        cur = next;
    }
    return route_.back();
}

// The fastest speed that still makes the corners ahead (and stops at the end).
float Bot::CornerSpeed(const Vec3& p, size_t segment) const {
    float v = tuning_.cruiseSpeed;
    float along = 0;
    Vec3 cur = p;
    for (size_t i = segment + 1; i < route_.size() && along < 80.0f; ++i) {
        along += Flat(cur, route_[i]);
        cur = route_[i];
        if (i + 1 >= route_.size()) break;
        Vec3 d1 = Ground(route_[i] - route_[i - 1]), d2 = Ground(route_[i + 1] - route_[i]);
        float l1 = glm::length(d1), l2 = glm::length(d2);
        if (l1 < 0.5f || l2 < 0.5f) continue;
        float cosA = std::clamp(glm::dot(d1, d2) / (l1 * l2), -1.0f, 1.0f);
        float turn = std::acos(cosA);  // radians of heading change at this vertex
        if (turn < 0.2f) continue;
        // A turn taken on an arc of about 8 m radius for a right angle.
        float radius = std::max(4.0f, 8.0f * (1.5708f / turn));
        float vc = std::sqrt(tuning_.cornerAccel * radius);
        v = std::min(v, std::sqrt(vc * vc + 2 * tuning_.brakeDecel * along));
    }
    return v;
}

float Bot::ObstacleSpeed(const Vec3& pos, const Vec3& fwd, const Vec3& right) const {
    GameObject* taxi = FindTaxi(host_.world());
    float nearest = 1e30f;
    for (Collider* c : physics_registry::Colliders()) {
        if (!c || c->isTrigger || !c->enabled()) continue;
        GameObject* o = c->gameObject();
        if (!o->activeInHierarchy() || !IsObstacleTag(o->tag)) continue;
        bool mine = false;
        for (GameObject* g = o; g; g = g->parent()) mine = mine || g == taxi;
        if (mine) continue;
        Vec3 rel = o->transform().position() - pos;
        float z = rel.x * fwd.x + rel.z * fwd.z;
        float x = rel.x * right.x + rel.z * right.z;
        if (z <= 0 || z > tuning_.obstacleRange || std::fabs(x) > tuning_.laneHalfWidth) continue;
        nearest = std::min(nearest, z);
    }
    if (nearest > 1e29f) return 1e30f;
    return std::sqrt(2 * tuning_.brakeDecel * std::max(0.0f, nearest - tuning_.standoff));
}

void Bot::Release() {
    if (VehicleController* car = Car()) {
        car->throttle = 0;
        car->brake = 0;
        car->steer = 0;
        car->handbrake = false;
        car->nitro = false;
    }
}

std::string Bot::Status() const {
    GameObject* taxi = FindTaxi(host_.world());
    if (!taxi) return "no taxi";
    Vec3 p = taxi->transform().position();
    Vec3 t = TargetPoint();
    return fmt::format("taxi at ({:.1f}, {:.1f}, {:.1f}), {:.1f} m from the target", p.x, p.y, p.z, Flat(p, t));
}

void Bot::Enter(Phase phase, const Vec3& pos) {
    phase_ = phase;
    phaseTime_ = 0;
    phaseStart_ = pos;
    stuckFor_ = 0;
}

// Speed control on the two pedals. The car's brake pedal reverses once it has stopped, so a
// negative speed is asked for with the brake and a stop holds with the handbrake.
void Bot::Pedals(VehicleController& car, float want) {
    float speed = car.forwardSpeed;
    car.handbrake = false;
    if (want > 0.3f) {
        if (speed < -0.3f) {  // still rolling back: brake with the throttle first
            car.throttle = 1;
            car.brake = 0;
            return;
        }
        float err = want - speed;
        car.throttle = err > 0 ? std::clamp(0.25f + 0.35f * err, 0.0f, 1.0f) : 0.0f;
        car.brake = err < -0.5f && speed > 1.2f ? std::clamp(-0.3f * err, 0.0f, 1.0f) : 0.0f;
    } else if (want < -0.3f) {
        car.throttle = 0;
        if (speed > 0.3f) {
            car.brake = 1;  // stop first
            return;
        }
        float err = -want + speed;  // how much slower than wanted it is going back
        car.brake = err > 0 ? std::clamp(0.35f + 0.3f * err, 0.0f, 1.0f) : 0.0f;
        if (speed < want - 0.5f) car.throttle = 0.4f;  // too fast backwards
    } else {
        car.throttle = 0;
        car.brake = speed > 1.0f ? 1.0f : 0.0f;  // below 1 m/s the brake pedal would reverse
        car.handbrake = true;
    }
}

bool Bot::Step(double dt) {
    GameObject* taxi = FindTaxi(host_.world());
    GameObject* target = target_.get();
    if (!taxi || !target) return false;
    VehicleController* car = Car();
    Vec3 pos = taxi->transform().position();
    Rigidbody* body = TaxiBody(taxi);
    bool frozen = (car && car->frozen()) || (body && body->isKinematic);

    // Arrival: inside the zone and stopped, or the game took over at the zone.
    if (Inside(pos, 0.0f) && (frozen || std::fabs(car ? car->forwardSpeed : 0.0f) < 0.4f)) return true;
    if (targetWasActive_ && !target->activeInHierarchy() && Flat(pos, TargetPoint()) < 12.0f) return true;
    if (!car) return false;
    if (frozen) {
        Release();
        return false;
    }

    if (route_.empty()) Plan(pos);
    size_t seg = 0;
    float left = DistanceLeft(pos, seg);
    {
        // Far off the route (pushed, respawned): plan again from here.
        Vec3 a = route_[seg], b = route_[std::min(seg + 1, route_.size() - 1)];
        Vec3 ab = b - a;
        float len2 = ab.x * ab.x + ab.z * ab.z;
        float t = len2 > 1e-6f ? std::clamp(((pos.x - a.x) * ab.x + (pos.z - a.z) * ab.z) / len2, 0.0f, 1.0f) : 0.0f;
        if (Flat(pos, a + ab * t) > tuning_.replanDistance) {
            Plan(pos);
            left = DistanceLeft(pos, seg);
        }
    }

    Vec3 fwd = Ground(taxi->transform().forward());
    if (glm::length(fwd) < 1e-3f) fwd = Vec3(0, 0, 1);
    fwd = glm::normalize(fwd);
    Vec3 right(fwd.z, 0, -fwd.x);
    float speed = car->forwardSpeed;
    float halfLength = car->handling.size.z * 0.5f;
    phaseTime_ += dt;

    // Pure pursuit: the arc through a point on the route ahead.
    float ld = std::clamp(tuning_.lookaheadMin + tuning_.lookaheadPerSpeed * std::max(speed, 0.0f), tuning_.lookaheadMin,
                          tuning_.lookaheadMax);
    ld = std::min(ld, std::max(left, 1.5f));
    Vec3 goal = Lookahead(pos, seg, ld);
    Vec3 rel = goal - pos;
    float alpha = std::atan2(rel.x * right.x + rel.z * right.z, rel.x * fwd.x + rel.z * fwd.z);

    switch (phase_) {
        case Phase::Unstick:
            // Back out the way it came, nose turning towards the route.
            car->steer = alpha > 0 ? -1.0f : 1.0f;
            Pedals(*car, -2.5f);
            if (phaseTime_ > 1.5 || !Drivable(pos - fwd * (halfLength + 1.0f))) Enter(Phase::Drive, pos);
            return false;
        case Phase::TurnForward:
        case Phase::TurnBack: {
            if (std::fabs(alpha) < 0.5f) {
                Enter(Phase::Drive, pos);
                break;
            }
            bool forward = phase_ == Phase::TurnForward;
            car->steer = forward ? turnSign_ : -turnSign_;
            Vec3 probe = pos + fwd * ((forward ? 1.0f : -1.0f) * (halfLength + 1.2f));
            float moved = Flat(pos, phaseStart_);
            if (!Drivable(probe) || moved > 9.0f || phaseTime_ > 6.0) {
                // The edge of the road: stop and take the other leg.
                if (std::fabs(speed) > 0.3f) {
                    Pedals(*car, 0);
                    return false;
                }
                Enter(forward ? Phase::TurnBack : Phase::TurnForward, pos);
                return false;
            }
            Pedals(*car, forward ? 2.0f : -2.0f);
            return false;
        }
        case Phase::Drive: break;
    }

    // The route lies behind: turn round on the spot rather than in a wide loop.
    if (std::fabs(alpha) > 1.75f && left > 6.0f) {
        if (std::fabs(speed) > 1.0f) {
            Pedals(*car, 0);
            return false;
        }
        turnSign_ = alpha > 0 ? 1.0f : -1.0f;
        Enter(Drivable(pos + fwd * (halfLength + 1.2f)) ? Phase::TurnForward : Phase::TurnBack, pos);
        return false;
    }

    float wheelbase = car->handling.wheelbase;
    float delta = std::atan2(2.0f * wheelbase * std::sin(alpha), std::max(ld, 1.0f));
    float maxSteer = glm::radians(std::max(car->handling.maxSteerAngle, 1.0f));
    car->steer = std::clamp(delta / maxSteer, -1.0f, 1.0f);

    // Speed: corners ahead, the stop at the end, obstacles in the lane, the heading error, and
    // the road's edge where the car is pointing.
    float want = CornerSpeed(pos, seg);
    want = std::min(want, std::sqrt(2 * tuning_.brakeDecel * std::max(0.0f, left - 0.5f)) + 0.8f);
    if (std::fabs(alpha) > 1.0f) want = std::min(want, 3.0f);
    if (!Drivable(pos + fwd * (halfLength + 1.0f + std::max(speed, 0.0f) * 0.6f))) want = std::min(want, 2.5f);
    if (ignoreObstaclesFor_ > 0) {
        ignoreObstaclesFor_ -= dt;
        want = std::min(want, 3.0f);
    } else {
        float vo = ObstacleSpeed(pos, fwd, right);
        if (vo < 0.5f && speed < 0.5f) {
            blockedFor_ += dt;
            // Something has stood in the lane for a while: creep past it.
            if (blockedFor_ > 6.0) {
                blockedFor_ = 0;
                ignoreObstaclesFor_ = 4.0;
            }
        } else if (vo > 1.0f) {
            blockedFor_ = 0;
        }
        want = std::min(want, vo);
    }
    if (Inside(pos, 0.6f)) want = 0;
    Pedals(*car, want < 0.3f ? 0.0f : want);

    // Stuck: pressing on without moving.
    if (car->throttle > 0.2f && std::fabs(speed) < 0.3f) {
        stuckFor_ += dt;
        if (stuckFor_ > 2.0) Enter(Phase::Unstick, pos);
    } else {
        stuckFor_ = 0;
    }
    return false;
}

DriveReport DriveTo(GameHost& host, GameObject* target, double dt, double limitSeconds) {
    DriveReport r;
    Bot bot(host);
    bot.SetTarget(target);
    double start = host.realNow();
    while (host.realNow() - start < limitSeconds - 1e-9) {
        if (bot.Step(dt)) {
            r.arrived = true;
            break;
        }
        host.Tick(dt);
    }
    if (!r.arrived) r.detail = bot.Status();
    bot.Release();
    r.seconds = host.realNow() - start;
    return r;
}

}  // namespace tg::sim
