#include "frontend/headless/SimMain.h"

#include <cstdio>

namespace tg::sim {
int Main(int, char**) {
    std::puts("taxigame-sim: the scenario runner is not built yet");
    return 0;
}
}  // namespace tg::sim
