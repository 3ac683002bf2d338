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
