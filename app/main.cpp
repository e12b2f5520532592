// The program's entry point: start-up wiring only.
#include "shell/start/startup.h"

int main(int argc, char** argv) { return KWRunProgram(argc, argv); }
