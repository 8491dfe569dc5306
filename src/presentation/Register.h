#pragma once
namespace tg::presentation {
// Registers every component class of this folder by name (scenario references, scene bindings).
void RegisterClasses();
// The camera behaviours' share of it (kept apart so the cameras register their own classes).
void RegisterCameraClasses();
}  // namespace tg::presentation
