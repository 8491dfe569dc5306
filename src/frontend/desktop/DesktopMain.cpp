#include "frontend/desktop/DesktopMain.h"

#include <cstdio>

namespace tg::desktop {
int Main(int, char**) {
    std::puts("taxigame: the desktop front end is not built yet");
    return 0;
}
}  // namespace tg::desktop
