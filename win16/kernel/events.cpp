// The session's one event watcher.
#include "win16/kernel/events.h"

namespace win16 {

static SessionEvents g_quiet;
static SessionEvents* g_events = &g_quiet;

SessionEvents& session_events() { return *g_events; }
// Null brings back the silent default; otherwise only the address is kept, not a copy.
void set_session_events(SessionEvents* events) { g_events = events ? events : &g_quiet; }

}
