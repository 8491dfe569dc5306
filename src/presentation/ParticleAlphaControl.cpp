/*
 * Turns the time played since the component was enabled into a linearly falling alpha on the
 * particle system's start colour, and deactivates its own object at the end.
 */
#include "presentation/ParticleAlphaControl.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace tg::presentation {

void ParticleAlphaControl::Describe(ClassBuilder<ParticleAlphaControl>& c) {
    c.Field("_particleSystem", &ParticleAlphaControl::_particleSystem);
    c.Field("mainModule", &ParticleAlphaControl::mainModule);
    c.Field("playbackTime", &ParticleAlphaControl::playbackTime);
    c.Field("duration", &ParticleAlphaControl::duration);
}

void ParticleAlphaControl::OnEnable() { playbackTime = 0.0f; }

void ParticleAlphaControl::Start() {
    _particleSystem = gameObject()->GetComponent<ParticleSystem>();
    mainModule = _particleSystem;
}

void ParticleAlphaControl::Update() {
    GameObject* parent = gameObject()->parent();
    // Returns before the clock advances, so time spent waiting for the collider to go off does not
    // count towards the fade.
    if (parent)
        if (BoxCollider* box = parent->GetComponent<BoxCollider>(); box && box->enabled()) return;
    ParticleSystem* ps = mainModule.get();
    if (!ps) return;
    playbackTime += Time::deltaTime();
    // With duration 1.5, 0.75 s gives alpha 0.5 and about 1.35 s reaches the 0.1 cut-off below. A
    // duration of zero or less skips the division and ends the fade at once.
    const float alpha = duration > 0.0f ? std::max(0.0f, 1.0f - playbackTime / duration) : 0.0f;
    ps->startColor.a = alpha;
    if (alpha <= 0.1f) gameObject()->SetActive(false);
}

}  // namespace tg::presentation
