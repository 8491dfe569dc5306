/*
 * Holds and releases spline movers, gates the traffic group by memory and swaps a pedestrian for
 * its ragdoll. A trigger entry pauses the follower found above the sensor and stops the mover's
 * wheels; an exit schedules the release, which undoes both.
 */
#include "gameplay/Traffic.h"

#include "platform/engine/Device.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/packages/SplineFollower.h"
#include "presentation/rotatewheel.h"

namespace tg::gameplay {

namespace {

void SetWheels(GameObject* mover, bool on) {
    if (!mover) return;
    for (presentation::rotatewheel* w : mover->GetComponentsInChildren<presentation::rotatewheel>(true)) w->SetEnabled(on);
}

}  // namespace

// ---- stoptraffic ----------------------------------------------------------------------------------

void stoptraffic::Describe(ClassBuilder<stoptraffic>& c) {
    c.Field("trafic", &stoptraffic::trafic);
    c.Op("Pause_Spline", &stoptraffic::Pause_Spline);
    c.Op("TraficActive", &stoptraffic::TraficActive);
}

bool stoptraffic::Holds(const std::string& tag) { return tag == "Player" || tag == "trafic" || tag == "public"; }

void stoptraffic::OnTriggerEnter(Collider& other) {
    if (Holds(other.gameObject()->tag)) Pause_Spline();
}

void stoptraffic::OnTriggerExit(Collider& other) {
    if (!Holds(other.gameObject()->tag)) return;
    // Stored before scheduling, because TraficActive takes no argument and finds its mover through
    // this field.
    trafic = gameObject()->parent();
    Invoke("TraficActive", 3);
}

void stoptraffic::Pause_Spline() {
    trafic = gameObject()->parent();
    if (SplineFollower* f = gameObject()->GetComponentInParent<SplineFollower>()) f->Pause();
    SetWheels(trafic.get(), false);
}

void stoptraffic::TraficActive() {
    GameObject* mover = trafic.get();
    if (!mover) return;
    if (SplineFollower* f = mover->GetComponentInParent<SplineFollower>()) f->Resume();
    SetWheels(mover, true);
}

// ---- TrafficController ------------------------------------------------------------------------------

void TrafficController::Describe(ClassBuilder<TrafficController>& c) { c.Field("_Traffic", &TrafficController::_Traffic); }

void TrafficController::Start() {
    // The comparison is strict: a device reporting exactly 3000 MB runs without the group.
    if (GameObject* group = _Traffic.get()) group->SetActive(Device::systemMemorySize() > kMemoryThresholdMB);
}

// ---- OnHit ------------------------------------------------------------------------------------------

void OnHit::Describe(ClassBuilder<OnHit>& c) {
    c.Field("ragdoll", &OnHit::ragdoll);
    c.Op("onHit", &OnHit::onHit);
}

void OnHit::onHit() {
    // The capsule goes off before the ragdoll appears in the same place, so the two do not
    // collide.
    if (CapsuleCollider* capsule = gameObject()->GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    if (GameObject* limp = ragdoll.get()) {
        // The pose is copied while the ragdoll is still inactive, so it appears where the
        // pedestrian stood. MarkTeleported then tells its body that this was a jump and not a
        // movement.
        limp->transform().SetPosition(transform().position());
        limp->transform().SetRotation(transform().rotation());
        if (Rigidbody* rb = limp->GetComponent<Rigidbody>()) rb->MarkTeleported();
        limp->SetActive(true);
    }
    gameObject()->SetActive(false);
}

}  // namespace tg::gameplay
