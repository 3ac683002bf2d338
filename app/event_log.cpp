// Formatting of the --log lines.
#include "app/event_log.h"
#include "app/script.h"
#include "win16/host/text.h"

namespace app {

// Text from the emulated side is in the machine's code page; it is converted here before it
// reaches the log.
std::string EventLog::utf8(std::string_view bytes) const { return win16::host::code_page_to_utf8(m_code_page, bytes); }

// Adds the newline itself, so callers pass none. Flushing each line lets a reader follow the log
// live and keeps lines already written if the process ends abruptly.
void EventLog::line(std::string const& text)
{
    std::fputs(text.c_str(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}

void EventLog::message_box(std::string_view caption, std::string_view text)
{
    // Conversion comes before escaping, so escape sees UTF-8 and not code page bytes.
    line("box: " + script::escape(utf8(caption)) + " | " + script::escape(utf8(text)));
}

void EventLog::task_started(std::string_view module, std::string_view cmdline)
{
    std::string s = "task: start " + utf8(module);
    // An empty command line adds nothing, not even a trailing space.
    if (!cmdline.empty())
        s += " " + script::escape(utf8(cmdline));
    line(s);
}

void EventLog::task_ended(std::string_view module, int code) { line("task: end " + utf8(module) + " " + std::to_string(code)); }
void EventLog::task_closed(std::string_view module) { line("task: end " + utf8(module) + " closed"); }

// Size, colours and rate form one line, beginning for example "session: start 640x480".
void EventLog::session_started(int width, int height, std::string_view colours, std::string_view rate)
{
    line("session: start " + std::to_string(width) + "x" + std::to_string(height) + " " + std::string(colours) + " "
        + std::string(rate));
}

void EventLog::session_ended() { line("session: end"); }

void EventLog::dos_line(std::string_view text) { line("dos: " + script::escape(utf8(text))); }

void EventLog::dpms(std::string_view state) { line("dpms: " + std::string(state)); }

}
