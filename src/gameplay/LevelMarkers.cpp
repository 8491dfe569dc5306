/*
 * Three independent level components: one freezes a car that matches a parking spot, one shows or
 * hides an alert object through a class-wide instance, and one measures the distance between two
 * objects every frame. They share no state, and each skips its work when a reference it needs is
 * missing.
 */
#include "gameplay/LevelMarkers.h"

#include "platform/engine/PhysicsModel.h"
#include "platform/physics/VehicleController.h"

#include <glm/geometric.hpp>

namespace tg::gameplay {

// ---- parkingcheck -----------------------------------------------------------------------------------

void parkingcheck::Describe(ClassBuilder<parkingcheck>& c) {
    c.Field("parking", &parkingcheck::parking);
    c.Field("taxi", &parkingcheck::taxi);
}

// Replaces any taxi set by the scene, so this component has to sit on the car itself.
void parkingcheck::Start() { taxi = gameObject(); }

void parkingcheck::Update() {
    GameObject* spot = parking.get();
    GameObject* car = taxi.get();
    if (!spot || !car) return;
    const Vec3 p = spot->transform().position();
    const Vec3 t = car->transform().position();
    // Exact equalities, as the level was designed; they almost never hold for a driven car.
    const bool on = (p.x == t.x && p.z == t.z) || (p.x == t.x - 1 && p.z == t.z - 1) || (p.x == t.x + 1 && p.z == t.z + 1);
    // Height is ignored. A spot at x 10, z 5 matches a car at (10, 5), (11, 6) or (9, 4), but not
    // (11, 4).
    if (!on) return;
    if (Rigidbody* rb = car->GetComponent<Rigidbody>()) rb->isKinematic = true;
    if (VehicleController* vc = car->GetComponent<VehicleController>()) vc->SetCanControl(false);
}

// ---- EngineOnAlert ----------------------------------------------------------------------------------

void EngineOnAlert::Describe(ClassBuilder<EngineOnAlert>& c) {
    c.Instance("instance", &EngineOnAlert::instance);
    c.Field("_CarEngineAlert", &EngineOnAlert::_CarEngineAlert);
    c.Op("Show_EngineAlert", &EngineOnAlert::Show_EngineAlert);
    c.Op("Hide_EngineAlert", &EngineOnAlert::Hide_EngineAlert);
}

void EngineOnAlert::Awake() { instance = this; }

void EngineOnAlert::OnDestroy() {
    // The last one to wake holds the slot, so an older one being destroyed must not clear it.
    if (instance.get() == this) instance.reset();
}

void EngineOnAlert::Show_EngineAlert() {
    if (GameObject* o = _CarEngineAlert.get()) o->SetActive(true);
}

void EngineOnAlert::Hide_EngineAlert() {
    if (GameObject* o = _CarEngineAlert.get()) o->SetActive(false);
}

// ---- distance ---------------------------------------------------------------------------------------

void distance::Describe(ClassBuilder<distance>& c) {
    c.Field("a", &distance::a);
    c.Field("b", &distance::b);
    c.Field("Distnce", &distance::Distnce);
}

void distance::Update() {
    GameObject* from = a.get();
    GameObject* to = b.get();
    // Straight-line length including height: offsets of 3, 0 and 4 give 5. If either object is
    // missing, the previous value stays.
    if (from && to) Distnce = glm::length(from->transform().position() - to->transform().position());
}

}  // namespace tg::gameplay
