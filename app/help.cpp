// The tool's own help: one page per command and the script language reference.
#include "app/command.h"
#include "app/control_id_table.h"

#include <cstdio>
#include <string>

namespace app {

namespace {

    // One entry per command, found by name through command_help. Both texts are optional:
    // print_command_help leaves out the paragraph of an entry whose details or example is empty.
    // It also adds the final newline and the two-space indent of the example, so details end
    // without a line feed and examples start at the first column. A name has to match the
    // command's own name letter for letter, otherwise the page is not found and the help prints
    // without it. The order of the entries has no effect on the output.
    constexpr CommandHelp Pages[] = {
        { "new",
            "  --edition us|de|zh|wfw|ja  the Windows edition on drive C (default us)\n"
            "  --memory 0.5|1|2|3|4       the adapter's video memory in MB\n"
            "  --edid FILE                the monitor's EDID (128 bytes or more, at most 64 KiB; a bad\n"
            "                             header or checksum is taken with a warning)\n"
            "  --edid-from-host [CONN]    the EDID of a monitor connected to this computer\n"
            "  --cmos-mb N                the PC's memory as the CMOS reports it, 1 to 63\n"
            "  --windows 3.00|3.10        the Windows version\n"
            "  --force                    replace an existing machine\n"
            "The machine is built beside its directory and moved into place only when complete.\n"
            "Exit: 0 made, 1 a machine is there already (or no host EDID), 2 usage, 3 cannot be made\n"
            "or the directory is in use.",
            "q472 --machine ~/pcs/de new --edition de --memory 2" },
        { "boot",
            "Power-cycles the PC (chip reset, AUTOEXEC.BAT) and starts Windows with its shell and the\n"
            "load=/run= programs of WIN.INI.",
            "q472 boot --headless --log" },
        { "win", "CMDLINE is run in Windows as a WinExec from its shell would run it.",
            "q472 win NOTEPAD.EXE" },
        { "install", "Puts the utility disk into A: and starts A:\\INSTALL.EXE with A:\\ as its directory.",
            "q472 install --script install.q472 --log" },
        { "setup", "Exit 1 with WinExec code 2 while the utilities are not installed.",
            "q472 setup --screenshot setup.png --headless" },
        { "dimwell", "Exit 1 with WinExec code 2 while the utilities are not installed.",
            "q472 dimwell --log" },
        { "dos",
            "Every word after 'dos' is part of the DOS line (options go before 'dos'), so its help\n"
            "is only 'q472 help dos'. The line runs in C:\\ through COMMAND.COM; the exit status is\n"
            "the errorlevel of the last program (built-ins 0, \"Bad command or file name\" 1). With no\n"
            "line it is a usage error (exit 2).",
            "q472 --machine pc dos TYPE C:\\AUTOEXEC.BAT | more" },
        { "disk",
            "  list                          one line per floppy: ID, label, drive (A:, B: or -)\n"
            "  insert ID|LABEL [A:|B:]       put a disk in a drive (A: without one); only A: or B:\n"
            "  eject [A:|B:]\n"
            "  import FILE.img [--id ID] [--label TEXT]   a FAT12 image of 160K to 2.88M\n"
            "  export ID|LABEL FILE.img [--size S]",
            "q472 disk insert \"Windows 3.1 (U.S.) disk #2\" B:" },
        { "edid",
            "FILE is read to its end (a regular file of 128 bytes to 64 KiB; the first 256 bytes are\n"
            "used). A bad header or checksum is accepted with a warning on stderr, as a monitor may\n"
            "send one. --from-host [CONNECTOR] takes it from the kernel's DRM connectors.\n"
            "Exit: 0 copied, 1 no host monitor, 2 FILE missing, short, too large or not a file, 3 machine.",
            "q472 edid monitor.bin" },
        { "regs", "Nine lines CRxx HH, then 20 lines RES COLOURS TEXT.", "q472 regs" },
        { "monitor-info",
            "Prints the box's caption, a line feed and its text, in UTF-8. The caption and the\n"
            "no-DDC text follow the machine's SYSTEM.INI [VQ472A.DRV] WindowsType as the setup\n"
            "program's DDC button does (Chinese for 2, else English); with --edid no machine is\n"
            "opened and they are English. The report itself is English in every edition.\n"
            "Exit: 0 a report, 1 \"This monitor does not support DDC.\", 2 FILE missing, short or too\n"
            "large.",
            "q472 monitor-info --edid monitor.bin" },
        { "expand",
            "'-' as SOURCE reads standard input, as TARGET writes standard output. Exit 1 when a\n"
            "source fails (the others are still done).",
            "q472 expand A:/VQ472A.EX_ VQ472A.EXE" },
        { "tour", "Runs on a scratch machine; screenshots go to ./q472-tour/.", "q472 tour" },
        { "test",
            "Run from the source tree. Builds into build/ (--sanitize: build-sanitize/) and runs the\n"
            "suite with ctest; the browser version's page test needs emscripten and Chromium, which\n"
            "tools/bootstrap.sh installs.",
            "./q472 test" },
        { "fuzz", "Run from the source tree; builds into build-fuzz/ with clang.", "./q472 fuzz szdd 60" },
        { "web",
            "Run from the source tree. Builds web/dist/ with emscripten (in build-web/) and serves it\n"
            "at http://127.0.0.1:8472/ until interrupted; the machine lives in the browser's storage.",
            "./q472 web --port 8080" },
        { "help", "'q472 help COMMAND' prints that command's help; 'q472 help script' the script language.",
            "q472 help script" },
    };

    // Shared ending for a command's help. A page that gives its own "Exit:" lines refines these
    // general meanings for that command, so a changed exit code has to be changed in both places.
    void print_exit_codes(FILE* out)
    {
        // The text itself is the format string here, so a percent sign added to it would have to
        // be doubled.
        std::fprintf(out,
            "exit codes: 0 done, 1 the command failed, 2 usage, 3 machine (missing, bad or in use),\n"
            "            4 no display for a window, 5 a task never yielded\n");
    }

}

// Looks a page up by exact, case-sensitive name with a linear scan. The pointer refers into the
// constant table, so it stays valid for the whole run and the caller must not free it. Null means
// the name has no page.
CommandHelp const* command_help(std::string_view name)
{
    // The loop variable has to be a reference: its address is returned, and a copy would be gone
    // once the loop ends.
    for (auto const& p : Pages)
        if (p.name == name)
            return &p;
    // A missing page is no error for print_command_help, which then prints only what the Command
    // itself carries.
    return nullptr;
}

// Puts a command's help together from two sources: the usage line, summary and session flag come
// from the Command, the details and example from its entry in Pages. The blocks come in a fixed
// order: usage, summary, details, session options, exit codes, example. Only the usage, the
// summary and the exit codes are printed for every command.
void print_command_help(Command const& c, FILE* out)
{
    // The machine options only where they do something: new makes the machine (there is
    // nothing to keep from it), and expand, tour, test, fuzz, web and help open none of the
    // user's.
    std::string_view name = c.name;
    // This is a list of exceptions, so a newly added command is shown with --machine and --no-save
    // unless its name is added here.
    bool opens_machine = name != "new" && name != "expand" && name != "tour" && name != "test" && name != "fuzz"
        && name != "web" && name != "help";
    // The usage line grows in the order the words are typed: machine options, the name, session
    // options, then the synopsis. For new, which is an exception above but still needs a
    // directory, it begins "usage: q472 [--machine DIR] new"; for help it is just "usage: q472
    // help" and the synopsis.
    std::string head = "usage: q472 ";
    if (opens_machine)
        head += "[--machine DIR] [--no-save] ";
    else if (name == "new")
        head += "[--machine DIR] ";
    // The name comes after the machine options, which matters for dos: everything behind that word
    // belongs to the DOS line.
    head += std::string(c.name);
    if (c.session)
        head += " [--headless] [--script FILE] [--screenshot FILE] [--log]";
    // Without this test a command that takes no arguments would get a trailing space in its usage
    // line.
    if (!c.synopsis.empty())
        head += " " + std::string(c.synopsis);
    // The summary is copied into a std::string because %s needs a terminating zero, which a string
    // view does not promise. The temporary lives until the call returns.
    std::fprintf(out, "%s\n\n%s\n", head.c_str(), std::string(c.summary).c_str());
    // The null test has to come before the look at details, since a command may have no page.
    if (auto const* page = command_help(c.name); page && !page->details.empty())
        std::fprintf(out, "\n%s\n", std::string(page->details).c_str());
    // Printed for commands that run a Windows session, so their pages in Pages need not repeat
    // these options. Text added here goes through fprintf as a format string.
    if (c.session)
        std::fprintf(out,
            "\nsession options:\n"
            "  --headless         no window; the run ends when the session first settles\n"
            "  --script FILE      run a script (implies --headless; see 'q472 help script')\n"
            "  --screenshot FILE  save the screen as PNG at the end\n"
            "  --log              one line per event (box:, task:, session:, dos:, dpms:)\n"
            "  --no-save          run on the machine as it is and keep nothing; without it a\n"
            "                     failing script keeps what it did up to the failure\n"
            "in the window: Ctrl+F12 saves a screenshot as ./q472-screenshot-N.png; closing the\n"
            "window closes Windows as its shell would and saves the machine.\n");
    // The blocks above end with a single line feed, so this gives the blank line before the exit
    // codes whichever of them was printed last.
    std::fprintf(out, "\n");
    print_exit_codes(out);
    // The page is looked up again because the earlier pointer existed only inside its own if
    // statement. The example stands last, after the exit codes.
    if (auto const* page = command_help(c.name); page && !page->example.empty())
        std::fprintf(out, "\nexample:\n  %s\n", std::string(page->example).c_str());
}

// Writes the language reference as one fixed text, then appends the control identifiers from
// control_id_names, so that list follows the table while the commands above it are kept by hand. A
// script command that is added or changed needs its line edited here too.
void print_script_help(FILE* out)
{
    // Another literal used as the format string: a percent sign must be doubled. The doubled
    // backslashes print as \n and \t, the two characters a script author types, while the single
    // ones end the lines of this help.
    std::fprintf(out,
        "q472 scripts: --script FILE for boot, win, install, setup and dimwell\n"
        "\n"
        "One command a line, UTF-8 (a byte order mark is ignored); a line whose first non-blank\n"
        "character is # is a comment. TEXT arguments run to the end of the line, taken as they\n"
        "stand, with \\n and \\t as in box: lines. ID is a control identifier of the target window\n"
        "(the active one unless 'window TITLE' chose another) or class:NAME[#n], the n-th child of\n"
        "that class counted from 0 (without #n the class must have exactly one child).\n"
        "\n"
        "commands:\n"
        "  click ID, dblclick ID               the left button at the control's centre\n"
        "  click-at X Y, dblclick-at X Y       at screen coordinates\n"
        "  drag X1 Y1 X2 Y2\n"
        "  key NAME                            a key (names below)\n"
        "  type TEXT                           characters to the focus\n"
        "  select ID INDEX                     pick entry INDEX of a combo box with the mouse\n"
        "  answer yes|no|ok|cancel             press that button of the open message box\n"
        "  run CMDLINE                         WinExec, as a second start would come\n"
        "  open-item TITLE                     double-click a Program Manager item\n"
        "  window TITLE, close [TITLE], minimize TITLE\n"
        "  insert-disk ID|LABEL [A:|B:], eject-disk [A:|B:]\n"
        "  expect-box TEXT, expect-window TITLE, expect-text ID TEXT\n"
        "  expect-checked ID, expect-unchecked ID, expect-enabled ID, expect-disabled ID\n"
        "  expect-list ID A|B|..., expect-selected ID INDEX, expect-dpms on|standby|suspend|off\n"
        "  controls                            log the target window's controls:\n"
        "                                      control: ID CLASS \"TEXT\" STATE\n"
        "  wait idle                           settle; never moves the clock to a future timer\n"
        "  wait MS                             advance the virtual clock by MS (0 to 86400000)\n"
        "  screenshot FILE.png\n"
        "\n"
        "keys: TAB, SHIFT+TAB, ENTER, ESC, SPACE, UP, DOWN, LEFT, RIGHT, HOME, END, PGUP, PGDN,\n"
        "      F1-F12, ALT+letter or digit, ALT+F4, ALT+DOWN\n"
        "\n"
        "settling: before it acts, every command waits until no task has a message, input, paint\n"
        "or due timer pending and every task waits in GetMessage, WaitMessage or a modal loop or\n"
        "only polls (16 empty PeekMessage calls in a row), and until its target exists: at most\n"
        "60 s of virtual time and 30 s of host time. Past the virtual bound, or the host bound\n"
        "while tasks yield, the command fails (exit 1); a task that never yields for 30 s ends\n"
        "the run (exit 5). After the last command the session settles within the same bounds,\n"
        "then closes as Windows closes (a task it ends is logged 'task: end MODULE closed').\n"
        "\n"
        "bounds: a script is at most 1 MiB and 4096 bytes a line; the whole script is checked\n"
        "before anything runs (a syntax error is exit 2). A failed check prints file, line,\n"
        "expected and found, and exits 1. Without --no-save a failing script keeps what it did.\n"
        "\n"
        "control IDs by program:\n");
    // Remembers which program's heading was printed last, so the flat table comes out in groups.
    std::string_view program;
    for (auto const& c : control_id_names()) {
        // A heading is printed whenever the program differs from the one before, so a program's
        // entries must stand next to each other in the table. Entries for A, A, B would give two
        // headings; A, B, A would give three, with A twice.
        if (c.program != program) {
            program = c.program;
            // The precision of %.*s must be an int, and a size_t passed through the variable
            // arguments would not match it, hence the cast. Giving the length also means the view
            // needs no terminating zero.
            std::fprintf(out, "  %.*s\n", static_cast<int>(program.size()), program.data());
        }
        // Names are padded on the right to 28 characters so the numbers line up: a 10-character
        // name gets 18 spaces and then the separating one. A longer name is printed whole and only
        // pushes its own number to the right.
        std::fprintf(out, "    %-28.*s %d\n", static_cast<int>(c.name.size()), c.name.data(), c.id);
    }
}

}
