/*
 * Runs a prize wheel whose result is drawn before it turns. A spin picks a piece by weighted
 * chance and works out the angle that brings that piece to the pointer; the per-frame update then
 * eases the wheel to that angle, moves the labels with it and finally hands the piece to the
 * registered handler. The piece list can also be read and replaced as text. Chance affects only
 * the draw: every piece gets an equal slice.
 */
#include "platform/packages/PickerWheel.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tg {
namespace {

// Also drops NaN and infinite chances, either of which would spoil the running total in PieceFor.
bool CanBeChosen(const WheelPiece& p) { return std::isfinite(p.chance) && p.chance > 0.0f; }

float Wrap360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which must become 0 to keep the
    // result in [0, 360).
    return r >= 360.0f ? 0.0f : r;
}

}  // namespace

std::string PiecesText(const std::vector<WheelPiece>& pieces) {
    std::string s;
    for (size_t i = 0; i < pieces.size(); ++i)
        s += fmt::format("{}{} {} {}", i ? ", " : "", pieces[i].label, pieces[i].amount, detail::FloatText(pieces[i].chance));
    return s;
}

// Reads the whole list or nothing: one bad piece gives nullopt. Empty text is valid and gives an
// empty list. A label must be a single word, since each piece is split on blanks into exactly
// three.
std::optional<std::vector<WheelPiece>> ParsePieces(std::string_view text) {
    std::vector<WheelPiece> out;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (comma != std::string_view::npos && text.empty()) return std::nullopt;  // a piece after the comma is missing
        std::vector<std::string_view> words;
        for (size_t at = 0; at < item.size();) {
            const size_t from = item.find_first_not_of(" \t", at);
            if (from == std::string_view::npos) break;
            const size_t to = std::min(item.find_first_of(" \t", from), item.size());
            words.push_back(item.substr(from, to - from));
            at = to;
        }
        long long amount;
        double chance;
        if (words.size() != 3 || !detail::ParseInt(words[1], amount) || amount < INT32_MIN || amount > INT32_MAX ||
            !detail::ParseDouble(words[2], chance))
            return std::nullopt;
        out.push_back({std::string(words[0]), static_cast<int>(amount), static_cast<float>(chance)});
    }
    return out;
}

void PickerWheel::Describe(ClassBuilder<PickerWheel>& c) {
    c.Field("pieceLabels", &PickerWheel::pieceLabels);
    c.Field("spinDuration", &PickerWheel::spinDuration);
    c.Field("spinRounds", &PickerWheel::spinRounds);
    c.Field("labelRadius", &PickerWheel::labelRadius);
    c.Field("angle", &PickerWheel::angle);
    // As text: "LABEL AMOUNT CHANCE" per piece, pieces separated by commas.
    c.Computed(
        "pieces", [](PickerWheel& w) { return PiecesText(w.pieces); },
        [](PickerWheel& w, std::string_view t) {
            // Parsed apart from the wheel, so text that fails leaves the current pieces as they
            // were.
            auto parsed = ParsePieces(t);
            if (!parsed) return false;
            w.pieces = std::move(*parsed);
            return true;
        },
        [](PickerWheel& w) -> std::optional<double> { return static_cast<double>(w.pieces.size()); });
    c.Computed("spinning", [](PickerWheel& w) { return std::string(w.isSpinning() ? "true" : "false"); }, {},
               [](PickerWheel& w) -> std::optional<double> { return w.isSpinning() ? 1.0 : 0.0; });
    c.Computed("chosenPiece", [](PickerWheel& w) { return std::to_string(w.chosenPiece()); }, {},
               [](PickerWheel& w) -> std::optional<double> { return w.chosenPiece(); });
    c.Computed("chosenAmount", [](PickerWheel& w) {
        const int i = w.chosenPiece();
        return std::to_string(i >= 0 && static_cast<size_t>(i) < w.pieces.size() ? w.pieces[static_cast<size_t>(i)].amount : 0);
    });
    c.Op("Spin", &PickerWheel::Spin);
}

void PickerWheel::SetSpinEndHandler(Component* owner, SpinEnd handler) {
    handlerOwner_ = owner;
    handler_ = std::move(handler);
}

// Walks the running sum of chances until it passes u * total. With chances 1, 0, 3 and u = 0.25, x
// is 1: piece 0 ends at 1, which is not above x, piece 1 is skipped, and piece 2 is returned.
// Gives -1 when no piece can be chosen.
int PickerWheel::PieceFor(float u) const {
    double total = 0;
    for (const WheelPiece& p : pieces)
        if (CanBeChosen(p)) total += p.chance;
    if (total <= 0) return -1;
    const double x = static_cast<double>(u) * total;
    double acc = 0;
    int last = -1;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!CanBeChosen(pieces[i])) continue;
        acc += pieces[i].chance;
        last = static_cast<int>(i);
        if (x < acc) return last;
    }
    return last;  // u == 1
}

// Piece i is built i slices clockwise, so the wheel turns back by as much: with 8 pieces, piece 1
// rests at 315.
float PickerWheel::AngleFor(int index) const {
    if (pieces.empty()) return 0.0f;
    const float slice = 360.0f / static_cast<float>(pieces.size());
    return Wrap360(-slice * static_cast<float>(index));
}

int PickerWheel::PieceUnderPointer() const {
    if (pieces.empty()) return -1;
    const int n = static_cast<int>(pieces.size());
    const float slice = 360.0f / static_cast<float>(n);
    // The pointer, seen from the wheel, stands at minus the wheel's turn.
    const float at = Wrap360(-angle);
    // Half a slice is added because pieces are centred on their angles. With 8 pieces, at = 350
    // gives 372.5 / 45, floored to 8, and the modulo brings it back to piece 0.
    return static_cast<int>(std::floor((at + slice * 0.5f) / slice)) % n;
}

void PickerWheel::Spin() {
    if (spinning_) {
        log::Debug("{}: already spinning", gameObject()->name);
        return;
    }
    const int pick = PieceFor(Random::Value());
    if (pick < 0) {
        log::Warn("{}: no piece of the wheel can be chosen", gameObject()->name);
        return;
    }
    chosen_ = pick;
    from_ = Wrap360(angle);
    angle = from_;
    // The remaining turn is always forward. From 90 to piece 1 of 8 (315) it is 225; with 3 rounds
    // to_ is 1395, which wraps to 315 at the end.
    const float rest = Wrap360(AngleFor(pick) - from_);
    to_ = from_ + 360.0f * static_cast<float>(spinRounds > 0 ? spinRounds : 0) + rest;
    elapsed_ = 0.0;
    spinning_ = true;
}

void PickerWheel::Start() { PlaceLabels(); }

void PickerWheel::Update() {
    if (!spinning_) return;
    elapsed_ += Time::unscaledDeltaTime();
    // Within a microsecond of the end counts as the end: frame times do not add up exactly.
    const float t = spinDuration > 0.0f && elapsed_ + 1e-6 < spinDuration
                        ? static_cast<float>(elapsed_ / static_cast<double>(spinDuration))
                        : 1.0f;
    const float u = 1.0f - t;
    // Halfway through the time, u is 0.5 and the wheel has covered 0.875 of the way.
    angle = from_ + (to_ - from_) * (1.0f - u * u * u);  // ease-out: fast first, slow to a stop
    if (t >= 1.0f) {
        angle = Wrap360(to_);
        spinning_ = false;
    }
    PlaceLabels();
    if (spinning_) return;
    // The list can be replaced while the wheel turns, so the index is checked again before use.
    if (chosen_ < 0 || static_cast<size_t>(chosen_) >= pieces.size()) {
        log::Warn("{}: the chosen piece {} went away during the spin", gameObject()->name, chosen_);
        return;
    }
    // Copies: the handler may set another handler or start the next spin.
    const WheelPiece piece = pieces[static_cast<size_t>(chosen_)];
    SpinEnd handler = handler_;
    // Called last, with spinning_ already cleared, so a Spin from inside the handler is accepted.
    // A null owner means no call.
    if (handler && handlerOwner_) handler(piece);
}

void PickerWheel::PlaceLabels() {
    if (pieces.empty()) return;
    const float slice = 360.0f / static_cast<float>(pieces.size());
    for (size_t i = 0; i < pieceLabels.size(); ++i) {
        Text* t = pieceLabels[i].get();
        if (!t) continue;
        // A label with no piece left (the wheel was given fewer) is not drawn: it would sit
        // where it was built, on top of the others.
        t->gameObject()->SetActive(i < pieces.size());
        if (i >= pieces.size()) continue;
        t->text = pieces[i].label;
        if (UIRect* r = t->gameObject()->GetComponent<UIRect>()) {
            // At 0 degrees the offset is (0, labelRadius), the top; at 90 it is (labelRadius, 0),
            // the right.
            const float a = glm::radians(slice * static_cast<float>(i) + angle);  // clockwise from the top
            r->offset = Vec3(labelRadius * std::sin(a), labelRadius * std::cos(a), 0);
        }
    }
}

}  // namespace tg
