#pragma once
namespace tg::sim {
// taxigame-sim's entry point.
int Main(int argc, char** argv);
}  // namespace tg::sim
