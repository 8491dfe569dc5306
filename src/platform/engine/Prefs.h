// The settings store as game code sees it: static calls on whichever store the app chose.
// Without a chosen store a process-wide memory store serves, so components work in unit tests.
#pragma once
#include "platform/engine/SettingsStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tg::Prefs {

// Does not take ownership; the store must outlive its use. nullptr goes back to the memory store.
void Use(SettingsStore* store);
SettingsStore* Current();  // never null

int32_t GetInt(std::string_view key, int32_t def = 0);
float GetFloat(std::string_view key, float def = 0.0f);
std::string GetString(std::string_view key, std::string_view def = {});
void SetInt(std::string_view key, int32_t v);
void SetFloat(std::string_view key, float v);
void SetString(std::string_view key, std::string_view v);
bool HasKey(std::string_view key);
void Flush();
void OnBackground();
void DeleteAll();

}  // namespace tg::Prefs
