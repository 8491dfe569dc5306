/*
 * Builds indexed keys from a prefix and a number, and maps a mode number to its level keys.
 */
#include "state/Keys.h"

namespace tg::keys {
namespace {
std::string Indexed(std::string_view prefix, int index) {
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}
}  // namespace

std::string PurchasedCar(int index) { return Indexed(PurchasedCarPrefix, index); }
std::string VideoForCar(int index) { return Indexed(VideoForCarPrefix, index); }
std::string UnlockTaxi(int index) { return Indexed(UnlockTaxiPrefix, index); }

// The result points at a shared constant, so callers must check for null but never free it.
const ModeKeys* ForMode(int mode) {
    switch (mode) {
        case 1: return &kTraining;
        case 2: return &kCareer;
        case 3: return &kTimeTrial;
        default: return nullptr;
    }
}

}  // namespace tg::keys
