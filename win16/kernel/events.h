// What a session reports to whoever watches it: the q472 --log writer, tests. Texts are
// bytes in the session's code page; the watcher converts them.
#pragma once

#include <string_view>

namespace win16 {

class SessionEvents {
public:
    virtual ~SessionEvents() = default;
    virtual void message_box(std::string_view caption, std::string_view text) { }
    virtual void task_started(std::string_view module, std::string_view cmdline) { }
    virtual void task_ended(std::string_view module, int code) { }
    // A task that did not return from WinMain itself but was ended (by the session's close):
    // it has no exit code of its own.
    virtual void task_closed(std::string_view module) { task_ended(module, 0); }
    // colours as the regs command writes them (16, 256, 32K, 64K, 16.7M); rate as the
    // frequency list writes it ("60 Hz", "87 Hz(I)").
    virtual void session_started(int width, int height, std::string_view colours, std::string_view rate) { }
    virtual void session_ended() { }
    virtual void dos_line(std::string_view line) { }
    virtual void dpms(std::string_view state) { }
};

// The installed watcher; a do-nothing one when none is installed.
SessionEvents& session_events();
void set_session_events(SessionEvents* events);

}
