// The interactive loop: host input to the PC's keyboard and mouse, the virtual clock paced
// to the host's, the media menu, the recorder, and the monitor's picture to the window,
// made only when something on it changed.
#include "app/front_end.h"

#include "app/command.h"
#include "app/front_end_record.h"
#include "pc/dos/dos_env.h"
#include "pc/dos/dos_system.h"
#include "pc/machine.h"
#include "pc/machine_dir.h"
#include "pc/monitor.h"
#include "win16/host/input.h"
#include "win16/host/lookup.h"
#include "win16/host/screen.h"
#include "win16/host/session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <span>
#include <windows.h>

namespace app {

namespace {

    namespace host = win16::host;

    // The media menu over the picture: a disk of the library for A: or B:, Eject, Screenshot.
    struct MenuItem {
        // Insert uses all the fields; for Eject and Screenshot the disk stays empty, and
        // Screenshot ignores the drive as well.
        enum class Kind { Insert, Eject, Screenshot } kind;
        char drive = 'A';
        // The id from the library, which insert_floppy and the recorder take. The label is for
        // display only and goes into text.
        std::string disk;
        std::string text;
    };

    // One drive at a time, so that the whole library fits over a 640x480 picture; the
    // disk in the drive is marked.
    std::vector<MenuItem> media_menu(pc::MachineDir& dir, char drive)
    {
        // The list is built from the library at each call, so it shows the state at that moment.
        // Eject and Screenshot are added even when the library is empty, so the menu has at least
        // two items and the wrap-around in menu_key never divides by zero.
        std::vector<MenuItem> items;
        std::string in = pc::dos::inserted_floppy(dir, drive);
        for (auto const& d : pc::dos::list_floppies(dir.floppies())) {
            // A disk without a label is listed under its id. The prefix marks the inserted disk
            // with a bullet and indents the others.
            std::string label = d.label.empty() ? d.id : d.label;
            items.push_back({ MenuItem::Kind::Insert, drive, d.id, (d.id == in ? "\u2022 " : "   ") + label });
        }
        items.push_back({ MenuItem::Kind::Eject, drive, {}, in.empty() ? "   Eject (empty)" : "   Eject" });
        items.push_back({ MenuItem::Kind::Screenshot, drive, {}, "   Screenshot" });
        return items;
    }

    // Writes host::screen(), the PC's whole screen, and not the composed frame, so neither the
    // menu nor the cursor shape drawn by compose_frame is in the file. The number is the first
    // free one in the current directory: with 1 and 2 present, 3 is written.
    void save_screenshot()
    {
        for (int n = 1; n < 10000; ++n) {
            std::string name = "q472-screenshot-" + std::to_string(n) + ".png";
            std::error_code ec;
            if (std::filesystem::exists(name, ec))
                continue;
            // Only one write is tried. A failure is reported and ends the search, since a higher
            // number would most likely fail for the same reason.
            std::string error;
            if (host::write_png(host::screen(), name, error))
                std::printf("screenshot: %s\n", name.c_str());
            else
                std::fprintf(stderr, "q472: screenshot: %s\n", error.c_str());
            std::fflush(stdout);
            return;
        }
    }

    // Marks an extended key in bit 8, above the eight bits of the scan code. The right Ctrl is
    // thus 0x11D and the left one 0x1D, and the two stay distinct in m_mods and m_down.
    constexpr UINT ScanE0 = 0x100;

    // Routes the window's input. While the menu is open it takes mouse, keys and text, and nothing
    // of them reaches the PC or the recorder; otherwise an event first lets the pacer catch up, is
    // then recorded where that applies, and is passed to the host layer last. Keep that order when
    // adding an event.
    class SessionInput final : public InputSink {
    public:
        SessionInput(FrontEndTarget& target, host::Pacer& pacer, Recorder* recorder)
            : m_target(target)
            , m_pacer(pacer)
            , m_recorder(recorder)
        {
        }

        void mouse_move(int x, int y) override
        {
            if (m_menu_open) {
                // The menu is hit-tested in window coordinates, without to_screen, because it is
                // drawn on the frame and not on the PC's screen. The call also moves the highlight
                // to the item under the pointer.
                m_menu_pointer = menu_item_at(x, y);
                m_changed = true;
                return;
            }
            POINT p = to_screen(x, y);
            m_pacer.catch_up();
            host::mouse_event(p.x, p.y, host::MouseButton::None, false);
        }

        void mouse_button(int button, bool down, int x, int y) override
        {
            if (m_menu_open) {
                // The menu acts on the release of the left button. Acting on the press would close
                // the menu early and hand the release of the same click to the PC.
                if (button == 0 && !down) {
                    int at = menu_item_at(x, y);
                    if (at >= 0)
                        choose(at);
                    else if (on_menu_head(x, y))
                        menu_key(VK_TAB);
                    else
                        close_menu();
                }
                return;
            }
            if (button > 1)
                return;
            POINT p = to_screen(x, y);
            m_pacer.catch_up();
            // Only the left button is recorded, with its position in screen coordinates; moves and
            // the right button are not.
            if (m_recorder && button == 0)
                m_recorder->mouse(p, down);
            host::mouse_event(p.x, p.y, button == 0 ? host::MouseButton::Left : host::MouseButton::Right, down);
        }

        void key(unsigned scan, bool down) override
        {
            // A scan code without an entry in the key table is dropped here, before it can enter
            // m_mods or m_down.
            auto const* k = key_for_scan(scan);
            if (!k)
                return;
            if (m_menu_open) {
                if (down)
                    menu_key(k->vk);
                return;
            }
            m_pacer.catch_up();
            bool const mod = k->vk == VK_CONTROL || k->vk == VK_MENU || k->vk == VK_SHIFT;
            // The modifier set is updated before it is queried below, so pressing Ctrl already
            // counts as Ctrl held, and releasing it as no longer held.
            if (mod) {
                if (down)
                    m_mods.insert(scan);
                else
                    m_mods.erase(scan);
            }
            bool ctrl = held(0x1D) || held(ScanE0 | 0x1D);
            bool alt = held(0x38) || held(ScanE0 | 0x38);
            bool shift = held(0x2A) || held(0x36);
            // The host's layout types the characters (SDL's text input); keys that give a
            // control character, and every key with Ctrl or Alt, type as the PC's keyboard does.
            bool typed = ctrl || alt || k->vk == VK_BACK || k->vk == VK_TAB || k->vk == VK_RETURN
                || k->vk == VK_ESCAPE;
            if (down) {
                m_down.insert(scan);
                // Each keystroke is recorded once, either here or in text(). A plain letter is
                // left to text(); Ctrl with a letter is recorded here, since text() then returns
                // early; F1 gives no text and is recorded here too. Modifiers are not recorded by
                // themselves but as flags of the key they accompany.
                if (m_recorder && !mod && (typed || !gives_text(k->vk)))
                    m_recorder->key({ k->vk, shift, ctrl, alt });
                host::key_down(k->vk, scan, typed);
            } else {
                m_down.erase(scan);
                host::key_up(k->vk, scan);
            }
        }

        void text(std::string const& utf8) override
        {
            if (m_menu_open)
                return;
            // With Ctrl or Alt held the key itself typed what Windows makes of it.
            bool ctrl = held(0x1D) || held(ScanE0 | 0x1D);
            bool alt = held(0x38) || held(ScanE0 | 0x38);
            if (ctrl || alt)
                return;
            m_pacer.catch_up();
            if (m_recorder)
                m_recorder->text(utf8);
            host::text_input(utf8);
        }

        void host_command(HostCommand command) override
        {
            // A screenshot leaves an open menu open. Any other command works as a toggle for the
            // menu.
            if (command == HostCommand::Screenshot) {
                save_screenshot();
                return;
            }
            if (m_menu_open) {
                close_menu();
                return;
            }
            // Must come before the menu opens: from then on key() swallows releases, and a key
            // held at this moment would stay down for the running program.
            release_keys();
            // The drive shown is the one last looked at, while the highlight starts at the top
            // again.
            m_menu = media_menu(m_target.dir, m_menu_drive);
            m_menu_open = true;
            m_menu_pointer = -1;
            m_menu_selected = 0;
            m_changed = true;
        }

        void release_keys() override
        {
            // Walks a copy, so the loop stays valid even if m_down changes while the releases are
            // being delivered. Modifiers are in m_down as well and are released with the rest.
            for (unsigned scan : std::set<unsigned>(m_down))
                if (auto const* k = key_for_scan(scan))
                    host::key_up(k->vk, scan);
            m_down.clear();
            m_mods.clear();
        }

        // Whether the menu's picture changed since the last look.
        bool take_changed()
        {
            bool c = m_changed;
            m_changed = false;
            return c;
        }

        // The menu drawn over a frame, centred.
        void draw_menu(host::Surface& frame)
        {
            if (!m_menu_open)
                return;
            MenuBox box = menu_box(frame.width(), frame.height());
            // A black rectangle two pixels larger on each side, then the white box over it, leaves
            // a two-pixel border.
            for (int y = box.top - 2; y < box.top + box.height + 2; ++y)
                for (int x = box.left - 2; x < box.left + box.width + 2; ++x)
                    frame.set_pixel(x, y, 0x000000);
            for (int y = box.top; y < box.top + box.height; ++y)
                for (int x = box.left; x < box.left + box.width; ++x)
                    frame.set_pixel(x, y, 0xFFFFFF);
            std::string head = std::string("Drive ") + m_menu_drive + ":   (Tab: drive " + (m_menu_drive == 'A' ? 'B' : 'A')
                + ":, Esc: close)";
            host::draw_text(frame, box.left + 8, box.top + 4, head, 0x000080);
            for (size_t i = 0; i < m_menu.size(); ++i) {
                // Row 0 of the box is the heading, so item i stands in row i + 1. menu_item_at
                // reverses this formula; change both together.
                int y = box.top + (static_cast<int>(i) + 1) * box.line + 4;
                bool lit = static_cast<int>(i) == m_menu_selected;
                if (lit)
                    for (int yy = y - 1; yy < y + box.line - 1; ++yy)
                        for (int x = box.left + 2; x < box.left + box.width - 2; ++x)
                            frame.set_pixel(x, yy, 0x000080);
                host::draw_text(frame, box.left + 8, y, m_menu[i].text, lit ? 0xFFFFFF : 0x000000);
            }
        }

    private:
        struct MenuBox {
            int left, top, width, height, line;
        };

        // The box is computed anew for drawing and for hit-testing. Both agree because the frame
        // has the viewport's size. With a line of 18 and three items the height is 4 * 18 + 8 =
        // 80, and in a 640x480 frame a box 300 wide starts at 170, 200.
        MenuBox menu_box(int frame_w, int frame_h)
        {
            int line = host::text_height() + 2;
            int w = 300;
            host::Surface scratch(1, 1);
            // The scratch surface only serves to measure: the width returned for the longest text,
            // plus a margin of 24, widens the box beyond its minimum of 300.
            for (auto const& item : m_menu)
                w = std::max(w, host::draw_text(scratch, 0, 0, item.text, 0, true) + 24);
            int h = (static_cast<int>(m_menu.size()) + 1) * line + 8;
            // A box larger than the frame starts at 0, so its heading and first items stay in
            // view.
            return { std::max(0, (frame_w - w) / 2), std::max(0, (frame_h - h) / 2), w, h, line };
        }

        // Returns the item's index, or -1 outside the items, and on a hit also makes that item the
        // selected one, so pointer and keyboard share one highlight.
        int menu_item_at(int x, int y)
        {
            RECT v = m_target.session.viewport();
            MenuBox box = menu_box(v.right - v.left, v.bottom - v.top);
            if (x < box.left || x >= box.left + box.width)
                return -1;
            // With top 200 and a line of 18, y = 222 gives 18 / 18 - 1 = 0, the first item, and y
            // = 240 gives 36 / 18 - 1 = 1. The heading's row gives -1 and is left to on_menu_head.
            int i = (y - box.top - 4) / box.line - 1;
            if (y < box.top + 4 + box.line || i < 0 || i >= static_cast<int>(m_menu.size()))
                return -1;
            m_menu_selected = i;
            return i;
        }

        bool on_menu_head(int x, int y)
        {
            RECT v = m_target.session.viewport();
            MenuBox box = menu_box(v.right - v.left, v.bottom - v.top);
            return x >= box.left && x < box.left + box.width && y >= box.top && y < box.top + 4 + box.line;
        }

        void menu_key(UINT vk)
        {
            int n = static_cast<int>(m_menu.size());
            if (vk == VK_UP || vk == VK_NUMPAD8)
                m_menu_selected = (m_menu_selected + n - 1) % n;
            else if (vk == VK_DOWN || vk == VK_NUMPAD2)
                m_menu_selected = (m_menu_selected + 1) % n;
            else if (vk == VK_RETURN || vk == VK_SPACE)
                choose(m_menu_selected);
            else if (vk == VK_ESCAPE)
                close_menu();
            else if (vk == VK_TAB || vk == VK_LEFT || vk == VK_RIGHT) {
                m_menu_drive = m_menu_drive == 'A' ? 'B' : 'A';
                m_menu = media_menu(m_target.dir, m_menu_drive);
                // The list was just read again and may be shorter than before, so the selection is
                // held to its last item.
                m_menu_selected = std::min(m_menu_selected, static_cast<int>(m_menu.size()) - 1);
            }
            m_changed = true;
        }

        void close_menu()
        {
            m_menu_open = false;
            m_changed = true;
        }

        // A change here is what disk insert and eject do, seen by the running programs as
        // a real disk change.
        void choose(int index)
        {
            // The item is copied and the menu closed before anything is done, so the menu is gone
            // whether or not the disk change succeeds.
            MenuItem item = m_menu[static_cast<size_t>(index)];
            close_menu();
            std::string error;
            switch (item.kind) {
            case MenuItem::Kind::Screenshot:
                save_screenshot();
                return;
            case MenuItem::Kind::Insert:
                // The recorder hears of an insert or eject only after it succeeded, so a refused
                // change does not enter the recording.
                if (!pc::dos::insert_floppy(m_target.dir, pc::dos::current_dos(), item.drive, item.disk, error))
                    std::fprintf(stderr, "q472: %s\n", error.c_str());
                else if (m_recorder)
                    m_recorder->insert_disk(item.disk, item.drive);
                break;
            case MenuItem::Kind::Eject:
                if (!pc::dos::eject_floppy(m_target.dir, pc::dos::current_dos(), item.drive, error))
                    std::fprintf(stderr, "q472: %s\n", error.c_str());
                else if (m_recorder)
                    m_recorder->eject_disk(item.drive);
                break;
            }
        }

        bool held(unsigned scan) const { return m_mods.count(scan) != 0; }

        static host::KeyInfo const* key_for_scan(unsigned scan)
        {
            bool extended = (scan & ScanE0) != 0;
            for (auto const& k : host::keyboard_keys())
                if (k.scan == (scan & 0xFF) && k.extended == extended)
                    return &k;
            return nullptr;
        }

        // Keys whose character the host's text input brings.
        static bool gives_text(UINT vk)
        {
            // Decides in key() which keys are left for text() to record. VK_SEPARATOR lies within
            // the range from VK_NUMPAD0 to VK_DIVIDE and is taken out of it.
            return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE
                || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE && vk != VK_SEPARATOR) || (vk >= 0xBA && vk <= 0xC0)
                || (vk >= 0xDB && vk <= 0xDF) || vk == 0xE2;
        }

        // The window shows the viewport; the PC's mouse works in screen coordinates.
        POINT to_screen(int x, int y)
        {
            // The reverse of the offset in compose_frame: with the viewport's left edge at 100,
            // window x 10 is screen x 110.
            RECT v = m_target.session.viewport();
            return POINT { v.left + x, v.top + y };
        }

        FrontEndTarget& m_target;
        host::Pacer& m_pacer;
        Recorder* m_recorder;
        // Scan codes of the modifiers held now. Left and right keys are separate entries, so
        // releasing one Ctrl while the other is down still counts as Ctrl held.
        std::set<unsigned> m_mods;
        // Keys passed to the PC as pressed and not yet released. As a set it takes a repeated
        // press without a second entry.
        std::set<unsigned> m_down;
        std::vector<MenuItem> m_menu;
        bool m_menu_open = false;
        char m_menu_drive = 'A';
        int m_menu_pointer = -1;
        int m_menu_selected = 0;
        bool m_changed = false;
    };

    // Null means the monitor is on, and front_end_title then adds nothing. Any other state needs a
    // word here, because run_front_end appends the result to a string without a check.
    char const* power_word(pc::DpmsState s)
    {
        switch (s) {
        case pc::DpmsState::Standby:
            return "stand-by";
        case pc::DpmsState::Suspend:
            return "suspend";
        case pc::DpmsState::Off:
            return "off";
        default:
            return nullptr;
        }
    }

    // The two cursors Windows shows most, as masks: 'X' black, '.' white, anything else
    // leaves the picture. The hot spot of the arrow is its tip, of the hourglass its middle.
    constexpr char const* ArrowShape[] = {
        "X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X......X", "X.......X", "X........X",
        "X.....XXXXX", "X..X..X", "X.X X..X", "XX  X..X", "X    X..X", "     X..X", "      X..X", "      X..X",
        "       XX" };
    // Eleven columns by fifteen rows. The single X of row 7 is in column 5, the middle, which is
    // why compose_frame draws this shape at cx - 5, cy - 7.
    constexpr char const* WaitShape[] = { "XXXXXXXXXXX", "X.........X", " X.......X", " X.......X",
        "  X.X.X.X", "   X.X.X", "    X.X", "     X", "    X.X", "   X...X", "  X..X..X", " X...X...X",
        " X..X.X..X", "X.X.X.X.X.X", "XXXXXXXXXXX" };

    void draw_shape(host::Surface& frame, int x0, int y0, std::span<char const* const> shape)
    {
        for (size_t row = 0; row < shape.size(); ++row)
            for (int col = 0; shape[row][col]; ++col) {
                char c = shape[row][col];
                if (c == 'X' || c == '.')
                    frame.set_pixel(x0 + col, y0 + static_cast<int>(row), c == 'X' ? 0x000000u : 0xFFFFFFu);
            }
    }

    // What the picture shows; a new frame is made only when this differs from the last.
    struct FrameState {
        RECT viewport {};
        POINT cursor {};
        bool wait = false;
        pc::DpmsState power = pc::DpmsState::On;
        std::vector<std::uint32_t> pixels;

        bool same_as(FrameState const& o) const
        {
            // RECT is four integers of one size without padding, so comparing its bytes is exact.
            // The pixels come last, so a moved cursor or changed state settles the answer without
            // going through them.
            return std::memcmp(&viewport, &o.viewport, sizeof viewport) == 0 && cursor.x == o.cursor.x
                && cursor.y == o.cursor.y && wait == o.wait && power == o.power && pixels == o.pixels;
        }
    };

    // The screen's pixels under the viewport, which alone decide the picture.
    void copy_viewport(host::Surface const& screen, RECT v, std::vector<std::uint32_t>& out)
    {
        // An inverted viewport counts as empty. Pixels are stored row by row: at a width of 640, x
        // 3 in row 2 is at index 2 * 640 + 3 = 1283.
        int w = std::max<int>(0, v.right - v.left), h = std::max<int>(0, v.bottom - v.top);
        out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]
                    = screen.pixel(v.left + x, v.top + y);
    }

}

win16::host::Surface compose_frame(win16::host::Surface const& screen, RECT viewport, POINT cursor, bool wait)
{
    int w = viewport.right - viewport.left;
    int h = viewport.bottom - viewport.top;
    win16::host::Surface frame(std::max(w, 0), std::max(h, 0));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.set_pixel(x, y, screen.pixel(viewport.left + x, viewport.top + y));
    // The cursor comes in screen coordinates and the frame begins at the viewport's corner. The
    // shape is drawn after the pixels are copied, so it lies on top and the screen itself stays
    // unchanged.
    int cx = cursor.x - viewport.left;
    int cy = cursor.y - viewport.top;
    if (wait)
        draw_shape(frame, cx - 5, cy - 7, WaitShape);
    else
        draw_shape(frame, cx, cy, ArrowShape);
    return frame;
}

std::string front_end_title(win16::host::Session const& session, pc::Machine const& machine, std::string const& name)
{
    auto const d = session.display();
    // Without a name, a 640x480 display gives a title starting "Q472 - 640x480 "; with one, the
    // name follows "Q472". A monitor in stand-by adds " - monitor stand-by" at the end.
    std::string t = (name.empty() ? std::string("Q472") : "Q472 " + name) + " - " + std::to_string(d.width) + "x" + std::to_string(d.height) + " "
        + d.colours + " colours " + machine.refresh().text();
    if (char const* p = power_word(session.power()))
        t += std::string(" - monitor ") + p;
    return t;
}

// Runs until the session closes, the sink's wait returns false or a pending ending cannot be
// finished. All three ways leave through the end of the function, where the recording is finished.
RunEnd run_front_end(FrontEndTarget target, ScreenSink& sink)
{
    auto& session = target.session;
    std::optional<Recorder> recorder;
    if (target.record)
        recorder.emplace(*target.record, target.machine);
    host::Pacer pacer;
    // Holds references to target and pacer and a pointer into the optional recorder, so all three
    // are declared before it and outlive it.
    SessionInput input(target, pacer, recorder ? &*recorder : nullptr);
    std::string title;
    int generation = 0;
    FrameState shown;
    bool first = true;
    // Zero for the first round, so that the first picture does not wait for input.
    int wait_ms = 0;
    while (session.is_open()) {
        if (!sink.wait(input, wait_ms))
            break;
        // Input and due timers are worked off before anything is shown; a busy session
        // still shows a frame about every 16 ms.
        pacer.run(16);
        if (session.pending() != host::Ending::None && !session.finish_pending())
            break;
        if (session.generation() != generation) {
            generation = session.generation();
            auto d = session.display();
            sink.fit_mode(d.width, d.height);
            // Forces a frame for the new mode even if its pixels, cursor and power state equal the
            // last ones shown.
            first = true;
        }
        // The rate can change without a new session: a DOS application's end sets the mode again.
        if (std::string now = front_end_title(session, target.machine, target.name); now != title) {
            title = now;
            sink.set_title(title);
        }
        FrameState state;
        state.viewport = session.viewport();
        state.cursor = host::cursor_position();
        state.wait = host::wait_cursor_shown();
        state.power = session.power();
        copy_viewport(host::screen(), state.viewport, state.pixels);
        bool menu_changed = input.take_changed();
        if (first || menu_changed || !state.same_as(shown)) {
            first = false;
            host::Surface frame(state.viewport.right - state.viewport.left, state.viewport.bottom - state.viewport.top);
            if (state.power == pc::DpmsState::On)
                frame = compose_frame(host::screen(), state.viewport, state.cursor, state.wait);
            else {
                // A sleeping monitor is dark with its own small note in a corner.
                char const* word = power_word(state.power);
                std::string note = std::string("Monitor: ") + word;
                int w = host::draw_text(frame, 0, 0, note, 0, true);
                host::draw_text(frame, frame.width() - w - 16, frame.height() - host::text_height() - 12, note,
                    0xC88C00);
            }
            // Drawn after either picture, so the menu can be used while the monitor sleeps.
            input.draw_menu(frame);
            // The frame is a local that ends with this block, so the sink must be done with the
            // pixels when present returns.
            sink.present(frame.row(0), frame.width(), frame.height());
            shown = std::move(state);
        }
        if (recorder)
            recorder->tick(pacer.wait_ms().has_value());
        // Asked again after the recorder's tick, so the next wait rests on the current value. With
        // nothing due, -1 is passed on in place of a time.
        auto due = pacer.wait_ms();
        wait_ms = due ? *due : -1;
    }
    if (recorder)
        recorder->finish();
    return { ExitOk, {} };
}

}
