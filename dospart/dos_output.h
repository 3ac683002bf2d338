// Where a DOS program's output goes: a print procedure and its context, set by whoever
// runs the program (the q472 command prints to stdout, COMMAND.COM keeps the text).
#pragma once

#include <windows.h>

typedef void (*DOSPRINTPROC)(LPVOID lpContext, LPCSTR lpszText);

struct DOSOUTPUT {
    DOSPRINTPROC lpfnPrint;
    LPVOID lpContext;
};

// Exit codes of both DOS programs.
#define DOS_EXIT_DONE 0
#define DOS_EXIT_NEEDS_WINDOWS 1
#define DOS_EXIT_INVALID_CARD 2

// The DOS parts of VQ472A.EXE and INSTALL.EXE. argv[0] is the program's own name.
int Vq472aDosMain(int argc, char** argv, const DOSOUTPUT* lpOutput);
int InstallDosMain(int argc, char** argv, const DOSOUTPUT* lpOutput);
