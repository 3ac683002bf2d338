// The profile calls over any file content and any sequence of writes, deletes, reads and
// flushes. Invariants: no crash or leak; after every call what the calls read (from the
// cache) is what the file on the disk says; a plain value written is read back as written;
// a flush changes nothing that is read.
#include "fuzz/fuzz_support.h"
#include "pc/dos/dos_system.h"
#include "win16/kernel/profile_text.h"

#include <set>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

constexpr char FileName[] = "FUZZ.INI";
constexpr char Absent[] = "<absent>";

struct World {
    fuzz::Scratch scratch { "profile" };
    pc::dos::DosSystem dos;
    World()
    {
        fs::create_directories(scratch.root() / "C" / "WINDOWS" / "SYSTEM");
        dos.drive('C')->insert(scratch.root() / "C");
    }
    fs::path host() const { return scratch.root() / "C" / "WINDOWS" / FileName; }
};

World& world()
{
    static World w;
    return w;
}

// Text a value keeps exactly through a write and a read: no blanks at its ends, no quotes,
// no line ends, none of the characters that make a line a header, entry or comment.
bool plain(std::string const& s)
{
    if (s.empty() || s.front() == ' ' || s.back() == ' ')
        return false;
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E || c == '[' || c == ']' || c == '=' || c == ';' || c == '"')
            return false;
    return true;
}

std::string api_value(std::string const& section, std::string const& key)
{
    std::vector<char> buf(8192);
    int n = GetPrivateProfileString(section.c_str(), key.c_str(), Absent, buf.data(), static_cast<int>(buf.size()), FileName);
    FUZZ_CHECK(n >= 0 && n < static_cast<int>(buf.size()) && buf[static_cast<size_t>(n)] == 0,
        "the count does not end at the terminator");
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string api_keys(std::string const& section)
{
    std::vector<char> buf(16384);
    int n = GetPrivateProfileString(section.c_str(), nullptr, "", buf.data(), static_cast<int>(buf.size()), FileName);
    FUZZ_CHECK(n >= 0 && n < static_cast<int>(buf.size()), "a key list's count is out of the buffer");
    return std::string(buf.data(), static_cast<size_t>(n));
}

// What a fresh reader of the file on the disk sees.
std::string disk_value(win16::ProfileText const& t, std::string const& section, std::string const& key)
{
    // The calls give C strings: a value ends at its first NUL.
    auto v = t.value(section, key);
    return v ? v->substr(0, v->find('\0')) : std::string(Absent);
}

std::string disk_keys(win16::ProfileText const& t, std::string const& section)
{
    std::string out;
    if (auto keys = t.keys(section)) {
        for (auto const& k : *keys) {
            out += k.substr(0, k.find('\0'));
            out += '\0';
        }
    }
    return out;
}

struct Probe {
    std::set<std::pair<std::string, std::string>> keys;
    std::set<std::string> sections;
};

void check_agreement(Probe const& probe, char const* when)
{
    auto text = win16::ProfileText::parse(fuzz::read_file(world().host()));
    for (auto const& [s, k] : probe.keys)
        FUZZ_CHECK(api_value(s, k) == disk_value(text, s, k),
            std::string(when) + ": cache and file disagree on [" + s + "] " + k);
    for (auto const& s : probe.sections)
        FUZZ_CHECK(api_keys(s) == disk_keys(text, s), std::string(when) + ": the key lists of [" + s + "] disagree");
}

// "a|b|c" -> up to n fields.
std::vector<std::string> fields(std::string_view s, size_t n)
{
    std::vector<std::string> out;
    while (out.size() + 1 < n) {
        auto at = s.find('|');
        if (at == std::string_view::npos)
            break;
        out.emplace_back(s.substr(0, at));
        s.remove_prefix(at + 1);
    }
    out.emplace_back(s);
    out.resize(n);
    // The calls take C strings: a name ends at its first NUL.
    for (auto& f : out)
        f = f.substr(0, f.find('\0'));
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto& w = world();
    pc::dos::DosScope scope(w.dos);
    auto parts = fuzz::split_parts(fuzz::as_text(data, size), 2);
    WritePrivateProfileString(nullptr, nullptr, nullptr, FileName);
    std::error_code ec;
    fs::remove(w.host(), ec);
    if (!parts[0].empty())
        fuzz::write_file(w.host(), parts[0]);

    Probe probe;
    // The names the file itself holds are probed too.
    {
        auto text = win16::ProfileText::parse(parts[0]);
        for (auto const& line : fuzz::split_lines(parts[0], 64)) {
            auto t = win16::trim_blanks(line);
            if (t.size() > 2 && t.front() == '[') {
                auto end = t.find(']');
                if (end != std::string_view::npos) {
                    std::string s(win16::trim_blanks(t.substr(1, end - 1)));
                    // The calls take C strings: a name with a NUL in it cannot be asked for.
                    if (s.find('\0') != std::string::npos)
                        continue;
                    probe.sections.insert(s);
                    if (auto keys = text.keys(s))
                        for (auto const& k : *keys)
                            if (k.find('\0') == std::string::npos)
                                probe.keys.insert({ s, k });
                }
            }
        }
    }
    check_agreement(probe, "first read");

    for (auto const& line : fuzz::split_lines(parts[1], 64)) {
        if (line.empty())
            continue;
        auto f = fields(std::string_view(line).substr(1), 3);
        std::string const& s = f[0];
        std::string const& k = f[1];
        std::string const& v = f[2];
        switch (line[0]) {
        case 'W': {
            BOOL done = WritePrivateProfileString(s.c_str(), k.c_str(), v.c_str(), FileName);
            probe.keys.insert({ s, k });
            probe.sections.insert(s);
            if (done && plain(s) && plain(k) && plain(v))
                FUZZ_CHECK(api_value(s, k) == v, "a plain value written is not read back: [" + s + "] " + k);
            break;
        }
        case 'K': {
            // A key the section holds twice is read from its second line once the first is gone.
            size_t copies = 0;
            if (auto keys = win16::ProfileText::parse(fuzz::read_file(w.host())).keys(s))
                for (auto const& name : *keys)
                    copies += win16::iequals_ascii(name, k) ? 1 : 0;
            WritePrivateProfileString(s.c_str(), k.c_str(), nullptr, FileName);
            probe.keys.insert({ s, k });
            if (plain(s) && plain(k) && copies <= 1)
                FUZZ_CHECK(api_value(s, k) == Absent, "a deleted key is still read: [" + s + "] " + k);
            break;
        }
        case 'S':
            WritePrivateProfileString(s.c_str(), nullptr, nullptr, FileName);
            probe.sections.insert(s);
            break;
        case 'I':
            GetPrivateProfileInt(s.c_str(), k.c_str(), -7, FileName);
            break;
        case 'F': {
            std::vector<std::string> before;
            for (auto const& [ps, pk] : probe.keys)
                before.push_back(api_value(ps, pk));
            FUZZ_CHECK(WritePrivateProfileString(nullptr, nullptr, nullptr, FileName), "the flush failed");
            size_t i = 0;
            for (auto const& [ps, pk] : probe.keys)
                FUZZ_CHECK(api_value(ps, pk) == before[i++], "a flush changed what is read: [" + ps + "] " + pk);
            break;
        }
        default:
            probe.keys.insert({ s, k });
            break;
        }
        check_agreement(probe, line.c_str());
    }
    return 0;
}
