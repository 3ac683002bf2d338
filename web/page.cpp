// The page's side of the PC: the same machine, session and commands as the q472 tool, with
// the monitor's picture going to the page's canvas and the page's mouse and keyboard going
// to the PC. The page runs one interactive session at a time; a button that needs the
// machine (a new machine, a disk, the tour, a script) closes and saves the session, runs
// the q472 command line for it in this process, and starts Windows again.
#include "app/builtin_modules.h"
#include "app/command.h"
#include "app/event_log.h"
#include "app/front_end.h"
#include "app/powered_machine.h"
#include "pc/dos/dos_env.h"
#include "pc/profile.h"
#include "win16/host/events.h"
#include "win16/host/input.h"
#include "win16/host/lookup.h"
#include "win16/host/screen.h"
#include "win16/host/session.h"
#include "win16/host/text.h"

#include <win16/resource.h>

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Requests from the page's bar, each one q472 command line (words split by line feeds).
std::deque<std::vector<std::string>> g_requests;
// Input reaches the PC only while the interactive session runs between its slices.
bool g_interactive = false;
win16::host::Session* g_session = nullptr;
bool g_alt = false;
// The next session starts with a power cycle, as `q472 boot` does.
bool g_power_cycle = false;
// The next session runs the installer from the utility disk, as `q472 install` does.
bool g_install = false;

std::vector<std::string> split_lines(char const* text)
{
    std::vector<std::string> words;
    std::string word;
    for (char const* p = text; *p; ++p) {
        if (*p == '\n') {
            words.push_back(word);
            word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

POINT to_screen(int x, int y)
{
    RECT v = g_session ? g_session->viewport() : RECT {};
    return POINT { v.left + x, v.top + y };
}

char const* power_name(pc::DpmsState s)
{
    switch (s) {
    case pc::DpmsState::Standby:
        return "standby";
    case pc::DpmsState::Suspend:
        return "suspend";
    case pc::DpmsState::Off:
        return "off";
    default:
        return "on";
    }
}

// Hands the picture to the page: XRGB pixels, the monitor's power state and the title.
void present(win16::host::Surface const& frame, char const* power, std::string const& title)
{
    EM_ASM({ Q472Page.present($0, $1, $2, UTF8ToString($3), UTF8ToString($4)); },
        frame.width() ? frame.row(0) : nullptr, frame.width(), frame.height(), power, title.c_str());
}

void saved()
{
    EM_ASM({ Q472Page.persist(); });
}

// One interactive session on the machine, as `q472 win` starts it; ends when Windows ends
// or a request from the bar needs the machine.
void run_interactive()
{
    app::Context ctx;
    ctx.machine_path = pc::MachineDir::default_path();
    pc::Edition edition {};
    {
        auto dir = ctx.open_machine();
        if (!dir)
            return;
        edition = dir->profile().edition;
    }
    app::EventLog log(stdout, pc::edition_code_page(edition));
    win16::host::WatchEvents watch(&log);
    app::PoweredMachine pm;
    if (app::open_powered_machine(ctx, pm) != app::ExitOk)
        return;
    if (g_power_cycle && !pm.powered_on_now) {
        app::power_on(pm);
        if (app::power_on_outcome(pm) != app::ExitOk)
            return;
    }
    g_power_cycle = false;
    app::PoweredScope scope(pm);
    win16::host::SessionOptions options;
    if (pm.windows_line)
        options.program = pm.windows_arguments;
    if (g_install) {
        g_install = false;
        std::string error;
        if (!pc::dos::insert_floppy(*pm.dir, pm.dos.get(), 'A', "utility", error)) {
            std::fprintf(stderr, "q472 install: %s\n", error.c_str());
        } else {
            options.program = "A:\\INSTALL.EXE";
            options.program_directory = "A:\\";
        }
    }
    win16::host::Session session(*pm.machine, options);
    session.start();
    g_session = &session;

    std::vector<std::uint32_t> shown;
    std::string shown_power, shown_title;
    double last = emscripten_get_now();
    while (session.is_open() && g_requests.empty()) {
        g_interactive = true;
        emscripten_sleep(16);
        g_interactive = false;
        double now = emscripten_get_now();
        // Virtual time follows the page's clock; a tab in the background may wake up late,
        // and the PC then catches up by at most a few seconds.
        auto elapsed = static_cast<std::uint64_t>(std::min(now - last, 3000.0));
        last = now;
        win16::host::advance(elapsed, 200);
        if (session.pending() != win16::host::Ending::None && !session.finish_pending())
            break;
        auto frame = app::compose_frame(win16::host::screen(), session.viewport(), win16::host::cursor_position(),
            win16::host::wait_cursor_shown());
        std::string title = app::front_end_title(session, *pm.machine);
        char const* power = power_name(session.power());
        std::size_t n = static_cast<std::size_t>(frame.width()) * static_cast<std::size_t>(frame.height());
        bool same = shown.size() == n && power == shown_power && title == shown_title
            && (n == 0 || std::equal(shown.begin(), shown.end(), frame.row(0)));
        if (!same) {
            shown.assign(frame.row(0), frame.row(0) + n);
            shown_power = power;
            shown_title = title;
            present(frame, power, title);
        }
    }
    g_session = nullptr;
    if (session.is_open())
        session.close();
    app::save_powered_machine(pm);
    saved();
}

// An uploaded machine folder becomes the page's machine once it opens as a machine does;
// a folder that does not leaves the current machine as it is.
int import_machine(std::string const& folder)
{
    std::string error;
    if (!pc::MachineDir::open(folder, error)) {
        std::fprintf(stderr, "q472: the uploaded machine does not open: %s\n", error.c_str());
        return app::ExitMachine;
    }
    std::error_code ec;
    auto target = pc::MachineDir::default_path();
    std::filesystem::remove_all(target, ec);
    std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::copy(folder, target, std::filesystem::copy_options::recursive, ec);
    std::filesystem::remove_all(folder, ec);
    if (ec) {
        std::fprintf(stderr, "q472: cannot take the uploaded machine: %s\n", ec.message().c_str());
        return app::ExitMachine;
    }
    std::printf("q472: the uploaded machine is in place\n");
    return app::ExitOk;
}

}

extern "C" {

EMSCRIPTEN_KEEPALIVE void q472_mouse(int x, int y, int button, int down)
{
    if (!g_interactive)
        return;
    POINT p = to_screen(x, y);
    auto b = button < 0 ? win16::host::MouseButton::None
        : button == 0   ? win16::host::MouseButton::Left
                        : win16::host::MouseButton::Right;
    win16::host::mouse_event(p.x, p.y, b, down != 0);
}

EMSCRIPTEN_KEEPALIVE void q472_key(int vk, int down, int ch)
{
    if (!g_interactive)
        return;
    if (vk == VK_MENU)
        g_alt = down != 0;
    win16::host::key_event(static_cast<UINT>(vk), down != 0, static_cast<char>(ch), g_alt && vk != VK_MENU);
}

// Characters the page's keyboard typed that no key of the PC's US keyboard gives (accented
// letters, text from an input method): each reaches the focus as the edition's Windows
// would receive it, a byte of its code page at a time.
EMSCRIPTEN_KEEPALIVE void q472_text(char const* utf8)
{
    if (!g_interactive)
        return;
    for (char c : win16::host::utf8_to_code_page(win16::host::session_code_page(), utf8))
        win16::host::type_character(c);
}

// A q472 command line for after the session has been closed and saved.
EMSCRIPTEN_KEEPALIVE void q472_request(char const* words) { g_requests.push_back(split_lines(words)); }

// The text of the control with this id in the active window (an edit field's contents, a
// static's label); empty when there is none. The page's tests read the PC's state with it.
EMSCRIPTEN_KEEPALIVE char const* q472_control_text(int id)
{
    static std::string text;
    text.clear();
    if (!g_interactive)
        return text.c_str();
    HWND active = win16::host::active_window();
    auto found = active ? win16::host::controls_with_id(active, id) : std::vector<HWND> {};
    if (!found.empty())
        text = win16::host::code_page_to_utf8(win16::host::session_code_page(), win16::host::window_text(found.front()));
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int q472_screenshot(char const* path)
{
    std::string error;
    if (!win16::host::write_png(win16::host::screen(), path, error)) {
        std::fprintf(stderr, "q472: screenshot: %s\n", error.c_str());
        return 0;
    }
    return 1;
}

}

int main()
{
    // Names are told from integer ids by their pointer's high word; a link that put the
    // static data below 64 KB would lose every menu, dialog and class name without a word.
    static char const probe[] = "ProgmanMenu";
    if (IS_INTRESOURCE(probe)) {
        std::fprintf(stderr, "q472: this build put its data below 64 KB; link it with -sGLOBAL_BASE=65536\n");
        return 1;
    }
    app::register_builtin_modules();
    // The machines live under the folder the page keeps in IndexedDB.
    setenv("XDG_DATA_HOME", "/persist", 1);
    for (;;) {
        run_interactive();
        // Windows ended, or the bar asked for something: wait for a request (Power cycle
        // starts Windows again).
        while (g_requests.empty())
            emscripten_sleep(100);
        auto words = g_requests.front();
        g_requests.pop_front();
        if (words.size() == 1 && words[0] == "power-cycle") {
            g_power_cycle = true;
            continue;
        }
        if (words.size() == 1 && words[0] == "run-installer") {
            g_install = true;
            continue;
        }
        if (words.size() == 2 && words[0] == "import-machine") {
            EM_ASM({ Q472Page.busy(true); });
            int code = import_machine(words[1]);
            EM_ASM({ Q472Page.busy(false, $0); }, code);
            saved();
            continue;
        }
        EM_ASM({ Q472Page.busy(true); });
        int code = app::run(words);
        std::printf("q472: done (exit %d)\n", code);
        std::fflush(stdout);
        EM_ASM({ Q472Page.busy(false, $0); }, code);
        saved();
    }
}
