// Choosing the session's display from SYSTEM.INI: the standard VGA driver, or one of the
// adapter's S3 drivers with the size, colour format, font dpi and virtual desktop it reads.
#include "win16/session/display_choice.h"

#include "pc/video_mode.h"
#include "win16/kernel/dos_env.h"

#include <cstring>
#include <windows.h>

namespace win16::session {

namespace {

    constexpr char SystemIni[] = "SYSTEM.INI";

    // screen-size holds the width; the adapter's modes fix the height that goes with it.
    struct SizeRow {
        int width;
        int height;
    };
    constexpr SizeRow Sizes[] = {
        { 640, 480 },
        { 800, 600 },
        { 1024, 768 },
        { 1152, 864 },
        { 1280, 1024 },
        { 1600, 1200 },
    };

    enum class Driver { Vga, Trio, NoRefresh, Packed24 };

    std::string lower(std::string s)
    {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    }

    std::string file_part(std::string const& path)
    {
        auto at = path.find_last_of("\\/:");
        return at == std::string::npos ? path : path.substr(at + 1);
    }

    // Windows loads a bare driver name from the System directory, then the Windows one.
    bool driver_file_exists(std::string const& name)
    {
        auto* d = win16::dos();
        if (!d || name.empty())
            return false;
        pc::dos::DirEntry entry;
        auto is_file = [&](std::string const& path) {
            return d->stat(path, entry) == pc::dos::Error::None && !entry.directory;
        };
        if (name.find_first_of("\\/:") != std::string::npos)
            return is_file(name);
        return is_file(std::string(win16::SystemDirectory) + "\\" + name)
            || is_file(std::string(win16::WindowsDirectory) + "\\" + name);
    }

    char const* colours_text(int bits)
    {
        switch (bits) {
        case 4:
            return "16";
        case 8:
            return "256";
        case 15:
            return "32K";
        case 16:
            return "64K";
        default:
            return "16.7M";
        }
    }

    // The BIOS mode number of a size and depth; 32-bit pixels use the 16.7M-colour mode.
    std::uint16_t vesa_number(int width, int height, int bits)
    {
        auto const* m = pc::find_mode(width, height, bits == 32 ? 24 : bits);
        return m ? m->vesa : 0;
    }

    std::string mode_text(int width, int height, int bits)
    {
        return std::to_string(width) + "x" + std::to_string(height) + " with " + colours_text(bits) + " colours";
    }

}

DisplayChoice vga_display()
{
    DisplayChoice d;
    d.driver = "vga.drv";
    return d;
}

DisplayChoice choose_display(unsigned memory_kb)
{
    char buffer[128] = {};
    GetPrivateProfileString("boot", "display.drv", "", buffer, sizeof buffer, SystemIni);
    std::string driver_path = buffer;
    std::string name = lower(file_part(driver_path));

    Driver kind = Driver::Vga;
    if (name == "s3trio.drv")
        kind = Driver::Trio;
    else if (name == "norr.drv")
        kind = Driver::NoRefresh;
    else if (name == "s3vsnd24.drv")
        kind = Driver::Packed24;

    DisplayChoice vga = vga_display();
    if (kind == Driver::Vga || !driver_file_exists(driver_path)) {
        // Windows without its display driver comes up on the standard VGA one.
        if (name != "vga.drv" && !name.empty())
            vga.fallback = "display driver " + driver_path + " "
                + (kind == Driver::Vga ? "is not one this adapter has" : "is missing") + "; using VGA";
        return vga;
    }

    int width = static_cast<int>(GetPrivateProfileInt("DISPLAY", "screen-size", 640, SystemIni));
    int height = 0;
    for (auto const& row : Sizes)
        if (row.width == width)
            height = row.height;
    if (!height) {
        vga.fallback = "[DISPLAY] screen-size=" + std::to_string(width) + " is not a size of this adapter; using VGA";
        return vga;
    }

    int format = static_cast<int>(GetPrivateProfileInt("DISPLAY", "color-format", 8, SystemIni));
    int bits = 0;
    switch (format) {
    case 4:
    case 8:
    case 15:
    case 16:
        bits = format;
        break;
    case 24:
    case 32:
        // The packed driver keeps three bytes a pixel, so that 640x480 fits one megabyte.
        bits = kind == Driver::Packed24 ? 24 : 32;
        break;
    default:
        vga.fallback = "[DISPLAY] color-format=" + std::to_string(format) + " is not a format of this adapter; using VGA";
        return vga;
    }

    std::uint16_t vesa = vesa_number(width, height, bits);
    if (!vesa) {
        vga.fallback = mode_text(width, height, bits) + " is not a mode of this adapter; using VGA";
        return vga;
    }

    DisplayChoice d;
    d.driver = name;
    d.vesa = vesa;
    d.mode_width = width;
    d.mode_height = height;
    d.colours = colours_text(bits);
    d.config.width = width;
    d.config.height = height;
    d.config.bits_per_pixel = bits;
    d.config.dpi = GetPrivateProfileInt("DISPLAY", "dpi", 96, SystemIni) == 120 ? 120 : 96;

    if (kind == Driver::NoRefresh) {
        int dx = static_cast<int>(GetPrivateProfileInt("DISPLAY", "desktop_x", 0, SystemIni));
        int dy = static_cast<int>(GetPrivateProfileInt("DISPLAY", "desktop_y", 0, SystemIni));
        // A desktop no larger than the mode is no virtual desktop at all.
        if (dx >= width && dy >= height && (dx > width || dy > height)) {
            d.config.width = dx;
            d.config.height = dy;
        }
    }

    std::uint64_t need = pc::frame_bytes(d.config.width, d.config.height, bits);
    if (need > std::uint64_t(memory_kb) * 1024) {
        std::string what = d.config.width == width && d.config.height == height
            ? mode_text(width, height, bits)
            : mode_text(width, height, bits) + " on a " + std::to_string(d.config.width) + "x"
                + std::to_string(d.config.height) + " desktop";
        vga.fallback = what + " needs " + std::to_string((need + 1023) / 1024) + " KB of display memory, the adapter has "
            + std::to_string(memory_kb) + " KB; using VGA";
        return vga;
    }
    return d;
}

}
