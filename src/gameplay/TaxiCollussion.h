// The stricter collision rule some taxis carry (a per-car flag of the car table): the first hit of
// traffic (outside the first two training levels) or of a pedestrian fails the level, whatever the
// lives counter says.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/PhysicsModel.h"

namespace tg::gameplay {

class TaxiCollussion : public Component {
    TG_COMPONENT(TaxiCollussion)
   public:
    static void Describe(ClassBuilder<TaxiCollussion>&) {}

    // After the frame's physics steps, for each body the taxi starts touching.
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace tg::gameplay

using tg::gameplay::TaxiCollussion;
