/*
 * Sweeps a needle to and fro over the multiplier bands and pays the amount it stops on. Opening
 * the panel draws a base amount and starts a repeating upward step; at the top that step hands
 * over to the downward one, and back again at zero, and each step works out the band and the
 * payable sum afresh. A rewarded video starts a chain of delayed calls that stops the needle,
 * books the sum and closes the panel. The payment uses the sum left by the last step, so the
 * needle must be stopped before it is made.
 */
#include "rewards/XmultiScript.h"

#include "ads/Mediation_AdsManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "rewards/GamePlay_Monetize.h"
#include "rewards/Shared.h"
#include "state/Coins.h"
#include "state/Keys.h"

namespace tg::rewards {

void XmultiScript::Describe(ClassBuilder<XmultiScript>& c) {
    c.Instance("instance", &XmultiScript::instance);
    c.Field("X_values", &XmultiScript::X_values);
    c.Field("X_slider", &XmultiScript::X_slider);
    c.Field("X_multy", &XmultiScript::X_multy);
    c.Field("level_reward", &XmultiScript::level_reward);
    c.Field("rewarded_cash", &XmultiScript::rewarded_cash);
    c.Field("multy_text", &XmultiScript::multy_text);
    c.Op("show_xmulti_panel", &XmultiScript::show_xmulti_panel);
    c.Op("x_multi_video", &XmultiScript::x_multi_video);
    c.Op("Rewarded_XMultiVideo", &XmultiScript::Rewarded_XMultiVideo);
    c.Op("showvideo", &XmultiScript::showvideo);
    c.Op("after_xmulti", &XmultiScript::after_xmulti);
    c.Op("hide_xmult_popup", &XmultiScript::hide_xmult_popup);
    c.Op("close_xmulti", &XmultiScript::close_xmulti);
    c.Op("loadingnum_increament", &XmultiScript::loadingnum_increament);
    c.Op("loadingnum_decreament", &XmultiScript::loadingnum_decreament);
}

void XmultiScript::Awake() { instance = this; }
void XmultiScript::OnDestroy() {
    // Cleared only while it still points here, so that destroying an older copy does not drop a
    // newer one that has published itself since.
    if (instance.get() == this) instance.reset();
}

float XmultiScript::Needle() const {
    // A wired slider is the only source of the position, so whatever moves the slider moves the
    // band as well; needle_ serves when there is none.
    const Slider* s = X_slider.get();
    return s ? s->value() : needle_;
}

void XmultiScript::SetNeedle(float v) {
    needle_ = v;
    if (Slider* s = X_slider.get()) s->SetValue(v);
}

void XmultiScript::show_xmulti_panel() {
    // The panel can be opened again while its needle still runs (the double reward's no-thanks
    // pressed while its payment message is up): one needle, not two stepping it at twice the pace.
    CancelInvoke("loadingnum_increament");
    CancelInvoke("loadingnum_decreament");
    SetNeedle(0);
    level_reward = Random::Range(100, 151);
    InvokeRepeating("loadingnum_increament", kStep, kStep);
}

void XmultiScript::loadingnum_increament() {
    if (Needle() < kNeedleMax) {
        SetNeedle(Needle() + 1);
    } else {
        // The tick that finds the needle at the top only swaps the two repeating calls; the first
        // step down comes kStep later.
        SetNeedle(kNeedleMax);
        InvokeRepeating("loadingnum_decreament", kStep, kStep);
        CancelInvoke("loadingnum_increament");
    }
    UpdateBand();
}

void XmultiScript::loadingnum_decreament() {
    if (Needle() > 0) {
        SetNeedle(Needle() - 1);
    } else {
        SetNeedle(0);
        InvokeRepeating("loadingnum_increament", kStep, kStep);
        CancelInvoke("loadingnum_decreament");
    }
    UpdateBand();
}

void XmultiScript::UpdateBand() {
    // Bands of ten steps, bounds inclusive; a value between two bands keeps the band it had.
    const float v = Needle();
    static constexpr struct {
        float lo, hi;
    } kBands[] = {{0, 10}, {11, 20}, {21, 30}, {31, 40}, {41, 50}, {51, 60}, {61, 70}};
    for (int i = 0; i < 7; ++i)
        if (v >= kBands[i].lo && v <= kBands[i].hi) X_multy = i;
    // With the needle at 25 the loop has left band 2, so the multiplier is x4 and a base of 120
    // gives 480.
    rewarded_cash = state::CappedMul(level_reward, X_multy + 2);
    SetText(multy_text, std::to_string(rewarded_cash));
    for (size_t i = 0; i < X_values.size(); ++i)
        if (GameObject* band = X_values[i].get())
            if (GameObject* highlight = band->Child(1)) highlight->SetActive(static_cast<int>(i) == X_multy);
}

void XmultiScript::x_multi_video() {
    if (ads::Mediation_AdsManager* m = ads::Mediation_AdsManager::Instance.get())
        m->show_rewarded_ad(Callback(this, [this] { Rewarded_XMultiVideo(); }));
}

void XmultiScript::Rewarded_XMultiVideo() {
    // Both directions are cancelled because either may be running. A step during the 0.1 s before
    // the payment would still change rewarded_cash.
    CancelInvoke("loadingnum_increament");
    CancelInvoke("loadingnum_decreament");
    Invoke("showvideo", 0.1f);
}

void XmultiScript::showvideo() {
    after_xmulti();
    CancelInvoke("showvideo");
}

void XmultiScript::after_xmulti() {
    // The total gains the whole new level amount (the level's coins, doubled if that was taken,
    // plus the multiplier's payment), as the game has always paid it.
    const int levelCash = state::CappedAdd(Prefs::GetInt(keys::ThisLevelCash), rewarded_cash);
    Prefs::SetInt(keys::ThisLevelCash, levelCash);
    Prefs::SetInt(keys::TotalCash, state::CappedAdd(Prefs::GetInt(keys::TotalCash), levelCash));
    if (GamePlay_Monetize* m = GamePlay_Monetize::instance.get()) m->ShowRewardMessage(std::to_string(levelCash) + " COINS HAVE REWARDED");
    Invoke("hide_xmult_popup", 3);
}

void XmultiScript::hide_xmult_popup() {
    // Runs 3 s after the payment, which leaves the message readable; the message panel goes first,
    // then the multiplier panel is reported as done.
    if (GamePlay_Monetize* m = GamePlay_Monetize::instance.get()) {
        SetActive(m->RewardedPanel, false);
        m->RewardedOn_MultiXPanel();
    }
    CancelInvoke("hide_xmult_popup");
}

void XmultiScript::close_xmulti() {
    CancelInvoke("loadingnum_increament");
    CancelInvoke("loadingnum_decreament");
    // Closing without a video books nothing and goes straight to the same ending that a paid panel
    // reaches.
    if (GamePlay_Monetize* m = GamePlay_Monetize::instance.get()) m->RewardedOn_MultiXPanel();
}

}  // namespace tg::rewards
