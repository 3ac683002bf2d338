/*
 * Takes a test through the life of a machine: create its folder, edit SYSTEM.INI if needed, power
 * on, start a session, drive it and close. Session events are gathered as text lines that the log
 * queries search. Texts from the session pass through the code page of the machine's edition on
 * their way to UTF-8. The session and the powered scope depend on the powered machine, so closing
 * takes them down in the reverse order of their making.
 */
#include "testsupport/host_session.h"

#include "app/builtin_modules.h"
#include "app/command.h"
#include "app/machine_template.h"
#include "app/powered_machine.h"
#include "pc/dos/dos_env.h"
#include "win16/host/input.h"
#include "win16/host/lookup.h"
#include "win16/host/text.h"

#include <algorithm>
#include <unistd.h>

namespace q472_testing {

HostSession::HostSession()
{
    app::register_builtin_modules();
    // The process id and test name keep tests that run at the same time in separate folders; a
    // leftover folder of the same name is cleared below.
    m_dir = fs::temp_directory_path()
        / ("q472-hostsession-" + std::to_string(::getpid()) + "-"
            + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    // The code page is looked up at each call, so events follow the edition chosen later in
    // make_machine.
    events.convert = [this](std::string const& s) { return to_utf8(s); };
}

HostSession::~HostSession()
{
    close();
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

void HostSession::make_machine(pc::Edition edition)
{
    // An earlier machine is closed before its folder is deleted, and its events are dropped so
    // that they do not mix with the new one's.
    close();
    events.lines.clear();
    fs::remove_all(m_dir);
    pc::Profile profile;
    profile.edition = edition;
    m_code_page = pc::edition_code_page(edition);
    std::string error;
    ASSERT_TRUE(pc::MachineDir::create(root(), profile, app::template_root(), error)) << error;
    ASSERT_TRUE(app::finish_template(root(), profile, error)) << error;
}

void HostSession::without_program_manager() { set_system_ini_line("shell=", "shell=NOSHELL.EXE"); }

void HostSession::set_system_ini_line(std::string const& start, std::string const& line)
{
    fs::path file = windows() / "SYSTEM.INI";
    std::string text = read_text(file);
    // The leading newline makes the match begin at a line start, so "shell=" is not found inside
    // another line. It also means the file's very first line is never matched.
    std::size_t at = text.find("\n" + start);
    if (at == std::string::npos) {
        at = text.find("[boot]");
        ASSERT_NE(at, std::string::npos);
        at = text.find('\n', at);
        // Without a match the new line goes directly below the [boot] heading, after that
        // heading's newline.
        text.insert(at + 1, line + "\r\n");
    } else {
        std::size_t eol = text.find_first_of("\r\n", at + 1);
        // Only the text between the newline and the line's end is replaced, so the old line ending
        // stays. On a last line without an ending, the oversized count is cut at the end of the
        // text.
        text.replace(at + 1, eol - at - 1, line);
    }
    write_text(file, text);
}

void HostSession::power_on(std::string const& floppy)
{
    if (!fs::exists(root()))
        make_machine();
    win16::host::watch_events(&events);
    app::Context ctx;
    ctx.machine_path = root();
    ctx.machine_given = true;
    ASSERT_EQ(app::open_powered_machine(ctx, m_pm), app::ExitOk);
    // The scope refers to m_pm and must be reset before m_pm is replaced, as close() does.
    m_scope = std::make_unique<pc::dos::PoweredScope>(m_pm);
    if (floppy.empty())
        return;
    std::string error;
    ASSERT_TRUE(pc::dos::insert_floppy(*m_pm.dir, m_pm.dos.get(), 'A', floppy, error)) << error;
}

HINSTANCE HostSession::start_session(std::string const& program, std::string const& directory)
{
    win16::host::SessionOptions options;
    options.program = program;
    options.program_directory = directory;
    options.note = [](std::string const&) {};
    session = std::make_unique<win16::host::Session>(*m_pm.machine, std::move(options));
    session->start();
    UINT code = session->program_code();
    // By the Windows convention, program codes up to 32 are errors and larger ones are instance
    // handles. A failure is recorded without leaving the function, and the caller gets a null
    // instance.
    EXPECT_GT(code, 32u) << program;
    settle();
    return code > 32 ? static_cast<HINSTANCE>(code) : HINSTANCE(0);
}

// The session was built on the machine inside m_pm and the scope on m_pm itself, so both go before
// m_pm is emptied. A call with nothing open passes through, which lets make_machine and the
// destructor call it at any time.
void HostSession::close()
{
    if (session)
        session->close();
    session.reset();
    m_scope.reset();
    m_pm = {};
    win16::host::watch_events(nullptr);
}

void HostSession::settle()
{
    // Any outcome other than Settled fails the test and prints the task reported with it.
    auto r = win16::host::run_until_settled();
    ASSERT_EQ(r.outcome, win16::host::RunOutcome::Settled) << r.task;
}

void HostSession::run_until(std::function<bool()> const& done)
{
    auto r = win16::host::run_until(done);
    ASSERT_EQ(r.outcome, win16::host::RunOutcome::ConditionMet) << r.task;
}

void HostSession::press(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    // Window rectangles are in screen coordinates: left 10 and right 30 give x = 20.
    win16::host::click_at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

std::optional<HostSession::Box> HostSession::box()
{
    auto open = win16::host::open_message_box();
    if (!open)
        return std::nullopt;
    return Box { to_utf8(open->caption), to_utf8(open->text), open->style, open->owner };
}

void HostSession::answer(int id)
{
    ASSERT_TRUE(win16::host::press_message_box_button(id));
    settle();
}

std::string HostSession::profile(char const* file, char const* section, char const* key)
{
    char value[256];
    // The buffer holds up to 255 bytes and the terminator; a longer value is cut.
    GetPrivateProfileString(section, key, "(none)", value, sizeof value, file);
    return to_utf8(value);
}

std::string HostSession::to_utf8(std::string const& text) const
{
    return win16::host::code_page_to_utf8(m_code_page, text);
}

std::string HostSession::to_session(std::string const& text) const
{
    return win16::host::utf8_to_code_page(m_code_page, text);
}

// The whole line must be equal; lines_starting() is the query for a prefix.
bool HostSession::logged(std::string const& line) const { return std::ranges::count(events.lines, line) > 0; }

std::vector<std::string> HostSession::lines_starting(std::string const& start) const
{
    std::vector<std::string> out;
    for (auto const& l : events.lines)
        if (l.starts_with(start))
            out.push_back(l);
    return out;
}

std::string HostSession::log() const
{
    std::string out;
    for (auto const& l : events.lines)
        out += l + "\n";
    return out;
}

// "C:\\WINDOWS\\X" becomes "C:/WINDOWS/X" and then "WINDOWS/X". The slash after the colon must go
// too, because joining an absolute path would discard drive_c(). The path needs at least three
// characters, or substr throws.
fs::path HostSession::on_c(std::string dos_path) const
{
    std::replace(dos_path.begin(), dos_path.end(), '\\', '/');
    return drive_c() / dos_path.substr(3);
}

void HostSession::Events::message_box(std::string_view caption, std::string_view text)
{
    lines.push_back("box: " + convert(std::string(caption)) + " | " + convert(std::string(text)));
}

// Only the command line is converted to UTF-8; the module name is logged as it comes.
void HostSession::Events::task_started(std::string_view module, std::string_view command_line)
{
    lines.push_back("task: start " + std::string(module) + " " + convert(std::string(command_line)));
}

void HostSession::Events::task_ended(std::string_view module, int code)
{
    lines.push_back("task: end " + std::string(module) + " " + std::to_string(code));
}

}
