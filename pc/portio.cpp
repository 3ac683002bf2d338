// The programs' hardware helpers, routed to the current machine. With no machine (a
// program run outside any PC) the bus floats: reads give 0xFF and writes vanish.
#include "pc/portio.h"
#include "pc/machine.h"

namespace pc {

// Port, memory and interrupt calls look up one process-wide current machine and forward to it,
// narrowing their arguments to the width the machine takes. A MachineScope sets that pointer for
// its lifetime and puts back the one it found. Scopes must therefore end in the reverse order of
// their creation, and the machine must outlive its scope.
static Machine* g_current = nullptr;

Machine* current_machine() { return g_current; }

MachineScope::MachineScope(Machine& m)
    : m_previous(g_current)
{
    g_current = &m;
}

MachineScope::~MachineScope() { g_current = m_previous; }

}

unsigned inp(unsigned port)
{
    auto* m = pc::current_machine();
    return m ? m->bus().in(static_cast<std::uint16_t>(port)) : 0xFF;
}

unsigned outp(unsigned port, unsigned value)
{
    if (auto* m = pc::current_machine())
        m->bus().out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(value));
    return value & 0xFF;
}

unsigned outpw(unsigned port, unsigned value)
{
    if (auto* m = pc::current_machine())
        m->bus().outw(static_cast<std::uint16_t>(port), static_cast<std::uint16_t>(value));
    return value & 0xFFFF;
}

std::uint8_t PeekRomByte(std::uint16_t segment, std::uint16_t offset)
{
    auto* m = pc::current_machine();
    return m ? m->read_memory(segment, offset) : 0xFF;
}

int int86(int number, union REGS* in, union REGS* out)
{
    // The results are copied to out only after the call, so in and out may be the same union. With
    // no machine the registers come back unchanged and the carry flag is 0.
    pc::BiosRegs r { in->x.ax, in->x.bx, in->x.cx, in->x.dx, in->x.si, in->x.di, false };
    if (auto* m = pc::current_machine())
        m->interrupt(static_cast<std::uint8_t>(number), r);
    out->x.ax = r.ax;
    out->x.bx = r.bx;
    out->x.cx = r.cx;
    out->x.dx = r.dx;
    out->x.si = r.si;
    out->x.di = r.di;
    out->x.cflag = r.carry ? 1 : 0;
    return r.ax;
}
