// The profile calls over the DOS drives. Every write goes through to the file at once (a
// fresh copy replaces the old one in one step); reads use a cached copy while the file's
// size and time stamp are unchanged, and the flush form drops it.
#include "win16/kernel/dos_env.h"
#include "win16/kernel/profile_text.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <windows.h>

using pc::dos::Error;

namespace {

struct Cached {
    pc::dos::DosSystem* dos = nullptr;
    std::filesystem::path host;
    std::filesystem::file_time_type time {};
    std::uintmax_t size = 0;
    win16::ProfileText text;
};

// Keyed by the full upper-case DOS path of the file.
std::map<std::string, Cached>& cache()
{
    static std::map<std::string, Cached> files;
    return files;
}

// The full DOS path of a profile name: a bare name is in the Windows directory.
bool profile_path(pc::dos::DosSystem& d, LPCSTR name, std::string& out)
{
    if (!name || !*name)
        return false;
    std::string text
        = std::strpbrk(name, "\\/:") ? std::string(name) : std::string(win16::WindowsDirectory) + "\\" + name;
    pc::dos::DosPath p;
    if (d.parse(text, p) != Error::None || !p.device.empty())
        return false;
    out = p.text();
    return true;
}

bool host_stamp(
    std::filesystem::path const& host, std::filesystem::file_time_type& time, std::uintmax_t& size)
{
    std::error_code ec;
    time = std::filesystem::last_write_time(host, ec);
    if (ec)
        return false;
    size = std::filesystem::file_size(host, ec);
    return !ec;
}

// The file's current text. found is false when the file does not exist; the result is
// an error only when the file exists and cannot be read, or its directory is missing.
Error load(pc::dos::DosSystem& d, std::string const& path, win16::ProfileText const*& out)
{
    out = nullptr;
    auto& files = cache();
    // A cached copy whose host file is still in the drive now in place, with the same
    // size and time, is the file's text; only otherwise is the directory searched.
    if (auto it = files.find(path); it != files.end() && it->second.dos == &d && !it->second.host.empty()) {
        auto* drive = d.drive(path[0]);
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        if (drive && drive->has_disk() && it->second.host.native().starts_with(drive->root().native() + "/")
            && host_stamp(it->second.host, time, size) && time == it->second.time
            && size == it->second.size) {
            out = &it->second.text;
            return Error::None;
        }
    }
    pc::dos::DirEntry entry;
    Error e = d.stat(path, entry);
    if (e != Error::None || entry.directory) {
        files.erase(path);
        return e == Error::None ? Error::AccessDenied : e;
    }
    auto it = files.find(path);
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool stamped = host_stamp(entry.host, time, size);
    if (it != files.end() && it->second.dos == &d && it->second.host == entry.host && stamped
        && it->second.time == time && it->second.size == size) {
        out = &it->second.text;
        return Error::None;
    }
    std::string bytes;
    if (Error r = d.read_file(path, bytes); r != Error::None) {
        files.erase(path);
        return r;
    }
    Cached c { &d, entry.host, time, size, win16::ProfileText::parse(bytes) };
    auto& slot = files[path];
    slot = std::move(c);
    if (!stamped)
        slot.host.clear();
    out = &slot.text;
    return Error::None;
}

std::optional<std::string> lookup(LPCSTR section, LPCSTR key, LPCSTR file)
{
    auto* d = win16::dos();
    std::string path;
    if (!d || !section || !key || !profile_path(*d, file, path))
        return std::nullopt;
    win16::ProfileText const* text = nullptr;
    if (load(*d, path, text) != Error::None || !text)
        return std::nullopt;
    return text->value(section, key);
}

// A value or name read from a file may hold a NUL byte; the caller sees a C string ending
// there, and the count says as much.
std::string_view c_string(std::string_view s) { return s.substr(0, s.find('\0')); }

int copy_out(std::string_view s, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    s = c_string(s);
    size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int key_list(std::vector<std::string> const& keys, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    // Names, each with its terminator, and one terminator more; a list that does not fit
    // ends with the part of a name that fits and two terminators.
    int pos = 0;
    for (auto const& name : keys) {
        std::string_view k = c_string(name);
        int room = size - 1 - pos;
        if (static_cast<int>(k.size()) + 1 > room) {
            int part = std::max(0, room - 1);
            std::memcpy(buffer + pos, k.data(), static_cast<size_t>(part));
            buffer[pos + part] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::memcpy(buffer + pos, k.data(), k.size());
        pos += static_cast<int>(k.size());
        buffer[pos++] = 0;
    }
    buffer[pos] = 0;
    return pos;
}

BOOL flush(LPCSTR file)
{
    auto* d = win16::dos();
    std::string path;
    if (!d || !profile_path(*d, file, path))
        return FALSE;
    cache().erase(path);
    Error e = d->commit_file(path);
    return e == Error::None || e == Error::FileNotFound ? TRUE : FALSE;
}

}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int nDefault, LPCSTR file)
{
    auto v = lookup(section, key, file);
    if (!v)
        return static_cast<UINT>(nDefault);
    // Decimal digits after an optional minus sign, up to the first other character; no
    // digits at all give 0. The result keeps its low 16 bits, as the 16-bit call does.
    std::string_view s = *v;
    bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.remove_prefix(1);
    std::uint32_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<UINT>(negative ? 0u - n : n);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, int size, LPCSTR file)
{
    if (!buffer || size <= 0)
        return 0;
    if (!section)
        return copy_out("", buffer, size);
    if (!key) {
        auto* d = win16::dos();
        std::string path;
        win16::ProfileText const* text = nullptr;
        if (d && profile_path(*d, file, path) && load(*d, path, text) == Error::None && text) {
            if (auto keys = text->keys(section))
                return key_list(*keys, buffer, size);
        }
        return key_list({}, buffer, size);
    }
    if (auto v = lookup(section, key, file))
        return copy_out(*v, buffer, size);
    // The default loses its trailing blanks, not its leading ones.
    std::string_view d = def ? def : "";
    while (!d.empty() && (d.back() == ' ' || d.back() == '\t'))
        d.remove_suffix(1);
    return copy_out(d, buffer, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    if (!section && !key && !value)
        return flush(file);
    if (!section)
        return FALSE;
    auto* d = win16::dos();
    std::string path;
    if (!d || !profile_path(*d, file, path))
        return FALSE;
    win16::ProfileText const* current = nullptr;
    Error e = load(*d, path, current);
    if (e != Error::None && e != Error::FileNotFound)
        return FALSE;
    // The cached copy is edited in place; should the file not take it, the copy is
    // dropped, and the next call reads the old file again.
    win16::ProfileText fresh;
    auto* text = current ? const_cast<win16::ProfileText*>(current) : &fresh;
    bool changed = !key ? text->remove_section(section)
        : !value        ? text->remove_key(section, key)
                        : text->set(section, key, value);
    if (!changed)
        return TRUE;
    auto& files = cache();
    // The old file stays exactly as it was unless all of the new one could be written.
    if (d->replace_file(path, text->bytes()) != Error::None) {
        files.erase(path);
        return FALSE;
    }
    // The replacement took the old file's place, so only a new file needs looking up.
    Cached* slot = nullptr;
    if (current) {
        slot = &files[path];
    } else if (pc::dos::DirEntry entry; d->stat(path, entry) == Error::None) {
        slot = &files[path];
        *slot = Cached { d, entry.host, {}, 0, std::move(fresh) };
    }
    if (!slot || !host_stamp(slot->host, slot->time, slot->size))
        files.erase(path);
    return TRUE;
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int nDefault)
{
    return GetPrivateProfileInt(section, key, nDefault, "WIN.INI");
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, int size)
{
    return GetPrivateProfileString(section, key, def, buffer, size, "WIN.INI");
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value)
{
    return WritePrivateProfileString(section, key, value, "WIN.INI");
}
