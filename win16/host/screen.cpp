#include "win16/host/screen.h"

#include "win16/gdi/png_writer.h"
#include "win16/user/queue.h"
#include "win16/user/screen.h"
#include "win16/user/sysparams.h"

namespace win16::host {

Surface const& screen() { return user::screen(); }

bool write_png(Surface const& surface, std::string const& path, std::string& error, RECT const* area)
{
    return gdi::write_png(surface, path, error, area);
}

std::optional<Surface> read_png(std::string const& path, std::string& error) { return gdi::read_png(path, error); }

POINT cursor_position() { return user::cursor_position(); }
bool wait_cursor_shown() { return user::is_wait_cursor(user::current_cursor()); }

}
