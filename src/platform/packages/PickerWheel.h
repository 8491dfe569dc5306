// A prize wheel that picks one of its pieces by weighted chance, turns for a while with an ease-out
// and stops with the chosen piece under the pointer (at the top), then tells its spin-end handler.
// The choice is made when the spin starts, from the process's seeded random source.
#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

struct WheelPiece {
    std::string label;
    int amount = 0;
    float chance = 1.0f;  // relative weight; 0 or less: never chosen
};

// Pieces as text, "LABEL AMOUNT CHANCE" each, separated by commas (labels without blanks); the
// parse fails on anything else.
std::string PiecesText(const std::vector<WheelPiece>& pieces);
std::optional<std::vector<WheelPiece>> ParsePieces(std::string_view text);

class PickerWheel : public Component {
    TG_COMPONENT(PickerWheel)
   public:
    static void Describe(ClassBuilder<PickerWheel>& c);

    std::vector<WheelPiece> pieces;    // clockwise from the top, equal slices
    std::vector<Ref<Text>> pieceLabels;  // optional: one per piece, placed around the wheel as it turns
    float spinDuration = 4.0f;         // s of real time from start to stop
    int spinRounds = 5;                // whole turns before the last part of the way
    float labelRadius = 120.0f;        // px from the wheel's centre to a label
    float angle = 0.0f;                // degrees the wheel has turned, clockwise

    using SpinEnd = std::function<void(const WheelPiece&)>;
    // Replaces the handler told when a spin ends; it is dropped once `owner` is destroyed.
    void SetSpinEndHandler(Component* owner, SpinEnd handler);

    // Chooses a piece and starts turning. Does nothing (and logs why) while a spin is running or when
    // no piece can be chosen.
    void Spin();
    bool isSpinning() const { return spinning_; }
    int chosenPiece() const { return chosen_; }  // the last chosen index, -1 before the first spin

    // The index a weighted draw `u` in [0, 1] picks: pieces with no chance are skipped; -1 when
    // none has a chance.
    int PieceFor(float u) const;
    // The wheel angle (in [0, 360)) that puts piece `index` under the pointer.
    float AngleFor(int index) const;
    // The piece under the pointer at the current angle; -1 without pieces.
    int PieceUnderPointer() const;

    // Start: places the labels for the starting angle.
    void Start() override;
    // Update: every frame (real time) while spinning; the last frame sets the exact end angle.
    void Update() override;

   private:
    void PlaceLabels();
    bool spinning_ = false;
    int chosen_ = -1;
    double elapsed_ = 0.0;  // s of real time into the spin
    float from_ = 0.0f;
    float to_ = 0.0f;
    Ref<Component> handlerOwner_;
    SpinEnd handler_;
};

}  // namespace tg
