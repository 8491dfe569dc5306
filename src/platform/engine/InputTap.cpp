/*
 * Counts live Quiet objects, so nested ones keep the listener hidden until the last is gone.
 */
#include "platform/engine/InputTap.h"

namespace tg::input {
namespace {
Listener* g_listener = nullptr;
int g_quiet = 0;
}  // namespace

void SetListener(Listener* listener) { g_listener = listener; }
Listener* Active() { return g_quiet > 0 ? nullptr : g_listener; }
Quiet::Quiet() { ++g_quiet; }
Quiet::~Quiet() { --g_quiet; }

}  // namespace tg::input
