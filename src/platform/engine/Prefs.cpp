/*
 * Forwards each settings call to the store chosen with Use, or to a memory store made on first
 * need. Current picks the store afresh on each call, so a switch takes effect at once.
 */
#include "platform/engine/Prefs.h"

namespace tg::Prefs {
namespace {
SettingsStore* chosen = nullptr;

SettingsStore& Fallback() {
    // Never destroyed: components may still touch it while statics are torn down.
    static SettingsStore* store = MakeMemoryStore().release();
    return *store;
}
}  // namespace

// Only the pointer changes: nothing is flushed or copied, so values set in the previous store stay
// there.
void Use(SettingsStore* store) { chosen = store; }
SettingsStore* Current() { return chosen ? chosen : &Fallback(); }

int32_t GetInt(std::string_view key, int32_t def) { return Current()->GetInt(key, def); }
float GetFloat(std::string_view key, float def) { return Current()->GetFloat(key, def); }
std::string GetString(std::string_view key, std::string_view def) { return Current()->GetString(key, def); }
void SetInt(std::string_view key, int32_t v) { Current()->SetInt(key, v); }
void SetFloat(std::string_view key, float v) { Current()->SetFloat(key, v); }
void SetString(std::string_view key, std::string_view v) { Current()->SetString(key, v); }
bool HasKey(std::string_view key) { return Current()->HasKey(key); }
void Flush() { Current()->Flush(); }
void OnBackground() { Current()->OnBackground(); }
void DeleteAll() { Current()->DeleteAll(); }

}  // namespace tg::Prefs
