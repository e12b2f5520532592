// The program's connection to the window system: set up once in main, torn down at exit,
// and the folder the program was started from.
#pragma once

// Creates the application object; must run before any other platform call that draws.
void KWPlatformInit(int argc, char** argv);

// Ends the application object; call before main returns (statics of Qt may be gone at exit).
void KWPlatformShutdown();

// The folder holding the running executable, as a POSIX path (no trailing slash).
const char* KWPlatformAppFolder();
