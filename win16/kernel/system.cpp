// KERNEL system services: the version, the critical-error mode and the Windows and
// System directories.
#include "pc/machine.h"
#include "win16/kernel/dos_env.h"

#include <cstring>
#include <windows.h>

namespace {

// The DOS under every simulated Windows is MS-DOS 6.22.
constexpr WORD DosVersion = 0x0616;

UINT g_error_mode = 0;

UINT copy_directory(char const* dir, LPSTR buffer, UINT size)
{
    UINT length = static_cast<UINT>(std::strlen(dir));
    if (!buffer || size < length + 1)
        return static_cast<UINT>(length + 1);
    std::memcpy(buffer, dir, length + 1);
    return length;
}

}

DWORD GetVersion()
{
    WORD windows = 0x0A03;
    if (auto* m = pc::current_machine(); m && m->profile().windows_version == "3.00")
        windows = 0x0003;
    return MAKELONG(windows, DosVersion);
}

// FIXME: with critical errors not failed, Windows would show its system-modal "Cannot
// read from drive" box first; the stand-in fails the call in both modes.
UINT SetErrorMode(UINT mode)
{
    UINT previous = g_error_mode;
    g_error_mode = mode;
    return previous;
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size)
{
    return copy_directory(win16::WindowsDirectory, buffer, size);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size)
{
    return copy_directory(win16::SystemDirectory, buffer, size);
}
