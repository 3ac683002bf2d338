// The MS-DOS run-time calls: directory search, current drive and directory, names and
// attributes.
#include "win16/kernel/dos_env.h"

#include <cstring>
#include <windows.h>

using pc::dos::Error;

namespace {

// find_t.reserved holds a tag and the id of the search it belongs to, as the DTA holds
// DOS's own search state.
constexpr char FindTag[4] = { 'Q', 'F', 'N', 'D' };

// Clears the whole record first, so the tag and search id must be written after that. They are
// copied as bytes, which needs no alignment in reserved. A name too long for the field is cut and
// still terminated.
void fill(find_t* out, pc::dos::FindResult const& r, std::uint32_t search)
{
    std::memset(out, 0, sizeof *out);
    std::memcpy(out->reserved, FindTag, sizeof FindTag);
    std::memcpy(out->reserved + 4, &search, sizeof search);
    out->attrib = static_cast<char>(r.attributes);
    out->wr_time = r.time;
    out->wr_date = r.date;
    out->size = static_cast<LONG>(r.size);
    lstrcpyn(out->name, r.name.c_str(), sizeof out->name);
}

unsigned result(Error e) { return pc::dos::code(e); }

int zero_or_minus_one(Error e) { return e == Error::None ? 0 : -1; }

}

// Fills out only on success; the search id stored there is what lets _dos_findnext continue the
// search.
unsigned _dos_findfirst(LPCSTR path, unsigned attributes, struct find_t* out)
{
    auto* d = win16::dos();
    if (!d)
        return result(Error::NotReady);
    if (!path || !out)
        return result(Error::FileNotFound);
    pc::dos::FindResult r;
    std::uint32_t search = 0;
    Error e = d->find_first(path, static_cast<std::uint8_t>(attributes), r, search);
    if (e == Error::None)
        fill(out, r, search);
    return result(e);
}

unsigned _dos_findnext(struct find_t* f)
{
    auto* d = win16::dos();
    // A record without the tag did not come from a successful search, so its id is not used and
    // the search simply ends.
    if (!d || !f || std::memcmp(f->reserved, FindTag, sizeof FindTag) != 0)
        return result(Error::NoMoreFiles);
    // The id is taken out before fill clears the record, and fill then puts it back for the next
    // call. On an error the record keeps the previous entry.
    std::uint32_t search = 0;
    std::memcpy(&search, f->reserved + 4, sizeof search);
    pc::dos::FindResult r;
    Error e = d->find_next(search, r);
    if (e == Error::None)
        fill(f, r, search);
    return result(e);
}

// Drives count from 1 for A, so C is 3, which is also the answer when no DOS is installed.
int _getdrive()
{
    auto* d = win16::dos();
    return d ? d->current_process().drive - 'A' + 1 : 3;
}

int _chdrive(int drive)
{
    auto* d = win16::dos();
    if (!d || drive < 1 || drive > 26)
        return -1;
    return zero_or_minus_one(d->set_current_drive(static_cast<char>('A' + drive - 1)));
}

// Drive 0 means the current drive and is passed on as 0 rather than as a letter. maxlen must cover
// the terminating null: a path of 10 characters needs at least 11. On failure the result is null
// and the buffer is left untouched.
char* _getdcwd(int drive, char* buffer, int maxlen)
{
    auto* d = win16::dos();
    if (!d || !buffer || drive < 0 || drive > 26)
        return nullptr;
    std::string cwd;
    if (d->current_directory(drive == 0 ? 0 : static_cast<char>('A' + drive - 1), cwd) != Error::None)
        return nullptr;
    if (static_cast<int>(cwd.size()) + 1 > maxlen)
        return nullptr;
    std::memcpy(buffer, cwd.c_str(), cwd.size() + 1);
    return buffer;
}

char* dos_getcwd(char* buffer, int maxlen) { return _getdcwd(0, buffer, maxlen); }

// Like the other dos_ calls that return int, this reduces every failure, including a null path or
// no DOS, to -1; the DOS error code is lost.
int dos_chdir(LPCSTR path)
{
    auto* d = win16::dos();
    return d && path ? zero_or_minus_one(d->change_directory(path)) : -1;
}

int dos_mkdir(LPCSTR path)
{
    auto* d = win16::dos();
    return d && path ? zero_or_minus_one(d->make_directory(path)) : -1;
}

int dos_rmdir(LPCSTR path)
{
    auto* d = win16::dos();
    return d && path ? zero_or_minus_one(d->remove_directory(path)) : -1;
}

int dos_remove(LPCSTR path)
{
    auto* d = win16::dos();
    return d && path ? zero_or_minus_one(d->remove(path)) : -1;
}

int dos_rename(LPCSTR oldname, LPCSTR newname)
{
    auto* d = win16::dos();
    return d && oldname && newname ? zero_or_minus_one(d->rename(oldname, newname)) : -1;
}

// Returns the DOS error code itself, 0 being success as usual in DOS, and writes attributes only
// on success.
unsigned _dos_getfileattr(LPCSTR path, unsigned* attributes)
{
    auto* d = win16::dos();
    if (!d)
        return result(Error::NotReady);
    if (!path || !attributes)
        return result(Error::FileNotFound);
    std::uint8_t a = 0;
    Error e = d->get_attributes(path, a);
    if (e == Error::None)
        *attributes = a;
    return result(e);
}

unsigned _dos_setfileattr(LPCSTR path, unsigned attributes)
{
    auto* d = win16::dos();
    if (!d)
        return result(Error::NotReady);
    if (!path)
        return result(Error::FileNotFound);
    // Only the low eight bits reach the file: 0x120 is set as 0x20.
    return result(d->set_attributes(path, static_cast<std::uint8_t>(attributes)));
}
