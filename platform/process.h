// Process services the shell needs: the open-file limit, the exclusive hold on the preferences
// file that keeps a second copy of the program from sharing it, and companion programs.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Raises the soft limit of open files to the hard limit; 0 or the failing call's errno.
int32_t KWRaiseOpenFileLimit();

// Takes an exclusive, non-blocking hold on the file's data part. *token is the hold to give
// back with KWReleaseFile; fBsyErr when another process holds it.
[[nodiscard]] OSErr KWHoldFile(const FSSpec* spec, int32_t* token);
void KWReleaseFile(int32_t* token);  // nothing for a token of -1; sets it to -1

// Companion programs. A program is started only from an existing regular file the user may
// execute, detached, with an argument vector and never through a shell.
bool KWIsExecutableFile(const std::string& path);
// fnfErr when nothing is at path, permErr when it is no executable file, ioErr when the
// start failed; *pid the new process's id on success.
[[nodiscard]] OSErr KWLaunchProgram(const std::string& path, const std::vector<std::string>& args, int32_t* pid);
// The ids of the running processes, lowest first, and the program file a process runs
// (false when that cannot be read, as for another user's process).
std::vector<int32_t> KWRunningProcesses();
bool KWProcessProgram(int32_t pid, std::string* path);
