// The session's event log: what a session reports to whoever watches it (the --log
// writer, tests). Texts are bytes in the session's code page; the watcher converts them.
#pragma once

#include "win16/kernel/events.h"

namespace win16::host {

// The watcher interface: message boxes, task starts and ends, session starts and ends,
// DOS lines and monitor power changes.
using SessionEvents = win16::SessionEvents;

// Installs a watcher for as long as the scope lives (null for none), restoring none after.
class WatchEvents {
public:
    explicit WatchEvents(SessionEvents* events) { win16::set_session_events(events); }
    ~WatchEvents() { win16::set_session_events(nullptr); }
    WatchEvents(WatchEvents const&) = delete;
    WatchEvents& operator=(WatchEvents const&) = delete;
};

// Installs a watcher, or none with null.
inline void watch_events(SessionEvents* events) { win16::set_session_events(events); }

// A line a DOS program printed outside a session (the prompt, AUTOEXEC.BAT), to the watcher.
inline void report_dos_line(std::string_view line) { win16::session_events().dos_line(line); }

}
