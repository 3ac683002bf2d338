// KERNEL's byte-string services: lstr*, AnsiUpper/AnsiLower and wsprintf, working on the
// session's single- or double-byte code page as Windows 3.1 does.
#include "win16/kernel/code_page.h"
#include <win16/kernel.h>

#include <cstring>

namespace win16 {

// Shared by map_case and lstrcmpi, which look at it on each call, so a change takes effect from
// the next call and strings already mapped stay as they are.
static int g_code_page = 1252;

int session_code_page() { return g_code_page; }
void set_session_code_page(int code_page) { g_code_page = code_page; }

// Code page 932 has a gap between its two ranges: 0xB1 is a single-byte character there but a lead
// byte under 950. Other code pages have no lead bytes.
bool is_lead_byte(int code_page, unsigned char b)
{
    switch (code_page) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

// Windows-1252 letters above 0x7F with their case partners; the rest map to themselves.
static unsigned char upper_1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    if (c == 0x9A || c == 0x9C || c == 0x9E)
        return static_cast<unsigned char>(c - 16);
    // The partner of 0xFF lies outside the regular distance of 32, which would give 0xDF, a
    // different letter.
    if (c == 0xFF)
        return 0x9F;
    // 0xE9 becomes 0xC9. 0xF7 is the division sign and would otherwise turn into the
    // multiplication sign, 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 32);
    return c;
}

static unsigned char lower_1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E)
        return static_cast<unsigned char>(c + 16);
    if (c == 0x9F)
        return 0xFF;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    return c;
}

// Changes the bytes in place and stops at length or at a NUL, whichever comes first.
template<typename Map>
static void map_case(unsigned char* p, unsigned length, Map map)
{
    int const cp = g_code_page;
    for (unsigned i = 0; i < length && p[i]; ++i) {
        if (is_lead_byte(cp, p[i])) {
            // The trail byte belongs to the character; skipping it keeps a trail byte that
            // happens to be a Latin letter from being changed.
            if (i + 1 < length && p[i + 1])
                ++i;
            continue;
        }
        // The case tables are for 1252, so under any other code page only the ASCII half goes
        // through them.
        if (cp == 1252)
            p[i] = map(p[i]);
        else if (p[i] < 0x80)
            p[i] = map(p[i]);
    }
}

}

using namespace win16;

LPSTR lstrcpy(LPSTR dest, LPCSTR src)
{
    if (!dest || !src)
        return nullptr;
    // The extra byte carries the terminator, and memmove allows the two strings to overlap.
    std::memmove(dest, src, std::strlen(src) + 1);
    return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src)
{
    if (!dest || !src)
        return nullptr;
    std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
    return dest;
}

int lstrlen(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int n)
{
    if (!dest || !src || n <= 0)
        return dest;
    int i = 0;
    // One byte is held back for the terminator: with n = 4, "HELLO" becomes "HEL" and a NUL.
    for (; i < n - 1 && src[i]; ++i)
        dest[i] = src[i];
    dest[i] = 0;
    return dest;
}

int lstrcmp(LPCSTR a, LPCSTR b)
{
    int r = std::strcmp(a ? a : "", b ? b : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Order follows the lower-case byte values, so "Z" (compared as 0x7A) sorts after "_" (0x5F). A
// null pointer compares as an empty string.
int lstrcmpi(LPCSTR a, LPCSTR b)
{
    auto const* p = reinterpret_cast<unsigned char const*>(a ? a : "");
    auto const* q = reinterpret_cast<unsigned char const*>(b ? b : "");
    for (;; ++p, ++q) {
        unsigned char x = g_code_page == 1252 ? lower_1252(*p) : (*p < 0x80 ? lower_1252(*p) : *p);
        unsigned char y = g_code_page == 1252 ? lower_1252(*q) : (*q < 0x80 ? lower_1252(*q) : *q);
        if (x != y)
            return x < y ? -1 : 1;
        // The bytes are equal here, so a zero means both strings ended together.
        if (!x)
            return 0;
    }
}

LPSTR AnsiUpper(LPSTR s)
{
    // A selector-only pointer (high word zero) asks for one character in the low byte.
    if (reinterpret_cast<std::uintptr_t>(s) <= 0xFFFF)
        return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(upper_1252(static_cast<unsigned char>(
            reinterpret_cast<std::uintptr_t>(s) & 0xFF))));
    // The largest unsigned length leaves the terminating NUL as the only stop.
    map_case(reinterpret_cast<unsigned char*>(s), ~0u, upper_1252);
    return s;
}

LPSTR AnsiLower(LPSTR s)
{
    // The value 0x41 comes back as 0x61 in the pointer itself, with no memory read; a null pointer
    // comes back null.
    if (reinterpret_cast<std::uintptr_t>(s) <= 0xFFFF)
        return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(lower_1252(static_cast<unsigned char>(
            reinterpret_cast<std::uintptr_t>(s) & 0xFF))));
    map_case(reinterpret_cast<unsigned char*>(s), ~0u, lower_1252);
    return s;
}

int AnsiUpperBuff(LPSTR s, UINT length)
{
    if (!s)
        return 0;
    // A length of 0 stands for 65536, one more than a 16-bit count can hold.
    unsigned n = length ? length : 65536u;
    map_case(reinterpret_cast<unsigned char*>(s), n, upper_1252);
    return static_cast<int>(n);
}
