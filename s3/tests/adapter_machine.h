// A small powered-on machine made current for the programs' port helpers, with a made-up
// monitor EDID, and direct port access for checking what the chip holds afterwards.
#pragma once

#include "pc/machine.h"
#include "pc/monitor.h"
#include "pc/portio.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace testing_adapter {

// A valid 128-byte EDID block: header, a few identification and timing bytes, check sum.
inline std::vector<std::uint8_t> sample_edid(std::uint8_t seed = 0x11)
{
    std::vector<std::uint8_t> b(128, 0);
    const std::uint8_t header[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
    for (int i = 0; i < 8; ++i)
        b[i] = header[i];
    for (int i = 8; i < 127; ++i)
        b[i] = static_cast<std::uint8_t>(seed * i + 7);
    b[24] = 0xE8;
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += b[i];
    b[127] = static_cast<std::uint8_t>(-sum);
    return b;
}

struct AdapterMachine {
    explicit AdapterMachine(pc::Profile profile = {}, std::vector<std::uint8_t> edid = sample_edid())
        : machine(std::make_unique<pc::Machine>(std::move(profile), std::move(edid)))
    {
        machine->power_on();
        scope = std::make_unique<pc::MachineScope>(*machine);
    }

    // Plain port accesses, without any unlocking.
    static void set_index(unsigned index) { outp(0x3D4, index); }
    static unsigned index() { return inp(0x3D4); }
    static void poke_cr(unsigned index, unsigned value)
    {
        outp(0x3D4, index);
        outp(0x3D5, value);
    }
    static unsigned peek_cr(unsigned index)
    {
        outp(0x3D4, index);
        return inp(0x3D5);
    }

    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<pc::MachineScope> scope;
};

}
