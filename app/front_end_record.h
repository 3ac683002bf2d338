// --record: what a person does in the window, written as a script that replays headless to
// the same end state. A click on a control of the active window is `click ID` (an edit
// field's `click-at`, so the caret lands where it did), on a message box button `answer`,
// elsewhere `click-at`; typing is `type`, other keys `key`, media menu changes
// `insert-disk`/`eject-disk`, and the time between actions `wait MS` where a timer was
// waiting, since only then does the clock change what happens.
#pragma once

#include "win16/host/input.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace pc {
class Machine;
}

namespace app {

class Recorder {
public:
    Recorder(std::string const& path, pc::Machine& machine);
    ~Recorder();
    Recorder(Recorder const&) = delete;
    Recorder& operator=(Recorder const&) = delete;

    // The left button at a screen point (before the PC has seen it).
    void mouse(POINT at, bool down);
    void key(win16::host::KeyCombo const& combo);
    void text(std::string const& utf8);
    void insert_disk(std::string const& id, char drive);
    void eject_disk(char drive);
    // After each turn of the loop: whether a timer is waiting.
    void tick(bool timer_waiting);
    // Writes what is still held back (typing in progress).
    void finish();

private:
    bool action();
    void line(std::string const& text);
    std::string click_target(POINT at, bool& is_answer);
    std::uint64_t now_ms() const;

    std::FILE* m_file = nullptr;
    std::string m_path;
    pc::Machine& m_machine;
    std::string m_typing;
    std::uint64_t m_last_ms = 0;
    bool m_timer_waiting = false;
    // The press in progress: where, and what a click there is.
    POINT m_down {};
    std::string m_down_target;
    bool m_down_answer = false;
    // The last click, for double clicks and for clicks that must not become one.
    std::string m_last_click;
    std::uint64_t m_last_click_ms = 0;
    long m_last_click_line = -1;
};

}
