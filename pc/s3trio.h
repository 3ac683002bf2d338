// S3 86C732 (Trio32) register model. FIXME: only the shape so far; the register file, the
// lock rules, the DDC pins and the retrace are still to come.
#pragma once

#include "pc/io_bus.h"

namespace pc {

class Machine;

class S3Trio32 : public PortDevice {
public:
    explicit S3Trio32(Machine& machine);
    void reset();
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;

private:
    Machine& m_machine;
};

}
