// What the KERNEL file and profile calls stand on: the current simulated DOS (installed
// with pc::dos::DosScope by whoever runs the programs) and the Windows directories.
#pragma once

#include "pc/dos/dos_system.h"

namespace win16 {

inline constexpr char WindowsDirectory[] = "C:\\WINDOWS";
inline constexpr char SystemDirectory[] = "C:\\WINDOWS\\SYSTEM";

// The running machine's DOS, or nullptr outside any machine: every file call then fails
// as on a drive that is not ready.
inline pc::dos::DosSystem* dos() { return pc::dos::current_dos(); }

}
