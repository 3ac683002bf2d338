// The faults a simulated monitor can be given, for tests and for trying the utilities
// against bad hardware: [monitor] fault= in machine.ini.
#pragma once

#include <optional>
#include <string_view>

namespace pc {

enum class MonitorFault {
    None,
    // The EEPROM never acknowledges, as with a cable whose DDC wires are cut.
    NoAck,
    // The monitor stretches the clock: the first bit of every byte it sends keeps SCL low
    // for hold_polls reads of the line.
    HoldScl,
    // A broken board: the adapter's SCL input reads high even while SCL is driven low.
    SclStuckHigh,
    // The EEPROM answers with noise instead of its contents.
    Garbage,
};
char const* fault_name(MonitorFault f);
std::optional<MonitorFault> parse_fault(std::string_view name);

}
