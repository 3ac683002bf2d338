// Win16 profile services: the .INI files in the Windows directory and elsewhere, with the
// Windows 3.1 rules for sections, keys, empty and deleted entries, and the cache.
#pragma once

#include <win16/types.h>

// A file name without a path means the file in the Windows directory; names, sections and
// keys compare without regard to case. A missing file, section or key gives the default.
UINT GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, LPCSTR lpszFilename);
// Copies at most cbReturnBuffer - 1 characters and a terminator; returns the number copied.
// A null entry lists the section's keys, each with its terminator, and one more at the end.
int GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault, LPSTR lpszReturnBuffer,
    int cbReturnBuffer, LPCSTR lpszFilename);
// An empty string keeps the key with nothing after "="; a null string deletes the key; a
// null entry deletes the section; null section, entry and string write the file to disk.
// Non-zero: the change is in the file. Zero: nothing was changed.
BOOL WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString, LPCSTR lpszFilename);

// The same calls on WIN.INI.
UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
int GetProfileString(
    LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault, LPSTR lpszReturnBuffer, int cbReturnBuffer);
BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString);
