// The --log lines: their shapes, escapes, and the conversion from the session's code page.
#include "app/event_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Lets an EventLog write into a memory stream and compares the text with the expected line,
// newline included. captured makes a log for the given code page, runs one emitter on it and
// returns what was written. The emitters are lambdas without captures, as only those convert to
// the plain function pointer it takes.
std::string captured(int code_page, void (*emit)(app::EventLog&))
{
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    {
        app::EventLog log(f, code_page);
        emit(log);
    }
    // buf and size are only dependable after a flush or close, so the stream is closed before they
    // are read. The buffer then belongs to the caller, who frees it.
    std::fclose(f);
    std::string s(buf, size);
    free(buf);
    return s;
}

}

TEST(EventLog, WritesEachLineShape)
{
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.message_box("Vistrel Q472 Setup", "Restart Windows now?"); }),
        "box: Vistrel Q472 Setup | Restart Windows now?\n");
    // A line break or tab inside a text becomes a two-character escape, so one event stays one
    // line.
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.message_box("C", "line one\nline\ttwo"); }),
        "box: C | line one\\nline\\ttwo\n");
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.task_started("VQ472A", "SETUP"); }), "task: start VQ472A SETUP\n");
    // An empty argument string leaves no trailing space.
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.task_started("DIMWELL", ""); }), "task: start DIMWELL\n");
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.task_ended("INSTALL", 0); }), "task: end INSTALL 0\n");
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.task_closed("COMMAND"); }), "task: end COMMAND closed\n");
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.session_started(1024, 768, "256", "75 Hz"); }),
        "session: start 1024x768 256 75 Hz\n");
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.session_ended(); }), "session: end\n");
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.dpms("standby"); }), "dpms: standby\n");
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.dos_line("Invalid display card."); }),
        "dos: Invalid display card.\n");
}

TEST(EventLog, ConvertsTheSessionCodePageToUtf8)
{
    // "系統設定" in Big5, and a German umlaut in 1252.
    EXPECT_EQ(captured(950, [](app::EventLog& l) { l.message_box("\xA8\x74\xB2\xCE\xB3\x5D\xA9\x77", "x"); }),
        "box: \xE7\xB3\xBB\xE7\xB5\xB1\xE8\xA8\xAD\xE5\xAE\x9A | x\n");
    // The literal is split before the e, which is a hex digit and would otherwise be read as part
    // of the escape \xDF.
    EXPECT_EQ(captured(1252, [](app::EventLog& l) { l.dos_line("Gr\xF6\xDF""e"); }), "dos: Gr\xC3\xB6\xC3\x9F""e\n");
}
