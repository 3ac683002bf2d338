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
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Requests from the page's bar, each one q472 command line (words split by line feeds).
std::deque<std::vector<std::string>> g_requests;

// What the page handed over while the PC waited: input and questions about the screen. The
// page's handlers run while the PC's code is suspended in its wait, where no Windows code
// may run (it would switch tasks under the suspended wait), so they only queue here and the
// loop works the queue off between its slices, where the native window takes its events.
struct PageEvent {
    enum class Kind { Mouse, Key, Text, ControlText };
    Kind kind;
    int a = 0, b = 0, c = 0, d = 0;
    std::string text;
};
std::deque<PageEvent> g_events;
// Input reaches the PC only while the interactive session runs.
bool g_interactive = false;
win16::host::Session* g_session = nullptr;
bool g_alt = false;
// The next session starts with a power cycle, as `q472 boot` does.
bool g_power_cycle = false;
// The next session runs the installer from the utility disk, as `q472 install` does.
bool g_install = false;

// Sleeps until `ms` have passed (forever for a negative `ms`) or the page has queued
// something for the PC (Q472Page.wake).
EM_ASYNC_JS(void, wait_for_page, (int ms), { await Q472Page.nextEvent(ms); });

void wake_page_loop()
{
    EM_ASM({ Q472Page.wake(); });
}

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

// The text of the control with this id in the active window (an edit field's contents, a
// static's label); empty when there is none.
std::string control_text(int id)
{
    HWND active = win16::host::active_window();
    auto found = active ? win16::host::controls_with_id(active, id) : std::vector<HWND> {};
    if (found.empty())
        return {};
    return win16::host::code_page_to_utf8(win16::host::session_code_page(), win16::host::window_text(found.front()));
}

void answer_control_text(std::string const& text)
{
    EM_ASM({ Q472Page.controlTextAnswer(UTF8ToString($0)); }, text.c_str());
}

void apply(PageEvent const& e)
{
    switch (e.kind) {
    case PageEvent::Kind::Mouse: {
        POINT p = to_screen(e.a, e.b);
        auto button = e.c < 0 ? win16::host::MouseButton::None
            : e.c == 0        ? win16::host::MouseButton::Left
                              : win16::host::MouseButton::Right;
        win16::host::mouse_event(p.x, p.y, button, e.d != 0);
        break;
    }
    case PageEvent::Kind::Key:
        if (e.a == VK_MENU)
            g_alt = e.b != 0;
        win16::host::key_event(static_cast<UINT>(e.a), e.b != 0, static_cast<char>(e.c), g_alt && e.a != VK_MENU);
        break;
    case PageEvent::Kind::Text:
        for (char c : win16::host::utf8_to_code_page(win16::host::session_code_page(), e.text))
            win16::host::type_character(c);
        break;
    case PageEvent::Kind::ControlText:
        answer_control_text(control_text(e.a));
        break;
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

// What the canvas shows; the frame is composed again only when one of these has changed.
struct Shown {
    win16::host::Surface const* screen = nullptr;
    std::uint64_t screen_generation = 0;
    int session_generation = 0;
    RECT viewport {};
    POINT cursor {};
    bool wait = false;
    std::string power;
    std::string title;

    bool operator==(Shown const& o) const
    {
        return screen == o.screen && screen_generation == o.screen_generation
            && session_generation == o.session_generation && std::memcmp(&viewport, &o.viewport, sizeof viewport) == 0
            && cursor.x == o.cursor.x && cursor.y == o.cursor.y && wait == o.wait && power == o.power
            && title == o.title;
    }
};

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
    g_interactive = true;

    // The virtual clock follows the page's from here on; the loop sleeps until input comes or
    // the next timer is due, so a PC at rest costs the page next to nothing.
    win16::host::Pacer pacer;
    std::optional<Shown> shown;
    int wait_ms = 0;
    while (session.is_open() && g_requests.empty()) {
        wait_for_page(wait_ms);
        while (!g_events.empty()) {
            PageEvent e = std::move(g_events.front());
            g_events.pop_front();
            // The clock stood still while the loop waited; input carries the time it came
            // (double clicks, the power saver's idle count).
            pacer.catch_up();
            apply(e);
        }
        // Input and due timers are worked off before anything is shown; a busy session
        // still shows a frame about every 16 ms and gives the page its turn in between.
        pacer.run(16);
        if (session.pending() != win16::host::Ending::None && !session.finish_pending())
            break;
        Shown now;
        now.screen = &win16::host::screen();
        now.screen_generation = now.screen->generation();
        now.session_generation = session.generation();
        now.viewport = session.viewport();
        now.cursor = win16::host::cursor_position();
        now.wait = win16::host::wait_cursor_shown();
        now.power = power_name(session.power());
        now.title = app::front_end_title(session, *pm.machine);
        if (!shown || !(*shown == now)) {
            auto frame = app::compose_frame(*now.screen, now.viewport, now.cursor, now.wait);
            present(frame, now.power.c_str(), now.title);
            shown = std::move(now);
        }
        auto due = pacer.wait_ms();
        wait_ms = due ? *due : -1;
    }
    g_interactive = false;
    g_session = nullptr;
    // Questions the session can no longer answer get an empty answer.
    for (auto const& e : g_events) {
        if (e.kind == PageEvent::Kind::ControlText)
            answer_control_text({});
    }
    g_events.clear();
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
    g_events.push_back({ PageEvent::Kind::Mouse, x, y, button, down, {} });
    wake_page_loop();
}

EMSCRIPTEN_KEEPALIVE void q472_key(int vk, int down, int ch)
{
    if (!g_interactive)
        return;
    g_events.push_back({ PageEvent::Kind::Key, vk, down, ch, 0, {} });
    wake_page_loop();
}

// Characters the page's keyboard typed that no key of the PC's US keyboard gives (accented
// letters, text from an input method): each reaches the focus as the edition's Windows
// would receive it, a byte of its code page at a time.
EMSCRIPTEN_KEEPALIVE void q472_text(char const* utf8)
{
    if (!g_interactive)
        return;
    g_events.push_back({ PageEvent::Kind::Text, 0, 0, 0, 0, utf8 });
    wake_page_loop();
}

// A q472 command line for after the session has been closed and saved.
EMSCRIPTEN_KEEPALIVE void q472_request(char const* words)
{
    g_requests.push_back(split_lines(words));
    wake_page_loop();
}

// Asks for the text of the control with this id in the active window; the answer comes
// through Q472Page.controlTextAnswer, empty when there is no such control or no session.
// The page's tests read the PC's state with it.
EMSCRIPTEN_KEEPALIVE void q472_control_text(int id)
{
    if (!g_interactive) {
        answer_control_text({});
        return;
    }
    g_events.push_back({ PageEvent::Kind::ControlText, id, 0, 0, 0, {} });
    wake_page_loop();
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
            wait_for_page(-1);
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
