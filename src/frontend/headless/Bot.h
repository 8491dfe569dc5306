// The bot driver: takes the taxi to a place on the real vehicle physics, as a careful player
// would. It follows a route along the roads with pure-pursuit steering, plans its speed for the
// corners ahead and for stopping at the end, brakes for traffic and pedestrians in its lane,
// backs out when it is stuck, and stops inside the target zone.
#pragma once
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

#include <string>
#include <vector>

namespace tg {
class GameObject;
class VehicleController;
class MinimapRoute;
}  // namespace tg

namespace tg::sim {

class GameHost;

struct DriveReport {
    bool arrived = false;
    std::string detail;   // where the taxi ended up, when it did not arrive
    double seconds = 0;   // of the run's clock
};

class Bot {
   public:
    struct Tuning {
        float cruiseSpeed = 13.0f;       // m/s on straight roads (about 47 km/h)
        float cornerAccel = 3.0f;        // m/s² of sideways acceleration allowed in a corner
        float brakeDecel = 3.5f;         // m/s² planned deceleration (the car can do more)
        float lookaheadMin = 5.0f;       // m, pure-pursuit look-ahead at a standstill
        float lookaheadPerSpeed = 0.7f;  // s: the look-ahead grows with speed
        float lookaheadMax = 16.0f;      // m
        float laneHalfWidth = 2.3f;      // m either side of the car's line checked for obstacles
        float standoff = 6.5f;           // m kept between the car's centre and an obstacle ahead
        float obstacleRange = 40.0f;     // m looked ahead for obstacles
        float replanDistance = 14.0f;    // m off the route before a new route is planned
    };

    explicit Bot(GameHost& host);
    Bot(GameHost& host, Tuning tuning);

    // The place to reach: its trigger box when it has one (on it or below), else a point.
    void SetTarget(GameObject* target);
    GameObject* target() const { return target_.get(); }
    // Reads the taxi, decides and writes the car's inputs for the next frame. True once the taxi
    // stands inside the target (or the game froze it there, or switched the zone off on arrival).
    bool Step(double dt);
    // Pedals and steering back to rest.
    void Release();

    const std::vector<Vec3>& route() const { return route_; }
    // Where the taxi is and how far it still has to go, for messages.
    std::string Status() const;

   private:
    VehicleController* Car() const;
    void Plan(const Vec3& from);
    bool Inside(const Vec3& p, float margin) const;
    Vec3 TargetPoint() const;
    float DistanceLeft(const Vec3& p, size_t& segment) const;
    Vec3 Lookahead(const Vec3& p, size_t segment, float distance) const;
    float CornerSpeed(const Vec3& p, size_t segment) const;
    float ObstacleSpeed(const Vec3& pos, const Vec3& fwd, const Vec3& right) const;

    // Driving along the route; a turn on the spot in forward and backward legs (the route lies
    // behind); backing out after being stuck.
    enum class Phase { Drive, TurnForward, TurnBack, Unstick };
    void Enter(Phase phase, const Vec3& pos);
    void Pedals(VehicleController& car, float wantSpeed);  // + forward, - backward, 0 stop

    // The level's route drawer, looked up once per target rather than every step.
    const MinimapRoute* Roads();
    bool Drivable(const Vec3& p);

    GameHost& host_;
    Ref<MinimapRoute> roads_;
    bool roadsLooked_ = false;
    Tuning tuning_;
    Ref<GameObject> target_;
    bool targetWasActive_ = false;
    std::vector<Vec3> route_;
    Phase phase_ = Phase::Drive;
    double phaseTime_ = 0;     // s in the current phase
    Vec3 phaseStart_{0, 0, 0};  // where the taxi was when it began
    float turnSign_ = 1;       // the way the wheels point while turning forward (+1 right)
    double stuckFor_ = 0;
    double blockedFor_ = 0;
    double ignoreObstaclesFor_ = 0;
};

// Drives the selected taxi to `target` for at most `limitSeconds` of the run's clock, ticking the
// host with frames of `dt`.
DriveReport DriveTo(GameHost& host, GameObject* target, double dt, double limitSeconds);

}  // namespace tg::sim
