// Makes a surface's texture shimmer: every interval its repeat count jumps between two tilings
// (sampled from a ping-pong of the time since it started), without a per-frame update.
#pragma once
#include "platform/engine/Component.h"

namespace tg::presentation {

class ChangeTextureTilingWithoutUpdate : public Component {
    TG_COMPONENT(ChangeTextureTilingWithoutUpdate)
   public:
    static void Describe(ClassBuilder<ChangeTextureTilingWithoutUpdate>& c);

    float changeInterval = 1.0f;  // s, between changes and length of the ping-pong
    Vec2 minTiling{70, 70};       // repeat counts at the two ends
    Vec2 maxTiling{100, 100};

    // Start: once, before its first Update: starts the endless tiling routine on its own renderer.
    void Start() override;

   private:
    Routine Cycle();
    double startTime_ = 0;
};

}  // namespace tg::presentation

using tg::presentation::ChangeTextureTilingWithoutUpdate;
