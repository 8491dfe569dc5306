/*
 * Holds one replaceable callback; Set overwrites the earlier one, and running it while empty does
 * nothing.
 */
#include "state/PanelsTrackerHook.h"

namespace tg::PanelsTrackerHook {
namespace {
std::function<void()>& Fn() {
    static std::function<void()> f;
    return f;
}
}  // namespace
void Set(std::function<void()> panelsHandling) { Fn() = std::move(panelsHandling); }
void PanelsHandling() {
    if (Fn()) Fn()();
}
}  // namespace tg::PanelsTrackerHook
