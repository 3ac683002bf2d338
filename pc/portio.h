// The hardware helpers the programs use, as the Microsoft C run-time gave them: port
// input and output, far reads of the ROM segment, and int86 for BIOS calls. They act on
// the current simulated machine.
#pragma once

#include <cstdint>

unsigned inp(unsigned port);
unsigned outp(unsigned port, unsigned value);
unsigned outpw(unsigned port, unsigned value);

// A byte of real-mode memory; under Windows the programs reach segment C000h through the
// __C000H selector, and this is what that selector reads.
std::uint8_t PeekRomByte(std::uint16_t segment, std::uint16_t offset);

struct WORDREGS {
    std::uint16_t ax, bx, cx, dx, si, di, cflag;
};
struct BYTEREGS {
    std::uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
    WORDREGS x;
    BYTEREGS h;
};
int int86(int number, union REGS* in, union REGS* out);
