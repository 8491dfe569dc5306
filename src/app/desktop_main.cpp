/*
 * Entry point of the windowed game; exits with what desktop::Main returns.
 */
#include "frontend/desktop/DesktopMain.h"

int main(int argc, char** argv) { return tg::desktop::Main(argc, argv); }
