#pragma once
namespace tg::desktop {
// taxigame's entry point.
int Main(int argc, char** argv);
}  // namespace tg::desktop
