// The KERNEL handle calls: OpenFile and the _l family, over the DOS open-file table.
#include "win16/kernel/dos_env.h"
#include "win16/kernel/task.h"

#include <cstring>
#include <span>
#include <windows.h>

using pc::dos::Access;
using pc::dos::Error;

namespace {

// The byte-count calls return UINT, so they report failure as HFILE_ERROR converted to unsigned; a
// test for a negative result never matches it.
constexpr UINT ErrorUint = static_cast<UINT>(HFILE_ERROR);

// A colon counts as a path too, so "C:A.TXT" is never looked for in other directories.
bool has_path(LPCSTR name) { return std::strpbrk(name, "\\/:") != nullptr; }

// The full DOS path a name stands for; bare names are looked for in the current, the
// Windows and the System directory when they must exist.
Error full_path(pc::dos::DosSystem& d, LPCSTR name, bool search, std::string& out)
{
    pc::dos::DosPath p;
    Error e = d.parse(name, p);
    if (e != Error::None)
        return e;
    out = p.device.empty() ? p.text() : p.device;
    if (!search || has_path(name) || !p.device.empty())
        return Error::None;
    // The empty entry tries the bare name, which means the current directory. The first candidate
    // that exists and is no directory wins; a stat error only moves the search on.
    for (char const* dir : { "", win16::WindowsDirectory, win16::SystemDirectory }) {
        std::string candidate = *dir ? std::string(dir) + "\\" + name : std::string(name);
        pc::dos::DirEntry entry;
        if (d.stat(candidate, entry) == Error::None && !entry.directory) {
            pc::dos::DosPath q;
            d.parse(candidate, q);
            out = q.text();
            return Error::None;
        }
    }
    // A failed search is not an error here: out still holds the path parsed at the start, and the
    // later open or remove gives the error code.
    return Error::None;
}

Access access_of(unsigned mode)
{
    // Only the low two bits choose the access, so sharing bits have no effect: 0x42 & 3 is 2, read
    // and write. 0 and 3 both give Read.
    switch (mode & 3) {
    case 1:
        return Access::Write;
    case 2:
        return Access::ReadWrite;
    default:
        return Access::Read;
    }
}

}

HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT of, UINT style)
{
    // A task that opens files between its polls is working, not idling.
    win16::kernel::note_activity();
    OFSTRUCT scratch {};
    if (!of)
        of = &scratch;
    char name[128];
    // Copied before szPathName is overwritten below, since with OF_REOPEN the name comes from that
    // same field. Longer names are cut to 127 characters.
    lstrcpyn(name, (style & OF_REOPEN) ? of->szPathName : (lpFileName ? lpFileName : ""), sizeof name);
    of->cBytes = sizeof(OFSTRUCT);
    of->nErrCode = 0;
    auto* d = win16::dos();
    if (!d) {
        of->nErrCode = pc::dos::code(Error::NotReady);
        return HFILE_ERROR;
    }
    std::string path;
    bool must_exist = !(style & (OF_CREATE | OF_PARSE));
    Error e = full_path(*d, name, must_exist, path);
    if (e != Error::None) {
        of->nErrCode = static_cast<UINT>(pc::dos::code(e));
        return HFILE_ERROR;
    }
    // Filled in before any file operation, so the caller has the full path even when the open or
    // delete then fails.
    lstrcpyn(of->szPathName, path.c_str(), sizeof of->szPathName);
    of->fFixedDisk = path.size() > 1 && path[1] == ':' && path[0] == 'C';
    if (style & OF_PARSE)
        return 0;
    if (style & OF_DELETE) {
        e = d->remove(path);
        of->nErrCode = static_cast<UINT>(pc::dos::code(e));
        return e == Error::None ? 1 : HFILE_ERROR;
    }
    // OF_CREATE wins over the access bits, which count only when an existing file is opened.
    int handle = (style & OF_CREATE) ? d->create(path, 0, e) : d->open(path, access_of(style), e);
    if (handle < 0) {
        of->nErrCode = static_cast<UINT>(pc::dos::code(e));
        return HFILE_ERROR;
    }
    // OF_EXIST uses the open itself as the test. The number returned is already closed, so it only
    // tells success from HFILE_ERROR.
    if (style & OF_EXIST)
        d->close(handle);
    return handle;
}

HFILE _lopen(LPCSTR lpPathName, int iReadWrite)
{
    win16::kernel::note_activity();
    auto* d = win16::dos();
    if (!d || !lpPathName)
        return HFILE_ERROR;
    Error e;
    int h = d->open(lpPathName, access_of(static_cast<unsigned>(iReadWrite)), e);
    return h < 0 ? HFILE_ERROR : h;
}

HFILE _lcreat(LPCSTR lpPathName, int iAttribute)
{
    auto* d = win16::dos();
    if (!d || !lpPathName)
        return HFILE_ERROR;
    Error e;
    // Keeps the read-only, hidden and system bits and drops the others: 0x21 becomes 0x01.
    int h = d->create(lpPathName, static_cast<std::uint8_t>(iAttribute & 7), e);
    return h < 0 ? HFILE_ERROR : h;
}

UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes)
{
    auto* d = win16::dos();
    if (!d || (!lpBuffer && uBytes))
        return ErrorUint;
    Error e;
    long n = d->read(hFile, std::span(static_cast<std::uint8_t*>(lpBuffer), uBytes), e);
    return n < 0 ? ErrorUint : static_cast<UINT>(n);
}

UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes)
{
    auto* d = win16::dos();
    if (!d || (!lpBuffer && uBytes))
        return ErrorUint;
    Error e;
    long n = d->write(hFile, std::span(reinterpret_cast<std::uint8_t const*>(lpBuffer), uBytes), e);
    return n < 0 ? ErrorUint : static_cast<UINT>(n);
}

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin)
{
    auto* d = win16::dos();
    if (!d)
        return HFILE_ERROR;
    Error e;
    long r = d->seek(hFile, lOffset, iOrigin, e);
    return r < 0 ? HFILE_ERROR : static_cast<LONG>(r);
}

HFILE _lclose(HFILE hFile)
{
    auto* d = win16::dos();
    if (!d)
        return HFILE_ERROR;
    return d->close(hFile) == Error::None ? 0 : HFILE_ERROR;
}

unsigned _dos_commit(HFILE hFile)
{
    auto* d = win16::dos();
    // Unlike the _l calls, this one returns a DOS error code, so failure is not HFILE_ERROR.
    if (!d)
        return pc::dos::code(Error::InvalidHandle);
    return pc::dos::code(d->commit(hFile));
}
