// The driving display's read-outs that the level's own screens do not carry: the speedometer.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

namespace tg {
class World;
}

namespace tg::scenes {

// Shows the driven taxi's ground speed: the number and a dial filled up to its top speed.
class Speedometer : public Component {
    TG_COMPONENT(Speedometer)
   public:
    static void Describe(ClassBuilder<Speedometer>& c);
    Ref<Image> dial;
    Ref<Text> readout;
    float fullScaleKmh = 180;
    void Update() override;
};

// Adds the read-outs to the driving display of a level built by BuildGamePlay. Call at its end: the
// new objects come after every existing one.
void BuildGamePlayHud(World& w);

}  // namespace tg::scenes
