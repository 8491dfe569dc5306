// The stricter collision rule some taxis carry (a per-car flag of the car table). Stand-in with no
// behaviour until the traffic and level markers are built.
#pragma once
#include "platform/engine/Component.h"

namespace tg::gameplay {

class TaxiCollussion : public Component {
    TG_COMPONENT(TaxiCollussion)
   public:
    static void Describe(ClassBuilder<TaxiCollussion>&) {}
};

}  // namespace tg::gameplay

using tg::gameplay::TaxiCollussion;
