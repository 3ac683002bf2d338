// The machine's one virtual clock, in nanoseconds since power-on. Port accesses and the
// scheduler advance it; nothing in the machine reads the host's clock.
#pragma once

#include <cstdint>

namespace pc {

class Clock {
public:
    // One ISA bus cycle, roughly: the cost of every port access.
    static constexpr std::uint64_t PortAccessNs = 1000;

    std::uint64_t now_ns() const { return m_now; }
    std::uint64_t now_ms() const { return m_now / 1'000'000; }
    void advance(std::uint64_t ns) { m_now += ns; }
    // Moves forward to t; an earlier t leaves the clock where it is, time never runs back.
    void advance_to(std::uint64_t t)
    {
        if (t > m_now)
            m_now = t;
    }

private:
    std::uint64_t m_now = 0;
};

}
