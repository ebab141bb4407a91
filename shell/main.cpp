/*
 * Passes the command line unchanged to RunEngine, whose result becomes the exit status.
 */
#include "shell/startup.h"

int main(int argc, char** argv) { return shell::RunEngine(argc, argv); }
