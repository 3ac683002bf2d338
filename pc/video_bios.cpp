// Video BIOS ROM image and VESA services.
#include "pc/video_bios.h"
#include "pc/machine.h"
#include "pc/monitor.h"
#include "pc/s3trio.h"

#include <cstring>

namespace pc {

namespace {

// VESA BIOS Extensions: mode bit 15 keeps display memory, bit 14 asks for the linear
// frame buffer; neither changes which mode is set.
constexpr std::uint16_t ModeFlagBits = 0xC000;

// VBE/PM: subfunctions of 4F10h and the power state codes in BH.
constexpr std::uint8_t PmReportCapabilities = 0x00;
constexpr std::uint8_t PmSetState = 0x01;
constexpr std::uint8_t PmGetState = 0x02;
constexpr std::uint8_t PmVersion10 = 0x10;
constexpr std::uint8_t PmStandbyBit = 0x01;
constexpr std::uint8_t PmSuspendBit = 0x02;
constexpr std::uint8_t PmOffBit = 0x04;

struct PmCode {
    std::uint8_t code;
    DpmsState state;
};
constexpr PmCode PmCodes[] = {
    { 0x00, DpmsState::On },
    { 0x01, DpmsState::Standby },
    { 0x02, DpmsState::Suspend },
    { 0x04, DpmsState::Off },
};

constexpr char RomTitle[] = "Vistrel Q472 Trio32 BIOS";
// VGA software has long looked for these letters at offset 0x1E of the video ROM.
constexpr char CompatibleMark[] = "IBM VGA Compatible";
constexpr std::size_t CompatibleMarkOffset = 0x1E;
constexpr std::size_t TitleOffset = 0x40;

}

VideoBios::VideoBios(Machine& machine)
    : m_machine(machine)
{
    build_rom();
}

void VideoBios::build_rom()
{
    Profile const& p = m_machine.profile();
    m_rom.assign(std::size_t(p.rom_kb) * 1024, 0x00);
    // An option ROM header: 55 AA, the length in 512-byte blocks, then the entry point
    // (a near jump past the header).
    m_rom[0] = 0x55;
    m_rom[1] = 0xAA;
    m_rom[2] = std::uint8_t(m_rom.size() / 512);
    m_rom[3] = 0xEB;
    m_rom[4] = std::uint8_t(TitleOffset + sizeof RomTitle - 5);
    std::memcpy(&m_rom[CompatibleMarkOffset], CompatibleMark, sizeof CompatibleMark - 1);
    std::memcpy(&m_rom[TitleOffset], RomTitle, sizeof RomTitle - 1);
    // The entry point returns at once: the machine does the mode setting itself.
    m_rom[TitleOffset + sizeof RomTitle] = 0xCB;

    std::size_t sig_at = m_rom.size();
    if (p.bios_signature_offset) {
        sig_at = *p.bios_signature_offset;
        // A signature placed past the end of a 32 KB image is not in the ROM at all.
        for (std::size_t i = 0; i < 4 && i < p.bios_signature.size() && sig_at + i < m_rom.size(); ++i)
            m_rom[sig_at + i] = std::uint8_t(p.bios_signature[i]);
    }

    // The bytes of an option ROM add up to 0; the balancing byte goes at the end unless
    // the signature sits there.
    std::size_t sum_at = m_rom.size() - 1;
    while (sum_at >= sig_at && sum_at < sig_at + 4)
        --sum_at;
    m_rom[sum_at] = 0;
    unsigned sum = 0;
    for (auto b : m_rom)
        sum += b;
    m_rom[sum_at] = std::uint8_t(-sum);
}

void VideoBios::reset() { }

std::uint8_t VideoBios::rom_byte(std::uint16_t offset) const
{
    return offset < m_rom.size() ? m_rom[offset] : 0xFF;
}

void VideoBios::int10(BiosRegs& regs)
{
    if ((regs.ax >> 8) != 0x4F)
        return;
    // A BIOS without VESA support leaves AX as it was: AL is not 4Fh, so callers see
    // the function as unsupported.
    if (!m_machine.profile().vesa)
        return;
    switch (regs.ax) {
    case vbe::SetMode:
        set_mode(regs);
        return;
    case vbe::CurrentMode:
        regs.ax = vbe::Success;
        regs.bx = m_machine.s3().mode().vesa;
        return;
    case vbe::PowerManagement:
        power_management(regs);
        return;
    default:
        regs.ax = vbe::Failed;
        return;
    }
}

void VideoBios::set_mode(BiosRegs& regs)
{
    VideoMode const* mode = find_vesa_mode(regs.bx & ~ModeFlagBits);
    if (!mode || mode_bytes(*mode) > m_machine.profile().memory_kb * 1024u) {
        regs.ax = vbe::Failed;
        return;
    }
    m_machine.s3().set_mode(*mode);
    regs.ax = vbe::Success;
}

void VideoBios::power_management(BiosRegs& regs)
{
    std::uint8_t bl = regs.bx & 0xFF;
    std::uint8_t bh = regs.bx >> 8;
    Monitor& monitor = m_machine.monitor();
    switch (bl) {
    case PmReportCapabilities:
        regs.ax = vbe::Success;
        regs.bx = std::uint16_t((PmStandbyBit | PmSuspendBit | PmOffBit) << 8 | PmVersion10);
        return;
    case PmSetState:
        for (auto const& c : PmCodes) {
            if (c.code == bh) {
                monitor.set_dpms(c.state);
                regs.ax = vbe::Success;
                return;
            }
        }
        regs.ax = vbe::Failed;
        return;
    case PmGetState:
        for (auto const& c : PmCodes) {
            if (c.state == monitor.dpms()) {
                regs.bx = std::uint16_t(c.code << 8 | bl);
                regs.ax = vbe::Success;
                return;
            }
        }
        return;
    default:
        regs.ax = vbe::Failed;
        return;
    }
}

}
