// Win16 base types and the packing helpers. Integers have their 16-bit widths; handles are
// 16-bit table indexes, all of one type as in the Windows 3.1 header without STRICT.
#pragma once

#include <cstdint>

#define FAR
#define NEAR
#define PASCAL
#define CDECL
#define WINAPI
#define CALLBACK
#define _export
#define __export

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint16_t;
using LONG = std::int32_t;
using BOOL = int;
using WPARAM = WORD;
// LPARAM carries a far pointer in several messages, so it must hold a host pointer.
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using PSTR = char*;
using NPSTR = char*;
using LPBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using LPINT = int*;
using LPLONG = LONG*;
using LPVOID = void*;
using LPCVOID = const void*;

using HANDLE = WORD;
using HWND = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HTASK = HANDLE;
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HPEN = HANDLE;
using HBRUSH = HANDLE;
using HFONT = HANDLE;
using HBITMAP = HANDLE;
using HRGN = HANDLE;
using HPALETTE = HANDLE;
using HMENU = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HACCEL = HANDLE;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HRSRC = HANDLE;
using HFILE = int;
using ATOM = WORD;
using COLORREF = DWORD;
using HHOOK = DWORD;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif
#define HFILE_ERROR (-1)

// The fields are host ints, wider than the 16-bit ones of Windows 3.1, so a POINT is not the size
// of a DWORD and must not be cast to or from a packed position; unpack one with LOWORD and HIWORD.
struct POINT {
    int x;
    int y;
};
using LPPOINT = POINT*;

// By Windows convention right and bottom lie just outside the rectangle: left 10 and right 30 make
// it 20 wide, covering columns 10 to 29.
struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct SIZE {
    int cx;
    int cy;
};
using LPSIZE = SIZE*;

// The result is unsigned, so a packed coordinate of -5 comes back as 65531; cast it to a 16-bit
// signed type before using it as an int.
constexpr WORD LOWORD(DWORD l) { return static_cast<WORD>(l & 0xFFFF); }
constexpr WORD HIWORD(DWORD l) { return static_cast<WORD>((l >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD w) { return static_cast<BYTE>(w & 0xFF); }
constexpr BYTE HIBYTE(WORD w) { return static_cast<BYTE>((w >> 8) & 0xFF); }
// The high word is widened to DWORD before the shift, because a promoted signed int would overflow
// from 0x8000 up. MAKELONG(0x1234, 0xABCD) is 0xABCD1234.
constexpr DWORD MAKELONG(WORD low, WORD high) { return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16); }
// The DWORD is zero-extended where LPARAM has 64 bits: MAKELPARAM(0xFFFF, 0xFFFF) is then
// 4294967295, not -1.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }
// Red goes in the lowest byte, so RGB(255, 128, 0) is 0x000080FF, the reverse of the usual RRGGBB
// notation.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
