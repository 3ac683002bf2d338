// Per-instance program data: what a Win16 data segment gave every running copy of a program.
//
// Every program-wide variable of program code that must be private to one running instance
// is declared with INSTANCE_DATA in front:
//
//     INSTANCE_DATA static HWND hMainWnd;
//     INSTANCE_DATA char szPath[128] = "C:\\";
//     INSTANCE_DATA static int nPass;      (a function's static local works the same way)
//
// All such variables are gathered by the linker into one section. Each instance starts with
// its own copy of that section as the executable image had it (so initialisers must be
// constant, as they were in a 16-bit data segment) and the platform puts an instance's copy
// in place whenever that instance's code runs: its WinMain in its own task, and its window
// procedures, dialog procedures, hooks and MakeProcInstance callbacks in whichever task's
// turn Windows calls them. Constant tables need no marker; a variable without the marker is
// shared by every instance, like data in a DLL's single data segment.
//
// A proc instance returned by MakeProcInstance is for handing to Windows (hooks, dialog
// procedures, timers); calling it directly from program code is not supported.
#pragma once

#define INSTANCE_DATA [[gnu::section("q472_instance")]]
