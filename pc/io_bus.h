// The ISA I/O port space: a table from port to device, filled once when the machine is
// assembled. Unclaimed reads float high (0xFF) and unclaimed writes vanish.
#pragma once

#include "pc/clock.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pc {

class PortDevice {
public:
    virtual ~PortDevice() = default;
    virtual std::uint8_t read(std::uint16_t port) = 0;
    virtual void write(std::uint16_t port, std::uint8_t value) = 0;
};

struct PortAccess {
    enum class Kind : std::uint8_t { In, Out };
    Kind kind;
    std::uint16_t port;
    std::uint8_t value;
    bool claimed;
};

class IoBus {
public:
    explicit IoBus(Clock& clock);

    // Claims ports first..last for a device. Claiming a port twice is a wiring bug.
    void map(std::uint16_t first, std::uint16_t last, PortDevice& device);

    std::uint8_t in(std::uint16_t port);
    void out(std::uint16_t port, std::uint8_t value);
    // A 16-bit output is two byte cycles: the low byte to the port, the high byte to port+1.
    void outw(std::uint16_t port, std::uint16_t value);

    std::uint64_t access_count() const { return m_accesses; }
    void set_tracing(bool on)
    {
        m_tracing = on;
        m_trace.clear();
    }
    std::vector<PortAccess> const& trace() const { return m_trace; }

private:
    Clock& m_clock;
    std::array<PortDevice*, 65536> m_devices {};
    std::uint64_t m_accesses = 0;
    bool m_tracing = false;
    std::vector<PortAccess> m_trace;
};

}
