// COMMAND.COM over a temporary drive C, with a few small programs told apart by the text
// of their files: "PRINT text" prints its arguments after the text, "EXIT n" ends with n,
// "WIN" is Windows' starter, "CWD" prints its current directory; anything else is not a
// program.
#pragma once

#include "dos_fixture.h"
#include "pc/dos/command.h"
#include "pc/ini.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace pc::dos::testing {

inline LaunchResult run_test_program(DosSystem& dos, std::span<std::uint8_t const> image,
    std::vector<std::string> const& argv, DosPrint const& print)
{
    std::string text(image.begin(), image.end());
    if (text.starts_with("PRINT")) {
        std::string line = text.substr(6);
        for (size_t i = 1; i < argv.size(); ++i)
            line += (i > 1 ? "," : " ") + argv[i];
        print(line + "\n");
        return { LaunchKind::Ran, 0 };
    }
    if (text.starts_with("EXIT "))
        return { LaunchKind::Ran, std::stoi(text.substr(5)) };
    if (text == "WIN")
        return { LaunchKind::StartsWindows, 0 };
    if (text == "CWD") {
        std::string dir;
        dos.current_directory(0, dir);
        print(dir + "\n");
        dos.change_directory("\\");
        return { LaunchKind::Ran, 0 };
    }
    return { LaunchKind::NotExecutable, 0 };
}

// Keys as a keyboard delivers them, written as text: plain characters, "\n" for Enter, and
// {LEFT}, {RIGHT}, {HOME}, {END}, {INS}, {DEL}, {BS}, {ESC}, {F1}, {F3}, {BREAK} for the rest.
class TypedKeys : public KeySource {
public:
    explicit TypedKeys(std::string_view text)
    {
        using Kind = DosKey::Kind;
        struct Named {
            char const* name;
            Kind kind;
        } const names[] = { { "{LEFT}", Kind::Left }, { "{RIGHT}", Kind::Right }, { "{HOME}", Kind::Home },
            { "{END}", Kind::End }, { "{INS}", Kind::Insert }, { "{DEL}", Kind::Delete },
            { "{BS}", Kind::Backspace }, { "{ESC}", Kind::Escape }, { "{F1}", Kind::F1 },
            { "{F3}", Kind::F3 }, { "{BREAK}", Kind::Break } };
        for (size_t i = 0; i < text.size();) {
            bool named = false;
            for (auto const& n : names) {
                if (text.substr(i).starts_with(n.name)) {
                    m_keys.push_back({ n.kind, 0 });
                    i += std::string_view(n.name).size();
                    named = true;
                    break;
                }
            }
            if (named)
                continue;
            m_keys.push_back({ text[i] == '\n' ? Kind::Enter : Kind::Char, text[i] });
            ++i;
        }
    }
    std::optional<DosKey> read_key() override
    {
        if (m_keys.empty())
            return std::nullopt;
        DosKey k = m_keys.front();
        m_keys.pop_front();
        return k;
    }
    bool take_break() override
    {
        if (m_keys.empty() || m_keys.front().kind != DosKey::Kind::Break)
            return false;
        m_keys.pop_front();
        return true;
    }
    void show_edit(std::string_view row, size_t cursor) override
    {
        last_row = row;
        last_cursor = cursor;
    }
    size_t left() const { return m_keys.size(); }

    std::string last_row;
    size_t last_cursor = 0;

private:
    std::deque<DosKey> m_keys;
};

class CommandTest : public ::testing::Test {
protected:
    CommandTest()
        : shell(
            t.dos, env, DosProcess {},
            [this](std::string const&, std::span<std::uint8_t const> image,
                std::vector<std::string> const& argv,
                DosPrint const& print) { return run_test_program(t.dos, image, argv, print); },
            [this](std::string_view line) { out.emplace_back(line); })
    {
    }

    // Runs a line and gives what it printed, lines joined by '|'.
    std::string run(std::string const& line, int* status = nullptr)
    {
        out.clear();
        int s = shell.run_line(line);
        if (status)
            *status = s;
        return printed();
    }
    std::string printed() const
    {
        std::string joined;
        for (size_t i = 0; i < out.size(); ++i)
            joined += (i ? "|" : "") + out[i];
        return joined;
    }
    // The host files below C (relative paths with '/', directories ending in '/') and the
    // bytes of each file, joined by ';', for a before-and-after view of the drive.
    std::string drive_c() const
    {
        std::vector<std::string> rows;
        for (auto const& e : std::filesystem::recursive_directory_iterator(t.c())) {
            std::string rel = std::filesystem::relative(e.path(), t.c()).generic_string();
            if (rel.starts_with(".") || rel.find("/.") != std::string::npos)
                continue;
            rows.push_back(e.is_directory() ? rel + "/" : rel + "=" + t.get("C/" + rel));
        }
        std::sort(rows.begin(), rows.end());
        std::string joined;
        for (auto const& r : rows)
            joined += (joined.empty() ? "" : ";") + r;
        return joined;
    }

    TempDos t;
    DosEnvironment env;
    std::vector<std::string> out;
    CommandInterpreter shell;
};

}
