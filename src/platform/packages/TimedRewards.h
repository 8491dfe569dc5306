// Timed rewards: a row of prizes claimed one after another. The first is ready at once; each claim
// raises the claim event with the prize's index and starts the wait before the next one is ready.
// After the last prize the row starts over. Waits count real time (the panel is a menu).
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

#include <functional>
#include <string>
#include <vector>

namespace tg {

struct TimedPrize {
    std::string unitName;  // what the amount counts ("points")
    int amount = 0;
};

class TimedRewards : public Component {
    TG_COMPONENT(TimedRewards)
   public:
    static void Describe(ClassBuilder<TimedRewards>& c);

    std::vector<TimedPrize> prizes;
    float claimInterval = 60.0f;        // s of real time from a claim until the next prize is ready
    int nextPrize = 0;                  // the prize the next claim gives
    Ref<Button> claimButton;            // interactable while a prize is ready
    Ref<Text> statusText;               // "READY" or the seconds left
    std::vector<Ref<Image>> prizeTiles;  // optional: one per prize; the next one is highlighted
    Color tileColor{0.25f, 0.28f, 0.36f, 1};
    Color nextTileColor{0.95f, 0.75f, 0.1f, 1};

    // The prize at `index`; nullptr outside the row.
    const TimedPrize* GetPrize(int index) const;
    bool ready() const;
    float secondsLeft() const;

    using ClaimHandler = std::function<void(int prizeIndex)>;
    // Returns an id for Unsubscribe. A handler whose owner was destroyed is skipped.
    int Subscribe(Component* owner, ClaimHandler handler);
    void Unsubscribe(int id);
    size_t subscriberCount() const;

    // The claim button: when a prize is ready, raises the claim event with its index and moves on.
    void Claim();

    // Start: shows the row as it stands.
    void Start() override;
    // Update: every frame; the claim button and the status text follow the wait.
    void Update() override;

   private:
    void Show();
    struct Subscriber {
        int id;
        Ref<Component> owner;
        ClaimHandler handler;
    };
    std::vector<Subscriber> subscribers_;
    int nextId_ = 1;
    double readyAt_ = 0;  // real time the next prize is ready
};

}  // namespace tg
