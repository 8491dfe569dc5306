/*
 * Fits the driving display with a speedometer and a caption for the ad countdown. BuildGamePlayHud
 * hangs them under the game controller's display, so the controller must already exist, and hands
 * the dial and number to a Speedometer. That component then reads the player's vehicle anew at
 * each update, keeping no speed of its own.
 */
#include "scenes/Hud.h"

#include "gameplay/GameController.h"
#include "gameplay/PlayerController.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/VehicleController.h"
#include "scenes/UiBuild.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tg::scenes {

void Speedometer::Describe(ClassBuilder<Speedometer>& c) {
    c.Field("dial", &Speedometer::dial);
    c.Field("readout", &Speedometer::readout);
    c.Field("fullScaleKmh", &Speedometer::fullScaleKmh);
}

void Speedometer::Update() {
    float kmh = 0;
    // Without a player or a vehicle on its object the speed stays 0, so the gauge reads empty
    // rather than holding its last value. Reversing counts as positive speed.
    if (gameplay::PlayerController* pc = gameplay::PlayerController::instance.get())
        if (auto* vc = pc->gameObject()->GetComponent<VehicleController>()) kmh = std::abs(vc->speedKmh);
    // At 90 km/h on the default scale of 180 the dial is half full; a scale of zero or less gives
    // an empty dial instead of a division by zero.
    if (Image* d = dial.get()) d->SetFillAmount(fullScaleKmh > 0 ? kmh / fullScaleKmh : 0.0f);
    if (Text* t = readout.get()) t->text = fmt::format("{}", static_cast<int>(std::lround(kmh)));
}

void BuildGamePlayHud(World& w) {
    auto* gc = w.FindObjectOfType<gameplay::GameController>(true);
    if (!gc || !gc->gamePlayUI) {
        log::Error("GamePlay: no driving display; no speedometer built");
        return;
    }
    // Bottom centre, left of the banner strip and right of the minimap.
    GameObject* gauge = ui::Panel(w, gc->gamePlayUI.get(), "Speedometer", "bottom-centre", {-250, 72, 0}, {124, 124, 0},
                                  {0.25f, 0.75f, 1.0f, 1});
    Image* dial = gauge->GetComponent<Image>();
    dial->sprite = "gauge";
    dial->filled = true;
    dial->SetFillAmount(0.0f);
    auto* speedo = gauge->AddComponent<Speedometer>();
    speedo->dial = dial;
    speedo->readout = ui::Label(w, gauge, "Speed", "0", "centre", {0, 6, 0}, {100, 40, 0}, 34);
    ui::Label(w, gauge, "Unit", "KM/H", "centre", {0, -26, 0}, {90, 22, 0}, 16, ui::kMuted);
    // What the bare countdown of the play-time ad counts.
    ui::Label(w, gc->gamePlayUI.get(), "InterstitialCaption", "NEXT AD BREAK IN", "bottom-centre", {-98, 70, 0}, {200, 24, 0}, 16, ui::kMuted)
        ->alignment = "right";
}

}  // namespace tg::scenes
