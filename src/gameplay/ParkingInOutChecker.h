// The flags of a parking zone (a trigger tagged "park_collider"): the passenger gets in here,
// and/or reaching it ends the level.
#pragma once
#include "platform/engine/Component.h"

namespace tg::gameplay {

class ParkingInOutChecker : public Component {
    TG_COMPONENT(ParkingInOutChecker)
   public:
    static void Describe(ClassBuilder<ParkingInOutChecker>& c) {
        c.Field("isCarInPoint", &ParkingInOutChecker::isCarInPoint);
        c.Field("isLevelCompletePoint", &ParkingInOutChecker::isLevelCompletePoint);
    }
    bool isCarInPoint = false;
    bool isLevelCompletePoint = false;
};

}  // namespace tg::gameplay

using tg::gameplay::ParkingInOutChecker;
