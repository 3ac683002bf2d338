// A monitor holding any EEPROM contents, read over the simulated DDC2B bus into the Monitor
// Information text, as `q472 monitor-info --edid FILE` does. The bytes after the first 256, if
// any, choose a monitor fault. Invariants: no crash; a healthy monitor's valid block arrives
// byte for byte and an invalid one is never taken; the report is terminated inside its buffer.
#include "fuzz/fuzz_support.h"
#include "pc/machine.h"
#include "pc/portio.h"
#include "s3/ddc_bus.h"
#include "s3/ddc_lines.h"
#include "s3/edid_report.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<std::uint8_t> eeprom(data, data + std::min<std::size_t>(size, 256));
    eeprom.resize(size >= 256 ? 256 : 128);
    pc::Profile profile;
    if (size > 256) {
        static constexpr pc::MonitorFault faults[] = { pc::MonitorFault::None, pc::MonitorFault::NoAck,
            pc::MonitorFault::HoldScl, pc::MonitorFault::SclStuckHigh, pc::MonitorFault::Garbage };
        profile.monitor_fault = faults[data[256] % 5];
        profile.monitor_hold_polls = size > 257 ? data[257] : 0;
    }
    bool healthy = profile.monitor_fault == pc::MonitorFault::None;

    pc::Machine machine(profile, eeprom);
    machine.power_on();
    pc::MachineScope scope(machine);

    int lines = IsDdc2Present();
    if (healthy)
        FUZZ_CHECK(lines, "the line test failed on a healthy monitor");
    std::memset(EdidBlock, 0xEE, sizeof EdidBlock);
    bool valid = IsValidEdid(eeprom.data());
    int read = 0;
    if (healthy && !valid) {
        // ReadEdid would try the same transfer again and again; one transfer shows what they
        // all would: the EEPROM's bytes, which the check then turns down.
        FUZZ_CHECK(DdcReadBlock(EDID_DEVICE_ADDRESS, 0, EdidBlock, EDID_BLOCK_SIZE), "a healthy monitor did not answer");
        FUZZ_CHECK(std::memcmp(EdidBlock, eeprom.data(), EDID_BLOCK_SIZE) == 0, "the bus changed the EEPROM's bytes");
        FUZZ_CHECK(!IsValidEdid(EdidBlock), "an invalid block passed the check");
    } else {
        read = ReadEdid(0, EdidBlock, EDID_BLOCK_SIZE);
    }
    if (read)
        FUZZ_CHECK(IsValidEdid(EdidBlock), "ReadEdid took a block that is not valid");
    if (healthy) {
        FUZZ_CHECK(read == (valid ? 1 : 0), "a healthy monitor's block was judged wrongly");
        if (read)
            FUZZ_CHECK(std::memcmp(EdidBlock, eeprom.data(), EDID_BLOCK_SIZE) == 0,
                "the block read over the bus is not the EEPROM's");
    }

    // The report is built for whatever block is at hand, the one read or the raw bytes.
    for (BYTE const* block : { static_cast<BYTE const*>(EdidBlock), static_cast<BYTE const*>(eeprom.data()) }) {
        std::memset(MonitorInfoText, 0x55, sizeof MonitorInfoText);
        BuildMonitorInfoText(block);
        void const* end = std::memchr(MonitorInfoText, 0, sizeof MonitorInfoText);
        FUZZ_CHECK(end != nullptr, "the report has no terminator inside its buffer");
        for (char const* c = MonitorInfoText; *c; ++c)
            FUZZ_CHECK(*c == '\n' || *c == '\t' || (*c >= 0x20 && *c < 0x7F), "the report holds a byte it cannot show");
    }
    return 0;
}
