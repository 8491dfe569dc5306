/*
 * Entry point of the headless game; exits with what sim::Main returns.
 */
#include "frontend/headless/SimMain.h"

int main(int argc, char** argv) { return tg::sim::Main(argc, argv); }
