/*
 * Hands out table slots to objects and takes them back. Register reuses a freed slot before
 * growing the table, and Release raises the slot's generation, so handles issued earlier no longer
 * match.
 */
#include "platform/engine/Handle.h"

namespace tg::handles {
namespace {
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
    std::vector<uint32_t> free;
};
Table& T() {
    static Table t;
    return t;
}
}  // namespace

HandleId Register(EngineObject* object) {
    Table& t = T();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        // Growth may move the slots, so the view Resolve reads must be refreshed.
        g_view = {t.slots.data(), static_cast<uint32_t>(t.slots.size())};
    }
    t.slots[index].object = object;
    return {index, t.slots[index].generation};
}

void Release(HandleId id) {
    Table& t = T();
    if (id.index == 0 || id.index >= t.slots.size()) return;
    Slot& s = t.slots[id.index];
    // A second release of the same handle stops here.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(id.index);
}

}  // namespace tg::handles
