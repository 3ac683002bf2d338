// Per-instance program data: what a Win16 data segment gave every running copy of a program.
//
// Every program-wide variable of program code that must be private to one running instance
// is declared with INSTANCE_DATA in front:
//
//     INSTANCE_DATA static HWND hMainWnd;
//     INSTANCE_DATA char szPath[128] = "C:\\";
//     INSTANCE_DATA static int nPass;      (a function's static local works the same way)
//
// The linker gathers such variables into sections: one per program (its build names it with
// Q472_PROGRAM_DATA, and its module record points at it with INSTANCE_DATA_SECTION) and one
// for everything else, the s3/ and common/ code's included, which every program instance
// gets a copy of, as each Win16 executable linked its own. Each instance starts with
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

#ifndef Q472_PROGRAM_DATA
#define Q472_PROGRAM_DATA q472_instance
#endif

#define Q472_INSTANCE_STR2(x) #x
#define Q472_INSTANCE_STR(x) Q472_INSTANCE_STR2(x)
#define Q472_INSTANCE_CAT2(a, b) a##b
#define Q472_INSTANCE_CAT(a, b) Q472_INSTANCE_CAT2(a, b)

#define INSTANCE_DATA [[gnu::section(Q472_INSTANCE_STR(Q472_PROGRAM_DATA))]]

namespace win16::kernel {
// Takes the section's image as new instances start with it; called before main.
bool note_instance_section(char* begin, char* end);
}

// The bounds the linker gives this program's section: declare them once at file scope (which
// also hands the platform the section's image before any code can change it), then name them
// in the module record as `.instance_section = INSTANCE_DATA_SECTION`.
#define DECLARE_INSTANCE_DATA_SECTION                                                               \
    extern "C" char Q472_INSTANCE_CAT(__start_, Q472_PROGRAM_DATA)[] __attribute__((weak));         \
    extern "C" char Q472_INSTANCE_CAT(__stop_, Q472_PROGRAM_DATA)[] __attribute__((weak));          \
    [[maybe_unused]] static bool const q472_instance_section_noted = win16::kernel::note_instance_section( \
        Q472_INSTANCE_CAT(__start_, Q472_PROGRAM_DATA), Q472_INSTANCE_CAT(__stop_, Q472_PROGRAM_DATA))
#define INSTANCE_DATA_SECTION                                                                        \
    { Q472_INSTANCE_CAT(__start_, Q472_PROGRAM_DATA), Q472_INSTANCE_CAT(__stop_, Q472_PROGRAM_DATA) }
