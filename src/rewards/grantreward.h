// The pending-reward dispatcher: grants at most one reward whose video was asked for and is still
// marked pending (level unlocks, car and mode unlocks in the menu; the doubled reward or the skip
// in a level).
//
// It runs when it starts, after the scene's own components have started. Those clear the flags
// left from an earlier visit (level selection, the car panel, the level controller), and rightly:
// a video that played to the end has paid through its own callback before any scene could load,
// so a flag still set at a scene's start belongs to a video closed early, one that never showed, or
// one already paid (the doubled reward keeps its flag), and granting it would pay for nothing or
// twice. What remains pending at that moment is granted.
#pragma once
#include "platform/engine/Component.h"

namespace tg::rewards {

class grantreward : public Component {
    TG_COMPONENT(grantreward)
   public:
    static void Describe(ClassBuilder<grantreward>& c);

    // Start: once, after the scene's managers have started (it is built after them).
    void Start() override;

    // The dispatch itself, also for a scene event that wants it again.
    void GrantPendingReward();

   private:
    void GrantMenuReward();
    void GrantLevelReward();
};

}  // namespace tg::rewards

using tg::rewards::grantreward;
