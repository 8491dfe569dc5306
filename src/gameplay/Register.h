#pragma once
namespace tg::gameplay {
// Registers every component class of this folder by name (scenario references, scene bindings).
void RegisterClasses();
}  // namespace tg::gameplay
