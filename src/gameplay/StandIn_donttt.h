// Stand-in for the position marker that survives scene loads (`donttt`), until the boot and
// loading screens bring the real one: the level copies the taxi's pose into it on Next, and a
// free-mode reload puts the taxi back there.
#pragma once
#include "platform/engine/Component.h"

namespace tg::gameplay {

class StandIn_donttt : public Component {
    TG_COMPONENT(StandIn_donttt)
   public:
    static void Describe(ClassBuilder<StandIn_donttt>& c) { c.Instance("Instance", &StandIn_donttt::Instance); }
    static inline Ref<StandIn_donttt> Instance;
    // Awake: when the scene that carries it is built; the first marker stays for the whole run,
    // later copies remove themselves.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace tg::gameplay

using tg::gameplay::StandIn_donttt;
