// Win16 resource services: finding, loading and locking a module's resources, and its
// string table. Resources live in the tables the build compiles from the programs' scripts.
#pragma once

#include <win16/types.h>

#include <cstdint>

// An integer resource id travels in a far pointer whose selector is 0.
inline LPSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// Names compare ignoring case; "#123" names the integer id 123, as in Windows.
HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType);
// Each load of one resource shares a writable copy of its data until the last FreeResource.
HGLOBAL LoadResource(HINSTANCE hInstance, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
// Returns FALSE when the handle was released, TRUE when it was unknown.
BOOL FreeResource(HGLOBAL hResData);
DWORD SizeofResource(HINSTANCE hInstance, HRSRC hResInfo);

// Copies at most nBufferMax - 1 bytes and a terminator; returns the bytes copied, 0 when
// the string does not exist.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);
