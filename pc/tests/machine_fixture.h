// Shared pieces of the machine tests: a machine built from a profile, port helpers, a
// made-up EDID block, and a plain I2C master that bit-bangs the DDC lines through the
// chip's ports the way adapter software does.
#pragma once

#include "pc/machine.h"
#include "pc/monitor.h"
#include "pc/s3trio.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pc::test {

// A well-formed EDID block (header, some bytes, checksum) of `blocks` x 128 bytes; each
// block's bytes add up to 0 modulo 256.
inline std::vector<std::uint8_t> make_edid(unsigned blocks = 1, std::uint8_t seed = 1)
{
    std::vector<std::uint8_t> e(128 * blocks);
    for (std::size_t i = 0; i < e.size(); ++i)
        e[i] = std::uint8_t(i * 7 + seed);
    static constexpr std::uint8_t Header[] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
    for (unsigned i = 0; i < 8; ++i)
        e[i] = Header[i];
    if (blocks > 1)
        e[128] = 0x02;
    for (unsigned b = 0; b < blocks; ++b) {
        unsigned sum = 0;
        for (unsigned i = 0; i < 127; ++i)
            sum += e[b * 128 + i];
        e[b * 128 + 127] = std::uint8_t(-sum);
    }
    return e;
}

struct Rig {
    explicit Rig(Profile p = {}, std::vector<std::uint8_t> edid = make_edid())
        : machine(std::make_unique<Machine>(std::move(p), std::move(edid)))
    {
        machine->power_on();
    }

    std::uint8_t in(std::uint16_t port) { return machine->bus().in(port); }
    void out(std::uint16_t port, std::uint8_t v) { machine->bus().out(port, v); }

    std::uint8_t read_cr(std::uint8_t index)
    {
        out(0x3D4, index);
        return in(0x3D5);
    }
    void write_cr(std::uint8_t index, std::uint8_t v)
    {
        out(0x3D4, index);
        out(0x3D5, v);
    }
    void unlock()
    {
        machine->bus().outw(0x3D4, 0x4838);
        machine->bus().outw(0x3D4, 0xA539);
    }
    BiosRegs int10(std::uint16_t ax, std::uint16_t bx = 0)
    {
        BiosRegs r;
        r.ax = ax;
        r.bx = bx;
        machine->interrupt(0x10, r);
        return r;
    }

    std::unique_ptr<Machine> machine;
};

// An I2C master on CR5C (drive) and port 0x3C8 with CR55 bit 2 (sense). Leaves the chip
// unlocked with the DDC input routed; the tests do not care about the locks here.
class DdcMaster {
public:
    explicit DdcMaster(Rig& rig)
        : m_rig(rig)
    {
        rig.unlock();
        rig.write_cr(0x55, rig.read_cr(0x55) | 0x04);
    }

    void set(bool sda, bool scl)
    {
        m_rig.write_cr(0x5C, std::uint8_t((sda ? 0 : 0x10) | (scl ? 0 : 0x20)));
        m_sda = sda;
        m_scl = scl;
    }
    void sda(bool high) { set(high, m_scl); }
    // Releases the clock and waits while the monitor stretches it, up to `patience` reads.
    bool scl(bool high, unsigned patience = 1'000'000)
    {
        set(m_sda, high);
        if (!high)
            return true;
        for (unsigned i = 0; i < patience; ++i)
            if (lines() & 0x02)
                return true;
        return false;
    }
    std::uint8_t lines()
    {
        m_rig.out(0x3D4, 0x5C);
        return m_rig.in(0x3C8) & 0x03;
    }

    void start()
    {
        sda(true);
        scl(true);
        sda(false);
        scl(false);
    }
    void stop()
    {
        sda(false);
        scl(true);
        sda(true);
    }
    bool write_byte(std::uint8_t b)
    {
        for (int i = 7; i >= 0; --i) {
            sda((b >> i) & 1);
            scl(true);
            scl(false);
        }
        sda(true);
        scl(true);
        bool ack = !(lines() & 0x01);
        scl(false);
        return ack;
    }
    std::optional<std::uint8_t> read_byte(bool ack)
    {
        sda(true);
        unsigned v = 0;
        for (int i = 0; i < 8; ++i) {
            if (!scl(true))
                return std::nullopt;
            v = v << 1 | (lines() & 0x01);
            scl(false);
        }
        sda(!ack);
        scl(true);
        scl(false);
        sda(true);
        return std::uint8_t(v);
    }
    // Pointer write, stop, start, sequential read, NACK on the last byte, stop.
    std::optional<std::vector<std::uint8_t>> read(std::uint8_t offset, std::size_t count, bool repeated_start = false)
    {
        start();
        if (!write_byte(0xA0) || !write_byte(offset)) {
            stop();
            return std::nullopt;
        }
        if (!repeated_start)
            stop();
        start();
        if (!write_byte(0xA1)) {
            stop();
            return std::nullopt;
        }
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i < count; ++i) {
            auto b = read_byte(i + 1 < count);
            if (!b) {
                scl(false);
                stop();
                return std::nullopt;
            }
            out.push_back(*b);
        }
        stop();
        return out;
    }

private:
    Rig& m_rig;
    bool m_sda = true;
    bool m_scl = true;
};

}
