// KERNEL: string services and wsprintf. Tasks, modules, memory and the rest of KERNEL are
// declared here too as they are built.
#pragma once

#include <cstdarg>
#include <win16/types.h>

LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
int lstrlen(LPCSTR s);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
// Copies at most n - 1 characters and always terminates, as the Windows 3.1 call does.
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int n);

// Upper-cases in place through the session's code page (a lead byte and its trail byte
// are left alone in the double-byte code pages) and returns the same pointer.
LPSTR AnsiUpper(LPSTR s);
LPSTR AnsiLower(LPSTR s);
int AnsiUpperBuff(LPSTR s, UINT length);

// Win16 format subset: %d %i %u %x %X %s %c %ld %li %lu %lx %lX, '-' and '0' flags, widths,
// precision on %s, and %%. Arguments of %d/%u/%x/%c are 16-bit as a far C call passed them.
// Output stops at 1024 bytes, the Windows limit; returns the number of bytes stored.
int wsprintf(LPSTR out, LPCSTR format, ...);
int wvsprintf(LPSTR out, LPCSTR format, va_list args);

// ---- Tasks, instances, modules, atoms and global memory ----

using FARPROC = int (*)();

// Gives every other task with something to do its turn, then carries on.
BOOL Yield();
HTASK GetCurrentTask();
BOOL IsTask(HTASK hTask);

// A proc instance binds a callback to the data of one instance (see win16/instance.h).
FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FreeProcInstance(FARPROC lpProc);

ATOM GlobalAddAtom(LPCSTR lpString);
ATOM GlobalFindAtom(LPCSTR lpString);
// Returns 0 on success, the atom itself when it was not in the table.
ATOM GlobalDeleteAtom(ATOM nAtom);
UINT GlobalGetAtomName(ATOM nAtom, LPSTR lpBuffer, int nSize);

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT fuAlloc, DWORD cbAlloc);
LPVOID GlobalLock(HGLOBAL hglb);
BOOL GlobalUnlock(HGLOBAL hglb);
// Returns 0 on success, the handle when it could not be freed (unknown or still locked
// is not an obstacle in Windows 3.1; only an unknown handle fails).
HGLOBAL GlobalFree(HGLOBAL hglb);
DWORD GlobalSize(HGLOBAL hglb);
UINT GlobalFlags(HGLOBAL hglb);

// ---- Version, error mode, directories, program start and end ----

// LOWORD: the Windows version, major number in the low byte and minor in the high byte
// (3.10 gives 0x0A03); HIWORD: the MS-DOS version, major in the high byte (6.22 gives 0x0616).
DWORD GetVersion();

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000
// Returns the previous mode.
UINT SetErrorMode(UINT fuErrorMode);

// "C:\WINDOWS" and "C:\WINDOWS\SYSTEM", without a trailing backslash. Returns the length
// without the terminator; a buffer that is too small is left untouched and the size it
// would need, terminator included, is returned.
UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);
UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize);

// The full path of the module's file; returns the length copied.
int GetModuleFileName(HINSTANCE hInstance, LPSTR lpFilename, int cbFileName);
// Returns the new instance (above 32) or a WinExec error code below 32.
UINT WinExec(LPCSTR lpCmdLine, UINT fuCmdShow);
#define EW_RESTARTWINDOWS 0x42
#define EW_REBOOTSYSTEM 0x43
// Returns only when an application refuses to end.
BOOL ExitWindows(DWORD dwReturnCode, UINT reserved);

// Libraries: the instance (above 32), or an error below 32 as WinExec gives them.
HINSTANCE LoadLibrary(LPCSTR lpLibFileName);
void FreeLibrary(HINSTANCE hLibModule);
// By name, or by ordinal when the name's pointer value is below 0x10000 (MAKEINTRESOURCE).
FARPROC GetProcAddress(HINSTANCE hModule, LPCSTR lpProcName);
// A module by its name ("DIMWELL"), or the module of an instance; 0 when not loaded.
HMODULE GetModuleHandle(LPCSTR lpModuleName);
// How many instances (or LoadLibrary calls) hold the module; 0 when not loaded.
int GetModuleUsage(HINSTANCE hInstance);
