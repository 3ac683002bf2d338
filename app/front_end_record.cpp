#include "app/front_end_record.h"

#include "app/script.h"
#include "pc/machine.h"
#include "win16/host/lookup.h"
#include "win16/host/text.h"

#include <cstdlib>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace app {

namespace {

    namespace host = win16::host;

    // Whether a click on a window of this class does the same wherever it hits it.
    bool position_free(std::string const& cls)
    {
        for (char const* name : { "BUTTON", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR" })
            if (strcasecmp(cls.c_str(), name) == 0)
                return true;
        return false;
    }

    // Windows' double-click time, in virtual milliseconds.
    constexpr std::uint64_t DoubleClickMs = 500;
    // Shorter pauses change nothing a person could tell.
    constexpr std::uint64_t ShortestWaitMs = 100;

    char const* answer_word(int id)
    {
        switch (id) {
        case IDOK:
            return "ok";
        case IDCANCEL:
            return "cancel";
        case IDYES:
            return "yes";
        case IDNO:
            return "no";
        case IDABORT:
            return "abort";
        case IDRETRY:
            return "retry";
        case IDIGNORE:
            return "ignore";
        default:
            return nullptr;
        }
    }


}

Recorder::Recorder(std::string const& path, pc::Machine& machine)
    : m_path(path)
    , m_machine(machine)
{
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file)
        std::fprintf(stderr, "q472: --record: cannot write %s\n", path.c_str());
    m_last_ms = now_ms();
}

Recorder::~Recorder()
{
    if (m_file)
        std::fclose(m_file);
}

std::uint64_t Recorder::now_ms() const { return m_machine.clock().now_ms(); }

void Recorder::line(std::string const& text)
{
    if (!m_file)
        return;
    std::fputs(text.c_str(), m_file);
    std::fputc('\n', m_file);
    // Every line is on disk at once: a session ended by the watchdog keeps what came before.
    std::fflush(m_file);
}

void Recorder::tick(bool timer_waiting) { m_timer_waiting = m_timer_waiting || timer_waiting; }

// Before each action other than typing on: the typing before it, and the pause; true when
// a pause was written.
bool Recorder::action()
{
    if (!m_typing.empty()) {
        line("type " + script::escape(m_typing));
        m_typing.clear();
    }
    std::uint64_t now = now_ms();
    std::uint64_t gap = now - m_last_ms;
    bool wait = gap >= ShortestWaitMs && m_timer_waiting;
    if (wait)
        line("wait " + std::to_string(gap));
    m_last_ms = now;
    m_timer_waiting = false;
    return wait;
}

std::string Recorder::click_target(POINT at, bool& is_answer)
{
    is_answer = false;
    HWND hwnd = WindowFromPoint(at);
    if (auto box = host::open_message_box(); box && hwnd && GetParent(hwnd) == box->hwnd)
        for (auto const& b : box->buttons)
            if (b.id == GetDlgCtrlID(hwnd))
                if (char const* word = answer_word(b.id)) {
                    is_answer = true;
                    return std::string("answer ") + word;
                }
    std::string at_text = std::to_string(at.x) + " " + std::to_string(at.y);
    HWND active = host::active_window();
    // A control of the active window, which is where a script's click looks. Only the
    // system's control classes act alike wherever they are hit; a window of a program's own
    // class (a Program Manager group) keeps the point, and so does an edit field, so that
    // the caret lands where it did.
    if (hwnd && active && GetParent(hwnd) == active && position_free(host::class_name(hwnd))) {
        int id = GetDlgCtrlID(hwnd);
        if (id != 0 && id != -1 && host::controls_with_id(active, id).size() == 1)
            return std::to_string(id);
        std::string cls = host::class_name(hwnd);
        auto same = host::controls_of_class(active, cls);
        for (size_t i = 0; i < same.size(); ++i)
            if (same[i] == hwnd)
                return "class:" + cls + (same.size() > 1 ? "#" + std::to_string(i) : std::string());
    }
    return "@" + at_text;
}

void Recorder::mouse(POINT at, bool down)
{
    if (down) {
        m_down = at;
        m_down_target = click_target(at, m_down_answer);
        return;
    }
    bool moved = std::abs(at.x - m_down.x) > 2 || std::abs(at.y - m_down.y) > 2;
    if (moved) {
        action();
        line("drag " + std::to_string(m_down.x) + " " + std::to_string(m_down.y) + " " + std::to_string(at.x) + " "
            + std::to_string(at.y));
        m_last_click.clear();
        return;
    }
    if (m_down_answer) {
        action();
        line(m_down_target);
        m_last_click.clear();
        return;
    }
    std::uint64_t now = now_ms();
    bool again = m_last_click == m_down_target && m_typing.empty();
    if (again && now - m_last_click_ms < DoubleClickMs && m_file && m_last_click_line >= 0) {
        // The second click of a double click: the line just written becomes a dblclick.
        std::fseek(m_file, m_last_click_line, SEEK_SET);
        bool at_xy = m_down_target[0] == '@';
        line(at_xy ? "dblclick-at " + m_down_target.substr(1) : "dblclick " + m_down_target);
        long end = std::ftell(m_file);
        // The file ends at the rewritten line.
        if (ftruncate(fileno(m_file), end) != 0)
            std::fprintf(stderr, "q472: --record: cannot rewrite %s\n", m_path.c_str());
        m_last_click.clear();
        m_last_ms = now;
        return;
    }
    bool waited = action();
    // Two clicks on one spot further apart than a double click stay two clicks in the replay.
    if (again && !waited)
        line("wait " + std::to_string(DoubleClickMs));
    m_last_click_line = m_file ? std::ftell(m_file) : -1;
    bool at_xy = m_down_target[0] == '@';
    line(at_xy ? "click-at " + m_down_target.substr(1) : "click " + m_down_target);
    m_last_click = m_down_target;
    m_last_click_ms = now;
}

void Recorder::key(win16::host::KeyCombo const& combo)
{
    action();
    line("key " + host::key_combo_name(combo));
    m_last_click.clear();
}

void Recorder::text(std::string const& utf8)
{
    if (m_typing.empty()) {
        // The pause before typing starts counts; the typing itself is written when it ends.
        action();
    }
    m_typing += utf8;
    m_last_click.clear();
}

void Recorder::insert_disk(std::string const& id, char drive)
{
    action();
    line("insert-disk " + id + " " + drive + ":");
    m_last_click.clear();
}

void Recorder::eject_disk(char drive)
{
    action();
    line(std::string("eject-disk ") + drive + ":");
    m_last_click.clear();
}

void Recorder::finish()
{
    if (!m_typing.empty()) {
        line("type " + script::escape(m_typing));
        m_typing.clear();
    }
}

}
