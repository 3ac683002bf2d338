// COMMAND.COM: the DOS command interpreter of the simulated PC. It runs command lines and
// batch files with the built-in commands a person needs to look at and arrange the drives,
// and starts .COM, .EXE and .BAT files found in the current directory or on the PATH.
// Redirection and pipes, the batch language (IF, GOTO, CALL, FOR, SHIFT) and the typed
// line at an interactive prompt are here too; the prompt's keys come from a KeySource.
#pragma once

#include "pc/clock.h"
#include "pc/dos/command_environment.h"
#include "pc/dos/command_keys.h"
#include "pc/dos/dos_system.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// What came of starting an executable file.
enum class LaunchKind {
    Ran, // the program ran and ended with exit_code
    NotExecutable, // the file holds no program this PC can run
    StartsWindows, // the file is Windows' own starter (WIN.COM)
};

struct LaunchResult {
    LaunchKind kind = LaunchKind::Ran;
    int exit_code = 0;
};

// Text a program prints; it may hold several lines or part of one.
using DosPrint = std::function<void(std::string_view text)>;

// Runs the executable whose file bytes are `image`, found at `path` (full and upper-case),
// with its arguments (argv[0] is the path). The program's current drive and directory are
// already in place when it is called.
using ProgramRunner = std::function<LaunchResult(std::string const& path, std::span<std::uint8_t const> image,
    std::vector<std::string> const& argv, DosPrint const& print)>;

// Every complete line the interpreter or its programs print, without the line end.
using LineSink = std::function<void(std::string_view line)>;

class CommandInterpreter {
public:
    // The interpreter works as its own DOS process, which starts as a copy of `start`; the
    // programs it runs each get a copy of its process in turn.
    CommandInterpreter(DosSystem& dos, DosEnvironment& environment, DosProcess const& start,
        ProgramRunner runner, LineSink sink);
    ~CommandInterpreter();
    CommandInterpreter(CommandInterpreter const&) = delete;
    CommandInterpreter& operator=(CommandInterpreter const&) = delete;

    // Runs one line as typed at the prompt. Returns its status: 0 for a built-in, the exit
    // code of a program, 1 for "Bad command or file name" and for a built-in that failed.
    int run_line(std::string_view line);
    // Runs a batch file line by line; stops at its end, at a line that starts Windows, or
    // after a line that starts another batch file (which does not return, as in DOS).
    // Returns the status of the last line; 1 and a message when the file cannot be read.
    int run_batch(std::string_view path, std::vector<std::string> const& arguments = {});
    // Runs the "/C line" form of the COMMAND.COM command line; other forms do nothing.
    int run_command_switch(std::string_view tail);
    // The interactive prompt: shows the prompt, reads a line from `keys` with the DOS
    // editing keys and runs it, until EXIT or the end of the keys. Every finished line
    // reaches the sink as the screen shows it (prompt and typed text). Returns the last
    // line's status.
    int run_interactive(KeySource& keys);
    // The keys PAUSE, MORE and the Ctrl+C question read; none (the default) answers them
    // at once, as a headless run needs.
    void set_keys(KeySource* keys) { m_keys = keys; }

    // Batch files run against this clock: every batch line costs BatchLineNs, and a batch
    // run that has used BatchBoundNs of it is stopped (a GOTO loop never ends otherwise).
    // The machine's clock when one is current at construction, else a clock of its own.
    void set_clock(pc::Clock* clock) { m_clock = clock ? clock : &m_own_clock; }
    static constexpr std::uint64_t BatchLineNs = 1'000'000;
    static constexpr std::uint64_t BatchBoundNs = 60'000'000'000;
    // Where the last batch run was stopped by that bound: the file and its line (from 1).
    struct BoundStop {
        std::string file;
        int line = 0;
    };
    std::optional<BoundStop> const& bound_stop() const { return m_bound_stop; }
    // The errorlevel IF ERRORLEVEL tests: the exit code of the last program.
    int errorlevel() const { return m_errorlevel; }

    // A line asked for Windows (WIN, WIN.COM): its arguments, and that it was met.
    bool windows_requested() const { return m_windows_requested; }
    std::string const& windows_arguments() const { return m_windows_arguments; }

    bool echo() const { return m_echo; }
    DosProcess const& process() const { return m_process; }
    // The prompt as PROMPT describes it ($P, $G, $N, $L, $B, $Q, $$, $_); $N$G without one.
    std::string prompt() const;

private:
    struct Batch;
    struct Output;
    int execute(std::string_view line, Batch* batch);
    int execute_piped(std::string_view line, Batch* batch);
    int execute_redirected(std::string_view line, Batch* batch);
    int execute_command(std::string_view line, Batch* batch);
    int run_batch_file(std::string_view path, std::vector<std::string> const& arguments);
    bool break_requested(Batch* batch);
    int run_program(std::string const& path, std::string_view tail, Batch* batch);
    bool find_program(std::string const& name, std::string& path);
    void print(std::string_view text);
    void flush();

    int cmd_echo(std::string_view args);
    int cmd_path(std::string_view args);
    int cmd_set(std::string_view args);
    int cmd_cd(std::string_view args);
    int cmd_md(std::string_view args);
    int cmd_dir(std::string_view args);
    int cmd_type(std::string_view args);
    int cmd_copy(std::string_view args);
    int cmd_del(std::string_view args);
    int cmd_drive(char letter);
    int cmd_rd(std::string_view args);
    int cmd_ren(std::string_view args);
    int cmd_attrib(std::string_view args);
    int cmd_ver();
    int cmd_vol(std::string_view args);
    int cmd_date(std::string_view args);
    int cmd_time(std::string_view args);
    int cmd_pause();
    int cmd_more();
    int cmd_if(std::string_view args, Batch* batch);
    int cmd_goto(std::string_view args, Batch* batch);
    int cmd_for(std::string_view args, Batch* batch);
    int cmd_shift(Batch* batch);
    bool copy_file(std::string const& from, std::string const& to, bool append);
    // A key from the keys, or nullopt when there are none to wait for.
    std::optional<DosKey> wait_key();
    // The rest of standard input as `<` or a pipe gave it; nullopt for the keyboard.
    std::optional<std::string> take_input();
    std::string read_answer(std::string const& question);
    std::uint64_t clock_now_ms() const;

    DosSystem& m_dos;
    DosEnvironment& m_env;
    DosProcess m_process;
    ProgramRunner m_runner;
    LineSink m_sink;
    std::string m_pending;
    bool m_echo = true;
    bool m_windows_requested = false;
    std::string m_windows_arguments;
    int m_depth = 0;
    int m_errorlevel = 0;
    bool m_exit = false;
    KeySource* m_keys = nullptr;
    pc::Clock m_own_clock;
    pc::Clock* m_clock = &m_own_clock;
    std::uint64_t m_batch_deadline = 0;
    std::optional<BoundStop> m_bound_stop;
    // Ctrl+C was answered Y: every batch file running ends.
    bool m_cancel_batches = false;
    // PAUSE was answered with Ctrl+C: the running batch file asks to terminate next.
    bool m_break_waiting = false;
    // Where print() goes while a redirection or pipe is open; nullptr is the sink.
    Output* m_output = nullptr;
    // Standard input from `<` or a pipe, for MORE, and how far it was read.
    std::optional<std::string> m_input;
    // Time and date set by TIME and DATE: an offset from the clock's power-on moment.
    std::int64_t m_clock_offset_ms = 0;
};

}
