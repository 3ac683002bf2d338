// DOS error codes as INT 21h returns them in AX with the carry flag set.
#pragma once

#include <cstdint>

namespace pc::dos {

enum class Error : std::uint16_t {
    None = 0,
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    InvalidAccess = 12,
    InvalidDrive = 15,
    CurrentDirectory = 16,
    NotSameDevice = 17,
    NoMoreFiles = 18,
    WriteProtect = 19,
    NotReady = 21,
    SectorNotFound = 27,
    WriteFault = 29,
    GeneralFailure = 31,
    DiskFull = 39,
    FileExists = 80,
};

constexpr unsigned code(Error e) { return static_cast<unsigned>(e); }

}
