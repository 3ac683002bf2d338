// The hardware profile of one simulated PC (machine.ini): what is fitted and how it is
// configured. A bad value is reported with the file, key, value and what is allowed.
#pragma once

#include "pc/ini.h"
#include "pc/monitor_fault.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// The adapter maker's four letters in the video BIOS, as shipped on our boards.
inline constexpr char DefaultBiosSignature[] = "VSTL";
inline constexpr std::uint16_t DefaultBiosSignatureOffset = 0x7FF0;

enum class Edition { Us, De, Zh, Wfw, Ja };

struct Profile {
    // Display memory in KB: 512, 1024, 2048, 3072 or 4096.
    unsigned memory_kb = 2048;
    std::uint8_t chip_cr30 = 0xE1;
    std::uint8_t chip_cr2e = 0x10;
    std::uint8_t cr41_power_on = 0x00;
    std::uint8_t cr52_power_on = 0x00;
    std::string bios_signature = DefaultBiosSignature;
    // Where the signature sits in the ROM; none when the ROM carries no signature.
    std::optional<std::uint16_t> bios_signature_offset = DefaultBiosSignatureOffset;
    unsigned rom_kb = 32;
    bool vesa = true;
    // CMOS base and extended memory sizes (registers 0x15-0x18 and 0x30/0x31) in MB.
    unsigned cmos_mb = 16;
    // The monitor's EDID file inside the machine directory; empty for a monitor without DDC.
    std::string monitor_edid = "monitor.edid";
    MonitorFault monitor_fault = MonitorFault::None;
    // For the hold-scl fault: how many reads of the line see the clock held low.
    unsigned monitor_hold_polls = 0;
    unsigned floppy_a_kb = 1440;
    unsigned floppy_b_kb = 1440;
    // Drive C: capacity in KB ([drives] c_kb, or c_mb in MB); none: the host's free space.
    std::optional<unsigned> drive_c_kb;
    Edition edition = Edition::Us;
    std::string windows_version = "3.10";

    static Profile from_ini(Ini const& ini, std::string& error);
    Ini to_ini() const;
};

char const* edition_name(Edition e);
std::optional<Edition> parse_edition(std::string_view name);
// The text code page an edition's Windows uses.
int edition_code_page(Edition e);
// "0.5", "1", ... as written in machine.ini and on the command line.
std::string memory_text(unsigned memory_kb);
std::optional<unsigned> parse_memory(std::string_view text);

}
