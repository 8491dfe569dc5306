#include "presentation/ParticleAlphaControl.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsModel.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

namespace tg::presentation {

void ParticleAlphaControl::Describe(ClassBuilder<ParticleAlphaControl>& c) {
    c.Field("_particleSystem", &ParticleAlphaControl::_particleSystem);
    c.Field("mainModule", &ParticleAlphaControl::mainModule);
    // What the fade reads, for scripts: the effect's own clock and length (s), read-only here.
    const auto effectValue = [](float ParticleSystem::*member) {
        return [member](ParticleAlphaControl& f) -> std::optional<double> {
            // Before its first frame the fade has not looked the effect up yet.
            const ParticleSystem* ps = f.mainModule ? f.mainModule.get() : f.gameObject()->GetComponent<ParticleSystem>();
            return ps ? std::optional<double>(ps->*member) : std::nullopt;
        };
    };
    for (const auto& [name, member] : {std::pair{"playbackTime", &ParticleSystem::time}, std::pair{"duration", &ParticleSystem::duration}}) {
        const auto number = effectValue(member);
        c.Computed(
            name,
            [number](ParticleAlphaControl& f) {
                const auto v = number(f);
                return v ? fmt::format("{}", *v) : std::string("none");
            },
            {}, number);
    }
}

void ParticleAlphaControl::Start() {
    _particleSystem = gameObject()->GetComponent<ParticleSystem>();
    mainModule = _particleSystem;
}

void ParticleAlphaControl::Update() {
    GameObject* parent = gameObject()->parent();
    if (parent)
        if (BoxCollider* box = parent->GetComponent<BoxCollider>(); box && box->enabled()) return;
    ParticleSystem* ps = mainModule.get();
    if (!ps) return;
    // An effect without length has nothing left to show.
    const float alpha = ps->duration > 0.0f ? std::clamp(1.0f - ps->time / ps->duration, 0.0f, 1.0f) : 0.0f;
    ps->startColor.a = alpha;
    if (alpha <= 0.1f) gameObject()->SetActive(false);
}

}  // namespace tg::presentation
