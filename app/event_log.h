// The --log writer: one flushed UTF-8 line per session event on stdout.
#pragma once

#include "win16/host/events.h"

#include <cstdio>
#include <string>

namespace app {

class EventLog final : public win16::host::SessionEvents {
public:
    // code_page: the session's text code page, from the machine's Windows edition.
    EventLog(FILE* out, int code_page)
        : m_out(out)
        , m_code_page(code_page)
    {
    }
    void message_box(std::string_view caption, std::string_view text) override;
    void task_started(std::string_view module, std::string_view cmdline) override;
    void task_ended(std::string_view module, int code) override;
    void task_closed(std::string_view module) override;
    void session_started(int width, int height, std::string_view colours, std::string_view rate) override;
    void session_ended() override;
    void dos_line(std::string_view line) override;
    void dpms(std::string_view state) override;

private:
    void line(std::string const& text);
    std::string utf8(std::string_view bytes) const;

    FILE* m_out;
    int m_code_page;
};

}
