/*
 * Keeps one process-wide record of the latest press; a report replaces its areas and raises the
 * serial, which callers compare with one they saw earlier.
 */
#include "platform/engine/PointerPress.h"

#include "platform/engine/InputTap.h"

#include <algorithm>
#include <utility>

namespace tg::Device {
namespace {
PointerPress& Press() {
    static PointerPress p;
    return p;
}
}  // namespace

const PointerPress& LastPress() { return Press(); }

void ReportPress(std::vector<Ref<GameObject>> areas) {
    // The listener reads the list here, before it is moved away below.
    if (input::Listener* l = input::Active()) l->PressReported(areas);
    PointerPress& p = Press();
    ++p.serial;
    p.areas = std::move(areas);
}

void ResetPress() { Press() = PointerPress{}; }

bool PressBeganOn(const GameObject* area, uint64_t seenSerial) {
    const PointerPress& p = Press();
    if (p.serial == seenSerial) return true;
    if (!area) return false;
    return std::any_of(p.areas.begin(), p.areas.end(), [area](const Ref<GameObject>& r) { return r.get() == area; });
}

}  // namespace tg::Device
