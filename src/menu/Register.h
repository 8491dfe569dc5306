#pragma once
namespace tg::menu {
// Registers every component class of this folder by name (scenario references, scene bindings).
void RegisterClasses();
}  // namespace tg::menu
