// The program's connection to the window system: set up once in main, torn down at exit.
// Until the toolbox layer grows its event loop, a notice window stands in for the program.
#pragma once

// Creates the application object; must run before any other platform call that draws.
void KWPlatformInit(int argc, char** argv);

// Ends the application object; call before main returns (statics of Qt may be gone at exit).
void KWPlatformShutdown();

// Shows a plain window holding one line of text and runs until it is closed.
int KWPlatformShowNotice(const char* title, const char* text);

// The folder holding the running executable, as a POSIX path (no trailing slash).
const char* KWPlatformAppFolder();
