// The global atom table: case-insensitive strings with reference counts, atoms 0xC000 and
// up; "#n" names the integer atom n (1..0xBFFF), which needs no table entry.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>

namespace {

struct AtomEntry {
    std::string name;
    int references = 0;
};

// The map is a local static, built on first use, so initialisers in other files can call the atom
// functions whatever order they run in.
std::map<ATOM, AtomEntry>& table()
{
    static std::map<ATOM, AtomEntry> atoms;
    return atoms;
}

// "#123" → 123; 0 when the string is not an integer atom.
ATOM integer_atom(LPCSTR s)
{
    if (!s || s[0] != '#' || !s[1])
        return 0;
    long v = 0;
    for (LPCSTR p = s + 1; *p; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        v = v * 10 + (*p - '0');
        // Checked after each digit, so a long string of digits cannot overflow v. "#49151" gives
        // 0xBFFF and "#49152" gives 0.
        if (v > 0xBFFF)
            return 0;
    }
    return static_cast<ATOM>(v);
}

ATOM find(LPCSTR s)
{
    for (auto& [atom, entry] : table()) {
        if (strcasecmp(entry.name.c_str(), s) == 0)
            return atom;
    }
    return 0;
}

}

ATOM GlobalAddAtom(LPCSTR lpString)
{
    if (!lpString || !*lpString || std::strlen(lpString) > 255)
        return 0;
    if (ATOM a = integer_atom(lpString))
        return a;
    // A name already present gains a reference and keeps its first spelling, so adding "Foo" and
    // then "FOO" gives one atom that needs two deletes.
    if (ATOM a = find(lpString)) {
        ++table()[a].references;
        return a;
    }
    // The counter is wider than ATOM because a 16-bit one would wrap from 0xFFFF to 0 and never
    // end the loop. The lowest free number is taken, so a deleted atom's number can be reused.
    for (unsigned a = 0xC000; a <= 0xFFFF; ++a) {
        if (!table().count(static_cast<ATOM>(a))) {
            table()[static_cast<ATOM>(a)] = { lpString, 1 };
            return static_cast<ATOM>(a);
        }
    }
    return 0;
}

ATOM GlobalFindAtom(LPCSTR lpString)
{
    if (!lpString || !*lpString)
        return 0;
    if (ATOM a = integer_atom(lpString))
        return a;
    return find(lpString);
}

ATOM GlobalDeleteAtom(ATOM nAtom)
{
    if (nAtom < 0xC000)
        return 0;
    auto it = table().find(nAtom);
    // The atom itself is the failure value; 0 means success, including for integer atoms, which
    // have no count to lower.
    if (it == table().end())
        return nAtom;
    if (--it->second.references <= 0)
        table().erase(it);
    return 0;
}

UINT GlobalGetAtomName(ATOM nAtom, LPSTR lpBuffer, int nSize)
{
    if (!lpBuffer || nSize <= 0)
        return 0;
    std::string name;
    if (nAtom == 0)
        return 0;
    if (nAtom < 0xC000) {
        name = "#" + std::to_string(nAtom);
    } else {
        auto it = table().find(nAtom);
        if (it == table().end()) {
            lpBuffer[0] = 0;
            return 0;
        }
        name = it->second.name;
    }
    // One byte is kept for the terminator: atom 123 with nSize 4 gives "#12" and returns 3.
    size_t n = std::min(name.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(lpBuffer, name.data(), n);
    lpBuffer[n] = 0;
    return static_cast<UINT>(n);
}
