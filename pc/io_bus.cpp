// Port dispatch, cost accounting and the access trace.
#include "pc/io_bus.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace pc {

// Routes each byte cycle through a flat table indexed by port number. The clock is advanced and
// the access counted before the device runs, so a handler that consults the clock finds its own
// cycle already charged.
IoBus::IoBus(Clock& clock)
    : m_clock(clock)
{
}

void IoBus::map(std::uint16_t first, std::uint16_t last, PortDevice& device)
{
    // The counter is wider than a port number, so a range ending at FFFF terminates; a 16-bit
    // counter would wrap to 0 and never pass last.
    for (unsigned p = first; p <= last; ++p) {
        if (m_devices[p]) {
            std::fprintf(stderr, "IoBus: port %04X claimed twice\n", p);
            std::abort();
        }
        m_devices[p] = &device;
    }
}

std::uint8_t IoBus::in(std::uint16_t port)
{
    m_clock.advance(Clock::PortAccessNs);
    ++m_accesses;
    PortDevice* d = m_devices[port];
    std::uint8_t v = d ? d->read(port) : 0xFF;
    if (m_tracing)
        m_trace.push_back({ PortAccess::Kind::In, port, v, d != nullptr });
    return v;
}

void IoBus::out(std::uint16_t port, std::uint8_t value)
{
    m_clock.advance(Clock::PortAccessNs);
    ++m_accesses;
    PortDevice* d = m_devices[port];
    if (d)
        d->write(port, value);
    if (m_tracing)
        m_trace.push_back({ PortAccess::Kind::Out, port, value, d != nullptr });
}

void IoBus::outw(std::uint16_t port, std::uint16_t value)
{
    out(port, static_cast<std::uint8_t>(value & 0xFF));
    out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

}
