// Where the primary pointer's current press began, as a front end that lays out the UI saw it.
// Behaviours that only act on drags started over their own screen area (a drag-area flag) read
// it; the pointer axes and `pointerDown` of the device facts say the rest.
//
// A headless run lays nothing out and reports no presses: a press there is taken to have begun on
// every area, which is what a scenario's `pointer down` means.
#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <vector>

namespace tg {

struct PointerPress {
    uint64_t serial = 0;                 // one more for each press reported; 0: none yet
    std::vector<Ref<GameObject>> areas;  // UI objects whose screen rects hold the press point;
                                         // empty when an ad, a control or a picture took it
};

namespace Device {
const PointerPress& LastPress();
// The front end, when a primary press begins: the laid-out UI objects under it that the view
// reaches (none when the UI took the press).
void ReportPress(std::vector<Ref<GameObject>> areas);
// Forgets every press (tests).
void ResetPress();
// Whether the press with that serial began on `area`'s screen rect. A press the front end never
// reported (its serial is still `seenSerial`) counts as one that did.
bool PressBeganOn(const GameObject* area, uint64_t seenSerial);
}  // namespace Device

}  // namespace tg
