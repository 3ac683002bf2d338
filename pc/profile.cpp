// Reading and writing machine.ini.
#include "pc/profile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

namespace pc {

// Converts between parsed ini text and a Profile. from_ini checks the layout of the whole file and
// stops at a fault there; otherwise it reads key by key, where a missing key keeps the default and
// a bad value leaves its field alone and records an error. The first error is the one kept, so
// callers pass an empty string and test it afterwards, as a profile is returned either way. to_ini
// goes the other way, sharing the edition and memory spellings with the parsers.
char const* edition_name(Edition e)
{
    switch (e) {
    case Edition::Us:
        return "us";
    case Edition::De:
        return "de";
    case Edition::Zh:
        return "zh";
    case Edition::Wfw:
        return "wfw";
    case Edition::Ja:
        return "ja";
    }
    return "us";
}

// Compares without regard to case against edition_name. A new edition has to be added to this list
// as well as to the switch there, or its name is not accepted.
std::optional<Edition> parse_edition(std::string_view name)
{
    for (Edition e : { Edition::Us, Edition::De, Edition::Zh, Edition::Wfw, Edition::Ja })
        if (iequals(name, edition_name(e)))
            return e;
    return std::nullopt;
}

int edition_code_page(Edition e)
{
    switch (e) {
    case Edition::Zh:
        return 950;
    case Edition::Ja:
        return 932;
    default:
        return 1252;
    }
}

// 512 is the one size written as a fraction. The others are divided down to whole megabytes, so
// 3072 gives "3".
std::string memory_text(unsigned memory_kb)
{
    return memory_kb == 512 ? "0.5" : std::to_string(memory_kb / 1024);
}

// Matches the exact spelling that memory_text produces, so "2" gives 2048 while "2.0" and "02"
// give nothing.
std::optional<unsigned> parse_memory(std::string_view text)
{
    for (unsigned kb : { 512u, 1024u, 2048u, 3072u, 4096u })
        if (text == memory_text(kb))
            return kb;
    return std::nullopt;
}

namespace {

// Holds references to the ini and to the caller's error string, so it must not outlive either of
// them. Its readers write to out only when the value is good.
struct Reader {
    Ini const& ini;
    std::string& error;

    // Writes the message only while error is empty, so the first bad value in the order of reading
    // wins, even if another stands on an earlier line. An entry whose line is 0 is reported
    // without a line number.
    bool fail(char const* section, char const* key, std::string const& value, char const* allowed)
    {
        auto const* e = entry(section, key);
        if (error.empty())
            error = "machine.ini" + (e && e->line ? ":" + std::to_string(e->line) : std::string()) + ": ["
                + std::string(section) + "] " + key + "=" + value + " is not valid; allowed: " + allowed;
        return false;
    }

    Ini::Entry const* entry(char const* section, char const* key) { return ini.find(section, key); }

    void hex_byte(char const* section, char const* key, std::uint8_t& out)
    {
        auto const* e = entry(section, key);
        if (!e)
            return;
        unsigned v = 0;
        auto const& s = e->value;
        auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
        // from_chars stops at the first character it cannot use and still reports success, so the
        // end pointer must be tested too: "1G" would otherwise pass as 1. The two-character limit
        // keeps v within 0xFF, and the cast below loses nothing.
        if (s.empty() || s.size() > 2 || r.ec != std::errc() || r.ptr != s.data() + s.size())
            fail(section, key, s, "two hexadecimal digits, 00 to FF");
        else
            out = static_cast<std::uint8_t>(v);
    }

    // Both lo and hi are allowed values. A number too large for unsigned comes back from
    // from_chars as an error, so it is refused and does not wrap into the range.
    void number(char const* section, char const* key, unsigned& out, unsigned lo, unsigned hi, char const* allowed)
    {
        auto const* e = entry(section, key);
        if (!e)
            return;
        unsigned v = 0;
        auto const& s = e->value;
        auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi)
            fail(section, key, s, allowed);
        else
            out = v;
    }

    void yes_no(char const* section, char const* key, bool& out)
    {
        auto const* e = entry(section, key);
        if (!e)
            return;
        if (iequals(e->value, "yes"))
            out = true;
        else if (iequals(e->value, "no"))
            out = false;
        else
            fail(section, key, e->value, "yes, no");
    }
};

}

namespace {

struct KnownSection {
    char const* name;
    std::vector<char const*> keys;
};

// A key that from_ini reads must be listed here as well, because check_layout runs first and would
// report it as unknown. The table is built once and stays alive, so pointers into it can be kept.
std::vector<KnownSection> const& known_sections()
{
    static std::vector<KnownSection> const known = {
        { "machine", { "memory", "chip_cr30", "chip_cr2e", "cr41", "cr52" } },
        { "bios", { "signature", "signature_offset", "rom_kb", "vesa" } },
        { "cmos", { "memory_mb" } },
        { "monitor", { "edid", "fault", "hold_polls" } },
        { "drives", { "a_kb", "b_kb", "c_kb", "c_mb" } },
        { "windows", { "edition", "version" } },
    };
    return known;
}

// Wraps each word and puts commas between them: "bios" and "cmos" with "[" and "]" give "[bios],
// [cmos]".
std::string joined(std::vector<char const*> const& words, char const* before = "", char const* after = "")
{
    std::string out;
    for (auto const* w : words)
        out += (out.empty() ? "" : ", ") + std::string(before) + w + after;
    return out;
}

// A line echoed in a message is cut, so that a stray binary file does not flood the terminal.
std::string echo(std::string const& text)
{
    constexpr size_t Max = 60;
    return text.size() <= Max ? text : text.substr(0, Max) + "...";
}

// Unknown sections and keys (a typo would otherwise be ignored without a word) and lines
// that are not key=value. The first fault found, naming its line; empty when none.
std::string check_layout(Ini const& ini)
{
    std::vector<char const*> section_names;
    for (auto const& k : known_sections())
        section_names.push_back(k.name);
    // Takes the last section that starts at or before the line, which is the enclosing one as long
    // as sections() is in file order. The result is null when no section starts that early.
    auto section_of_line = [&](int line) -> Ini::Section const* {
        Ini::Section const* found = nullptr;
        for (auto const& s : ini.sections())
            if (s.line <= line)
                found = &s;
        return found;
    };
    struct Fault {
        int line;
        std::string text;
    };
    // Malformed lines and unknown names are found in two separate passes, so the faults are
    // gathered first and the one nearest the top of the file is picked at the end.
    std::vector<Fault> faults;
    for (auto const& bad : ini.bad_lines()) {
        auto const* s = section_of_line(bad.line);
        // This general text stands when the line is in no known section; otherwise the loop
        // replaces it with the keys of that section.
        std::string allowed = "[section] or key=value";
        for (auto const& k : known_sections())
            if (s && iequals(s->name, k.name))
                allowed = "key=value with a key of [" + s->name + "]: " + joined(k.keys);
        faults.push_back({ bad.line, "'" + echo(bad.text) + "' is not key=value; allowed: " + allowed });
    }
    for (auto const& s : ini.sections()) {
        KnownSection const* known = nullptr;
        for (auto const& k : known_sections())
            if (iequals(s.name, k.name))
                known = &k;
        if (!known) {
            int line = s.line ? s.line : (s.entries.empty() ? 0 : s.entries.front().line);
            faults.push_back({ line,
                (s.name.empty() && s.line == 0 ? std::string("a key before any section")
                                               : "unknown section [" + echo(s.name) + "]")
                    + "; allowed: " + joined(section_names, "[", "]") });
            // Without a key list there is nothing to check the entries against, so an unknown
            // section gives one fault however many keys it holds.
            continue;
        }
        for (auto const& e : s.entries) {
            bool ok = false;
            for (auto const* key : known->keys)
                ok = ok || iequals(e.key, key);
            if (!ok)
                faults.push_back({ e.line,
                    "unknown key '" + echo(e.key) + "' in [" + s.name + "]; allowed: " + joined(known->keys) });
        }
    }
    if (faults.empty())
        return {};
    // With two faults on the same line, min_element returns the one gathered first.
    auto first = std::min_element(
        faults.begin(), faults.end(), [](Fault const& a, Fault const& b) { return a.line < b.line; });
    return "machine.ini:" + std::to_string(first->line) + ": " + first->text;
}

}

// After a layout fault the returned profile is all defaults; after a bad value it mixes the good
// values with defaults.
Profile Profile::from_ini(Ini const& ini, std::string& error)
{
    Profile p;
    if (auto fault = check_layout(ini); !fault.empty()) {
        error = fault;
        return p;
    }
    Reader r { ini, error };
    if (auto const* e = r.entry("machine", "memory")) {
        if (auto kb = parse_memory(e->value))
            p.memory_kb = *kb;
        else
            r.fail("machine", "memory", e->value, "0.5, 1, 2, 3, 4 (MB)");
    }
    r.hex_byte("machine", "chip_cr30", p.chip_cr30);
    r.hex_byte("machine", "chip_cr2e", p.chip_cr2e);
    r.hex_byte("machine", "cr41", p.cr41_power_on);
    r.hex_byte("machine", "cr52", p.cr52_power_on);
    if (auto const* e = r.entry("bios", "signature")) {
        if (e->value.size() != 4)
            r.fail("bios", "signature", e->value, "four characters");
        else
            p.bios_signature = e->value;
    }
    if (auto const* e = r.entry("bios", "signature_offset")) {
        unsigned v = 0;
        auto const& s = e->value;
        auto res = std::from_chars(s.data(), s.data() + s.size(), v, 16);
        // The word is tested before the parse result, since "none" is not hexadecimal and would be
        // refused below. The limit 0xFFFC leaves room for four signature characters, the last of
        // them at 0xFFFF.
        if (iequals(s, "none"))
            p.bios_signature_offset.reset();
        else if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size() || v > 0xFFFC)
            r.fail("bios", "signature_offset", s, "none, or a hexadecimal offset 0000 to FFFC");
        else
            p.bios_signature_offset = static_cast<std::uint16_t>(v);
    }
    if (auto const* e = r.entry("bios", "rom_kb")) {
        if (e->value == "32" || e->value == "64")
            p.rom_kb = e->value == "32" ? 32 : 64;
        else
            r.fail("bios", "rom_kb", e->value, "32, 64");
    }
    r.yes_no("bios", "vesa", p.vesa);
    r.number("cmos", "memory_mb", p.cmos_mb, 1, 63, "1 to 63 (MB)");
    if (auto const* e = r.entry("monitor", "edid")) {
        // The EDID is the machine's own file: a name with a directory part would read the host
        // outside the machine directory.
        std::string_view const v = e->value;
        if (v.empty() || iequals(v, "none"))
            p.monitor_edid.clear();
        else if (v == "." || v == ".." || v.find_first_of("/\\") != std::string_view::npos)
            r.fail("monitor", "edid", e->value, "a file name in the machine directory, or none");
        else
            p.monitor_edid = e->value;
    }
    if (auto const* e = r.entry("monitor", "fault")) {
        if (auto f = parse_fault(e->value))
            p.monitor_fault = *f;
        else
            r.fail("monitor", "fault", e->value, "none, no-ack, hold-scl, scl-stuck-high, garbage");
    }
    r.number("monitor", "hold_polls", p.monitor_hold_polls, 0, 1000000, "0 to 1000000 (reads of the clock line)");
    // Pairs each key with the field it fills, so both drives share one check. Only the five listed
    // texts reach stoul, which therefore cannot throw.
    for (auto [key, out] : { std::pair { "a_kb", &p.floppy_a_kb }, std::pair { "b_kb", &p.floppy_b_kb } }) {
        if (auto const* e = r.entry("drives", key)) {
            if (auto v = e->value; v == "360" || v == "720" || v == "1200" || v == "1440" || v == "2880")
                *out = static_cast<unsigned>(std::stoul(v));
            else
                r.fail("drives", key, v, "360, 720, 1200, 1440, 2880");
        }
    }
    // Both keys fill drive_c_kb. c_mb is read second, so it wins when a file has both.
    for (auto [key, scale] : { std::pair { "c_kb", 1u }, std::pair { "c_mb", 1024u } }) {
        if (auto const* e = r.entry("drives", key)) {
            unsigned v = 0;
            auto const& s = e->value;
            auto res = std::from_chars(s.data(), s.data() + s.size(), v, 10);
            // The limit is divided by scale so that the later multiplication cannot overflow:
            // c_mb=4096 passes and gives 4194304 KB, while 4097 is refused.
            if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size() || v == 0 || v > 4194304 / scale)
                r.fail("drives", key, s, scale == 1 ? "1 to 4194304 (KB)" : "1 to 4096 (MB)");
            else
                p.drive_c_kb = v * scale;
        }
    }
    if (auto const* e = r.entry("windows", "edition")) {
        if (auto ed = parse_edition(e->value))
            p.edition = *ed;
        else
            r.fail("windows", "edition", e->value, "us, de, zh, wfw, ja");
    }
    if (auto const* e = r.entry("windows", "version")) {
        if (e->value == "3.10" || e->value == "3.00")
            p.windows_version = e->value;
        else
            r.fail("windows", "version", e->value, "3.00, 3.10");
    }
    return p;
}

Ini Profile::to_ini() const
{
    Ini ini;
    // One buffer serves the two-digit and four-digit forms, which is why h returns a string copy
    // and not a pointer into it.
    char hex[8];
    auto h = [&](std::uint8_t v) {
        std::snprintf(hex, sizeof hex, "%02X", v);
        return std::string(hex);
    };
    ini.set("machine", "memory", memory_text(memory_kb));
    ini.set("machine", "chip_cr30", h(chip_cr30));
    ini.set("machine", "chip_cr2e", h(chip_cr2e));
    ini.set("machine", "cr41", h(cr41_power_on));
    ini.set("machine", "cr52", h(cr52_power_on));
    ini.set("bios", "signature", bios_signature);
    if (bios_signature_offset) {
        std::snprintf(hex, sizeof hex, "%04X", *bios_signature_offset);
        ini.set("bios", "signature_offset", hex);
    } else {
        ini.set("bios", "signature_offset", "none");
    }
    ini.set("bios", "rom_kb", std::to_string(rom_kb));
    ini.set("bios", "vesa", vesa ? "yes" : "no");
    ini.set("cmos", "memory_mb", std::to_string(cmos_mb));
    ini.set("monitor", "edid", monitor_edid.empty() ? "none" : monitor_edid);
    // Without a fault both keys are left out and take their defaults on the next read, so a poll
    // count is kept only together with a fault.
    if (monitor_fault != MonitorFault::None) {
        ini.set("monitor", "fault", fault_name(monitor_fault));
        ini.set("monitor", "hold_polls", std::to_string(monitor_hold_polls));
    }
    ini.set("drives", "a_kb", std::to_string(floppy_a_kb));
    ini.set("drives", "b_kb", std::to_string(floppy_b_kb));
    // An unset capacity has no spelling, so the key is left out. A set one is written in KB
    // whichever key it came from: c_mb=2 comes back as c_kb=2048.
    if (drive_c_kb)
        ini.set("drives", "c_kb", std::to_string(*drive_c_kb));
    ini.set("windows", "edition", edition_name(edition));
    ini.set("windows", "version", windows_version);
    return ini;
}

}
