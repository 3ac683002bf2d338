// The dos command: one line at the DOS prompt of the machine, run through COMMAND.COM in
// C:\, with what the programs print on stdout; or, with --interactive, the prompt itself:
// in a window whose Windows runs only that DOS box when a person sits at a display, else
// reading typed lines from standard input, where Ctrl+C is the DOS break.
#include "app/command.h"
#include "app/front_end.h"
#include "app/powered_machine.h"
#include "app/sdl_window.h"
#include "pc/dos/command.h"
#include "win16/host/events.h"
#include "win16/host/programs.h"
#include "win16/host/session.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace app {

namespace {

    // SIGINT (Ctrl+C at the terminal) while the prompt reads: a DOS break, not the end.
    volatile std::sig_atomic_t g_interrupted = 0;
    void note_interrupt(int) { g_interrupted = 1; }

    class BreakOnInterrupt {
    public:
        BreakOnInterrupt()
        {
            struct sigaction sa {};
            sa.sa_handler = note_interrupt;
            sigemptyset(&sa.sa_mask);
            // No SA_RESTART: a read waiting for a key returns at once with EINTR.
            sa.sa_flags = 0;
            sigaction(SIGINT, &sa, &m_before);
        }
        ~BreakOnInterrupt() { sigaction(SIGINT, &m_before, nullptr); }
        BreakOnInterrupt(BreakOnInterrupt const&) = delete;
        BreakOnInterrupt& operator=(BreakOnInterrupt const&) = delete;

    private:
        struct sigaction m_before {};
    };

    bool take_interrupt()
    {
        if (!g_interrupted)
            return false;
        g_interrupted = 0;
        return true;
    }

    // Keys from standard input: characters, Enter at a line end, and the terminal's
    // escape sequences for the editing keys; a lone ESC is Esc, a 0x03 byte Ctrl+C.
    class StdinKeys final : public pc::dos::KeySource {
    public:
        StdinKeys()
            : m_tty(::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO))
        {
        }

        std::optional<pc::dos::DosKey> read_key() override
        {
            using Kind = pc::dos::DosKey::Kind;
            for (;;) {
                int c = next(true);
                if (c == Interrupted)
                    return pc::dos::DosKey { Kind::Break, 0 };
                if (c < 0)
                    return std::nullopt;
                switch (c) {
                case '\r':
                    if (peek() == '\n')
                        next(true);
                    return pc::dos::DosKey { Kind::Enter, '\r' };
                case '\n':
                    return pc::dos::DosKey { Kind::Enter, '\r' };
                case 0x08:
                case 0x7F:
                    return pc::dos::DosKey { Kind::Backspace, 0 };
                case 0x03:
                    return pc::dos::DosKey { Kind::Break, 0 };
                case 0x1B:
                    return escape();
                default:
                    if (c >= 0x20)
                        return pc::dos::DosKey { Kind::Char, static_cast<char>(c) };
                }
            }
        }

        bool take_break() override
        {
            if (take_interrupt())
                return true;
            if (peek() != 0x03)
                return false;
            next(true);
            return true;
        }

        // On a terminal the row being typed is redrawn in place; a pipe gets only the
        // finished lines.
        void show_edit(std::string_view row, size_t cursor) override
        {
            if (!m_tty)
                return;
            std::string text = "\r\x1B[K" + std::string(row);
            if (cursor < row.size())
                text += "\x1B[" + std::to_string(row.size() - cursor) + "D";
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        }
        bool tty() const { return m_tty; }

    private:
        static constexpr int Interrupted = -2;

        // The next byte; with wait false only one that is already there (-1 otherwise);
        // Interrupted when Ctrl+C came first.
        int next(bool wait)
        {
            if (take_interrupt())
                return Interrupted;
            if (m_peeked >= 0) {
                int c = m_peeked;
                m_peeked = -1;
                return c;
            }
            if (m_eof)
                return -1;
            if (!wait) {
                pollfd p { STDIN_FILENO, POLLIN, 0 };
                if (::poll(&p, 1, 0) <= 0)
                    return -1;
            }
            unsigned char byte = 0;
            ssize_t got = ::read(STDIN_FILENO, &byte, 1);
            while (got < 0 && errno == EINTR) {
                if (take_interrupt())
                    return Interrupted;
                got = ::read(STDIN_FILENO, &byte, 1);
            }
            if (got != 1) {
                m_eof = true;
                return -1;
            }
            return byte;
        }
        int peek()
        {
            if (m_peeked < 0) {
                int c = next(false);
                // A break is no byte to look at: it stays waiting for take_break.
                if (c == Interrupted) {
                    g_interrupted = 1;
                    return -1;
                }
                m_peeked = c;
            }
            return m_peeked;
        }

        pc::dos::DosKey escape()
        {
            using Kind = pc::dos::DosKey::Kind;
            int c = peek();
            if (c != '[' && c != 'O')
                return { Kind::Escape, 0 };
            next(true);
            std::string code;
            for (int i = 0; i < 8; ++i) {
                int d = next(true);
                if (d < 0)
                    break;
                code += static_cast<char>(d);
                if ((d >= 'A' && d <= 'Z') || d == '~')
                    break;
            }
            struct Code {
                char const* text;
                Kind kind;
            } const codes[] = { { "D", Kind::Left }, { "C", Kind::Right }, { "H", Kind::Home },
                { "F", Kind::End }, { "1~", Kind::Home }, { "4~", Kind::End }, { "2~", Kind::Insert },
                { "3~", Kind::Delete }, { "P", Kind::F1 }, { "R", Kind::F3 }, { "11~", Kind::F1 },
                { "13~", Kind::F3 } };
            for (auto const& k : codes)
                if (code == k.text)
                    return { k.kind, 0 };
            return { Kind::Escape, 0 };
        }

        bool m_tty;
        bool m_eof = false;
        int m_peeked = -1;
    };

    // A person at a display gets the prompt in a window: Windows with that DOS box as its
    // shell and only program, ending when EXIT ends the box. Standard input that is not a
    // terminal is someone's typed lines, so the prompt reads those instead.
    bool wants_window()
    {
        bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        return display && ::isatty(STDIN_FILENO);
    }

    int dos_box_session(Context& ctx)
    {
        std::string error;
        auto window = open_sdl_window(640, 480, error);
        if (!window) {
            std::fprintf(stderr, "q472 dos: %s\n", error.c_str());
            return ExitNoDisplay;
        }
        PoweredMachine pm;
        if (int code = open_powered_machine(ctx, pm); code != ExitOk)
            return code;
        RunEnd end;
        {
            PoweredScope scope(pm);
            win16::host::SessionOptions options;
            std::string comspec = pm.environment.get("COMSPEC");
            options.shell = comspec.empty() ? "C:\\DOS\\COMMAND.COM" : comspec;
            win16::host::Session session(*pm.machine, options);
            session.start();
            // The title names the machine by its folder, as the session commands' window does.
            auto folder = (ctx.machine_given ? ctx.machine_path : pc::MachineDir::default_path()).lexically_normal();
            std::string name = folder.filename().empty() ? folder.parent_path().filename().string()
                                                          : folder.filename().string();
            end = run_front_end({ session, *pm.machine, *pm.dir, name, std::nullopt }, *window);
            if (end.code == ExitWatchdog) {
                std::fprintf(stderr, "q472: watchdog: task %s has not yielded for 30 s of host time\n",
                    end.task.c_str());
                std::fflush(nullptr);
                std::_Exit(ExitWatchdog);
            }
            session.close();
        }
        if (int saved = save_powered_machine(pm); saved != ExitOk)
            return saved;
        return end.code;
    }

    int cmd_dos(Context& ctx)
    {
        std::string line = ctx.args.empty() ? std::string() : ctx.args[0];
        bool interactive = ctx.has_flag("interactive") || line == "--interactive";
        if (line.empty() && !interactive) {
            std::fprintf(stderr, "q472 dos: give a DOS command line, or --interactive for the prompt\n");
            return ExitUsage;
        }
        if (interactive && wants_window())
            return dos_box_session(ctx);
        PoweredMachine pm;
        if (int code = open_powered_machine(ctx, pm); code != ExitOk)
            return code;
        int errorlevel;
        {
            PoweredScope scope(pm);
            std::optional<BreakOnInterrupt> breaks;
            if (interactive)
                breaks.emplace();
            StdinKeys keys;
            bool redraw = interactive && keys.tty();
            pc::dos::CommandInterpreter shell(*pm.dos, pm.environment, pc::dos::DosProcess {},
                win16::host::dos_program_runner(), [redraw, interactive](std::string_view text) {
                    if (redraw)
                        std::fputs("\r\x1B[K", stdout);
                    std::fwrite(text.data(), 1, text.size(), stdout);
                    std::fputc('\n', stdout);
                    // Whoever types at the prompt reads each line as it comes.
                    if (interactive)
                        std::fflush(stdout);
                    win16::host::report_dos_line(text);
                });
            errorlevel = interactive ? shell.run_interactive(keys) : shell.run_line(line);
            if (shell.windows_requested()) {
                std::fprintf(stderr, "q472 dos: Windows does not start from a DOS line here; use q472 win\n");
                errorlevel = ExitFailure;
            }
        }
        std::fflush(stdout);
        if (int saved = save_powered_machine(pm); saved != ExitOk)
            return saved;
        return errorlevel;
    }

    Registrar dos_registrar({ "dos", "CMDLINE | --interactive",
        "run a line at the DOS prompt (C:\\) through COMMAND.COM: its built-ins (DIR, COPY, TYPE, IF, FOR, "
        "...), redirection and pipes, or a program on the PATH; exit status is the errorlevel of the last "
        "program (built-ins 0, \"Bad command or file name\" 1). --interactive: the prompt itself, reading "
        "typed lines from standard input until EXIT or its end (Ctrl+C is the DOS break); at a display, with a "
        "terminal as standard input, a window of its own running only that DOS box. VQ472A.EXE CR52 CR41 sets the refresh "
        "registers; the DOS parts of VQ472A.EXE and INSTALL.EXE end with 0 (registers written), 1 (\"This program requires "
        "Microsoft Windows.\") or 2 (\"Invalid display card.\")",
        { { "interactive", false, "the DOS prompt: in a window at a display, else reading standard input" } }, false, true,
        cmd_dos });

}

}
