// The program's connection to the window system: set up once in main, torn down at exit,
// and the folder the program was started from.
#pragma once

// Creates the application object; must run before any other platform call that draws.
void KWPlatformInit(int argc, char** argv);

// Ends the application object; call before main returns (statics of Qt may be gone at exit).
void KWPlatformShutdown();

// Ends the program with `status` from anywhere in its run, as main's return would: the
// hand-off socket, the resource files (their changes written) and the application object go
// first, then the runtime's exit handlers run.
[[noreturn]] void KWPlatformExit(int status);

// The folder holding the running executable, as a POSIX path (no trailing slash).
const char* KWPlatformAppFolder();
