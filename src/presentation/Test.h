// A diagnostic aid: when it starts it logs "hello" and the blend shapes of every skinned mesh
// below it.
#pragma once
#include "platform/engine/Component.h"

namespace tg::presentation {

class Test : public Component {
    TG_COMPONENT(Test)
   public:
    static void Describe(ClassBuilder<Test>& c);

    // Start: once, before its first Update: writes the two warnings.
    void Start() override;
};

}  // namespace tg::presentation

