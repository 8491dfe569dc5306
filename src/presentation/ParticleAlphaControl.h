// Fades a checkpoint's particles out once the taxi has passed the checkpoint (the checkpoint's box
// trigger is then off), and switches them off when they are nearly invisible. Starts disabled: the
// player vehicle enables it when it passes the checkpoint.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Render.h"

namespace tg::presentation {

class ParticleAlphaControl : public Component {
    TG_COMPONENT(ParticleAlphaControl)
   public:
    static void Describe(ClassBuilder<ParticleAlphaControl>& c);

    Ref<ParticleSystem> _particleSystem;  // found on its own object when it starts
    Ref<ParticleSystem> mainModule;       // the same system's main settings (start colour)

    // Start: once, before its first Update: looks up the particle system.
    void Start() override;
    // Update: every frame while enabled: unless the checkpoint's collider is still on, alpha follows
    // the effect's own playback clock over its duration.
    void Update() override;
};

}  // namespace tg::presentation

using tg::presentation::ParticleAlphaControl;
