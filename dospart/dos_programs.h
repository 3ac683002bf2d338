// The DOS programs in front of VQ472A.EXE and INSTALL.EXE, their exit codes, and where
// they print (DOSOUTPUT, set by whoever runs them).
#pragma once

#include "pc/dos/dos_output.h"

#include <windows.h>

// Exit codes of both DOS programs.
#define DOS_EXIT_DONE 0
#define DOS_EXIT_NEEDS_WINDOWS 1
#define DOS_EXIT_INVALID_CARD 2

// The DOS parts of VQ472A.EXE and INSTALL.EXE. argv[0] is the program's own name.
int Vq472aDosMain(int argc, char** argv, const DOSOUTPUT* lpOutput);
int InstallDosMain(int argc, char** argv, const DOSOUTPUT* lpOutput);
