// A DOS over a temporary folder, made current for the Win16 calls, with C:\WINDOWS and
// C:\WINDOWS\SYSTEM in place.
#pragma once

#include "pc/dos/tests/dos_fixture.h"

#include <windows.h>

namespace win16::testing {

class KernelDos : public pc::dos::testing::TempDos {
public:
    KernelDos()
        : m_scope(dos)
    {
        std::filesystem::create_directories(c() / "WINDOWS" / "SYSTEM");
        // Each fixture starts with an empty profile cache on its own folder.
        WritePrivateProfileString(nullptr, nullptr, nullptr, "WIN.INI");
        WritePrivateProfileString(nullptr, nullptr, nullptr, "SYSTEM.INI");
    }

private:
    pc::dos::DosScope m_scope;
};

}
