// On the multiplier panel: a needle sweeping over seven bands (x2 to x8) that pays a random base
// amount times the band under it for each rewarded video watched.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

#include <vector>

namespace tg::rewards {

class XmultiScript : public Component {
    TG_COMPONENT(XmultiScript)
   public:
    static void Describe(ClassBuilder<XmultiScript>& c);
    static inline Ref<XmultiScript> instance;

    std::vector<Ref<GameObject>> X_values;  // one per band, in band order; child 1 is its highlight
    Ref<Slider> X_slider;                   // the needle: 0 to 70 in whole steps
    int X_multy = 0;                        // band under the needle, 0..6 (multiplier X_multy + 2)
    int level_reward = 0;                   // base amount, 100..150, drawn when the panel opens
    int rewarded_cash = 0;                  // level_reward x (X_multy + 2)
    Ref<Text> multy_text;                   // shows rewarded_cash

    static constexpr float kNeedleMax = 70.0f;
    static constexpr float kStep = 0.01f;  // seconds per needle step

    // Awake: when the level is built; published as `instance` from then on.
    void Awake() override;
    void OnDestroy() override;

    void show_xmulti_panel();
    void x_multi_video();
    void Rewarded_XMultiVideo();
    void showvideo();
    void after_xmulti();
    void hide_xmult_popup();
    void close_xmulti();
    void loadingnum_increament();
    void loadingnum_decreament();

   private:
    float Needle() const;
    void SetNeedle(float v);
    void UpdateBand();
    float needle_ = 0.0f;  // the value when no slider is wired
};

}  // namespace tg::rewards

using tg::rewards::XmultiScript;
