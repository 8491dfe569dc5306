// The menu's sliding lottery: after a rewarded video the scroll-snap panel slides 60 to 79 times,
// 0.05 s apart; the panel it stops on (the one coloured as selected) pays its prize.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/packages/ScrollSnap.h"

#include <optional>
#include <string>
#include <vector>

namespace tg::rewards {

class SlideSpinManager : public Component {
    TG_COMPONENT(SlideSpinManager)
   public:
    static void Describe(ClassBuilder<SlideSpinManager>& c);

    int tempNo = 0;                            // slides of the current run
    std::vector<Ref<GameObject>> scrollbuttons;  // the lottery panels; prize in child 1, its child 0's text
    int SlideSpincoins = 0;                    // prize of the current run
    Ref<Button> start;
    Ref<Button> _cross;
    Ref<ScrollSnap> scrollSnap;                // the panel that slides; the scene's one when empty

    static constexpr int kMinSlides = 60;
    static constexpr int kMaxSlides = 79;
    static constexpr float kSlideGap = 0.05f;   // s between slides
    static constexpr float kSettle = 0.5f;      // s after the last slide, and again before paying
    static constexpr float kMessageTime = 2.0f; // s the reward message stays up

    void startSpin();
    void Rewarded_Lottery();
    void runthiscode();
    void showDialog();
    void Hide_RewardedDialog();
    void closeDialog();
    void startRandomSpining(int ran);

    // A panel image counts as selected unless it is opaque black.
    static bool IsLit(const Color& c);
    // A prize text as a whole number: optional sign, digits, surrounding blanks; nothing else.
    static std::optional<int> ParsePrize(std::string_view text);

   private:
    Routine Slides();
    ScrollSnap* Panel() const;
};

}  // namespace tg::rewards

using tg::rewards::SlideSpinManager;
