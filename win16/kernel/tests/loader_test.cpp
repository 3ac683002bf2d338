// Program start and libraries through WinExec, LoadLibrary and GetModuleFileName, with the
// stub files on a temporary drive: error codes, the search order, instances, the DOS parts
// and the DOS box.
#include "kernel_dos_fixture.h"
#include "pc/dos/command_environment.h"
#include "pc/machine.h"
#include "pc/portio.h"
#include "win16/kernel/dos_env.h"
#include "win16/kernel/events.h"
#include "win16/kernel/loader.h"
#include "win16/kernel/module.h"
#include "win16/kernel/module_stub.h"
#include "win16/kernel/task.h"

#include <gtest/gtest.h>

using namespace win16::kernel;

namespace {

// What the test program saw when it started.
struct Seen {
    HINSTANCE instance = 0;
    // Zero for the first instance of a module, otherwise the handle of one that was already
    // running.
    HINSTANCE previous = 0;
    std::string cmdline;
    // The current directory at the moment the task began to run, read by the task itself.
    std::string directory;
    std::string file;
    int show = 0;
};
// Entries stand in the order in which the tasks first ran. The list outlives a test, so the
// fixture clears it.
std::vector<Seen> g_seen;
// Lets tasks started with the command line WAIT leave their loop. It must be set before run_all,
// which would otherwise go round without end.
bool g_release = false;

// Records what it was started with and ends with 3, the code the event lines show. The command
// line WAIT, matched exactly, keeps it alive so that a test can start a second instance beside it.
int app_main(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    Seen s { hInstance, hPrevInstance, lpCmdLine, {}, {}, nCmdShow };
    win16::dos()->current_directory(0, s.directory);
    char file[128];
    GetModuleFileName(hInstance, file, sizeof file);
    s.file = file;
    g_seen.push_back(s);
    // Tasks take turns by yielding, so without the yield the runner would not get control back to
    // set g_release.
    while (std::string_view(lpCmdLine) == "WAIT" && !g_release)
        yield_to_runner();
    return 3;
}

int g_lib_inits = 0;
int g_lib_exits = 0;
// Counts the call, then returns 1 through the comma operator to accept the load.
int lib_main(HINSTANCE) { return ++g_lib_inits, 1; }
int lib_exit(int) { return ++g_lib_exits, 1; }
int add_one() { return 1; }
// A zero from the library's start routine refuses the load, which LoadLibrary reports as 20.
int refuse_load(HINSTANCE) { return 0; }
// The entry can be found by its name or by its ordinal 5; the library test tries both.
ModuleExport const g_exports[] = { { "ADDONE", 5, add_one } };

// Writes its first argument into CR52, as a mode utility's DOS part does.
int dos_main(int argc, char** argv, DOSOUTPUT const* out)
{
    // Builds a single line from its arguments: TOOL 32 prints "dos part 32", and the sinks expect
    // it without the newline.
    std::string text = "dos part";
    for (int i = 1; i < argc; ++i)
        text += std::string(" ") + argv[i];
    text += "\n";
    out->lpfnPrint(out->lpContext, text.c_str());
    // Without an argument no port is touched, so the program can also run in a test that sets up
    // no machine.
    if (argc > 1) {
        // The register index goes to port 3D4 and its value to 3D5, so the two calls of a pair
        // must stay together and in this order.
        outp(0x3D4, 0x38), outp(0x3D5, 0x48), outp(0x3D4, 0x39), outp(0x3D5, 0xA5);
        // The argument is read as decimal: 32 writes 0x20, the value the refresh checks pass to
        // decode_refresh.
        outp(0x3D4, 0x52), outp(0x3D5, static_cast<unsigned>(std::atoi(argv[1])));
    }
    return 4;
}

// A stub file refers to one of these by name, so a test can start the same module from files with
// different names. Which entry points are filled in decides what the module can do: LDRDOS has no
// Windows entry, LDRAPP no DOS one.
Module const TestModules[] = {
    { .name = "LDRAPP", .win_main = app_main },
    { .name = "LDRLIB", .library = true, .lib_main = lib_main, .wep = lib_exit, .exports = g_exports },
    { .name = "LDRBAD", .library = true, .lib_main = refuse_load },
    { .name = "LDRDOS", .dos_main = dos_main },
};

// Turns the session's events into lines in the order they arrive, so that a test can compare the
// whole sequence. An empty command line leaves a blank at the end, as in "start LDRAPP ".
struct Recorder : win16::SessionEvents {
    std::vector<std::string> lines;
    void task_started(std::string_view module, std::string_view cmdline) override
    {
        lines.push_back("start " + std::string(module) + " " + std::string(cmdline));
    }
    void task_ended(std::string_view module, int code) override
    {
        lines.push_back("end " + std::string(module) + " " + std::to_string(code));
    }
    void dos_line(std::string_view line) override { lines.push_back("dos " + std::string(line)); }
};

// Gives each test a fresh drive, environment and event list with the test modules registered.
// Tests put stub files on the drive, start them, and call run_all to let the tasks finish.
class Loader : public ::testing::Test {
protected:
    Loader()
        : env_scope(env)
    {
        // These are globals that keep their values from one test to the next, so they are reset
        // before anything can start.
        g_seen.clear();
        g_release = false;
        g_lib_inits = g_lib_exits = 0;
        for (auto const& m : TestModules)
            register_module(m);
        win16::set_session_events(&events);
    }
    ~Loader() override
    {
        // Waiting tasks are released first, because run_all returns only when none is left.
        // Modules are unloaded after their tasks have ended, and the event pointer is cleared
        // before the recorder it refers to is destroyed.
        g_release = true;
        run_all();
        unload_all_modules();
        win16::set_session_events(nullptr);
    }

    // Writes a stub file that names the given module. The host path starts at the fixture's root,
    // so C/APP.EXE is C:\APP.EXE to DOS; file name and module name need not agree.
    void stub(std::string const& host, char const* module)
    {
        auto bytes = win16::make_module_stub(module, 600);
        t.put(host, std::string(bytes.begin(), bytes.end()));
    }
    // Gives every task turns until none is left.
    void run_all()
    {
        for (bool again = true; again;) {
            again = false;
            // Goes through a copy of the list, since a turn may start or end tasks. The resume
            // call stands left of the ||, so it is made even when another task has already set the
            // flag; the other way round, later tasks would lose their turn.
            for (auto* task : std::vector<Task*>(tasks()))
                if (task->state != TaskState::Ended)
                    again = resume(task, 0) != ResumeResult::Ended || again;
            // Ended tasks are removed after the sweep, because the copied list still holds
            // pointers to them.
            reap_tasks();
        }
    }

    // The order of these members matters: env must exist before env_scope is built from it. All of
    // them are still alive while the destructor's body runs the remaining tasks.
    win16::testing::KernelDos t;
    pc::dos::DosEnvironment env;
    pc::dos::EnvironmentScope env_scope;
    Recorder events;
};

}

TEST_F(Loader, WinExecFailsWithTheWindowsCodes)
{
    // Four files that exist but cannot start: ALIEN.EXE names a module that is not registered,
    // LIB.DLL a library, TEXT.EXE is no stub at all and DIR.EXE is a directory.
    stub("C/APP.EXE", "LDRAPP");
    stub("C/LIB.DLL", "LDRLIB");
    stub("C/ALIEN.EXE", "NOSUCH");
    t.put("C/TEXT.EXE", "just text");
    std::filesystem::create_directories(t.c() / "DIR.EXE");
    // Code 2 covers a missing file, an empty line and a directory with the name of a program. Code
    // 3 is for a missing directory or drive, and 11 for a file that is there but is no program
    // that can be run.
    struct Case {
        char const* cmdline;
        UINT code;
    } const cases[] = {
        { "C:\\NOPE.EXE", 2 },
        { "NOPE", 2 },
        { "", 2 },
        { "C:\\NODIR\\APP.EXE", 3 },
        { "Q:\\APP.EXE", 3 },
        { "C:\\DIR.EXE", 2 },
        { "C:\\TEXT.EXE", 11 },
        { "C:\\ALIEN.EXE", 11 },
        { "C:\\LIB.DLL", 11 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.cmdline);
        EXPECT_EQ(WinExec(c.cmdline, SW_SHOW), c.code);
    }
    // None of the failed starts may leave a task behind. The last call shows that .EXE is added to
    // a name without an extension, and that success is a value above 32.
    EXPECT_TRUE(tasks().empty());
    EXPECT_GT(WinExec("c:\\app", SW_SHOW), 32);
}

TEST_F(Loader, BareNameIsSearchedInWindowsOrder)
{
    std::filesystem::create_directories(t.c() / "WORK");
    ASSERT_EQ(t.dos.change_directory("C:\\WORK"), pc::dos::Error::None);
    // The first entry does not exist, so the search has to go past it to reach C:\BIN.
    env.set("PATH", "C:\\NOWHERE;C:\\BIN");
    char const* places[]
        = { "C/WORK/FIND.EXE", "C/WINDOWS/FIND.EXE", "C/WINDOWS/SYSTEM/FIND.EXE", "C/BIN/FIND.EXE" };
    char const* found[] = { "C:\\WORK\\FIND.EXE", "C:\\WINDOWS\\FIND.EXE", "C:\\WINDOWS\\SYSTEM\\FIND.EXE",
        "C:\\BIN\\FIND.EXE" };
    for (auto const* p : places)
        stub(p, "LDRAPP");
    // All four copies exist at first. Each round expects the best remaining one and then deletes
    // it: once the copy in C:\WORK is gone, the one in C:\WINDOWS must win, and so on down to the
    // PATH.
    for (size_t i = 0; i < std::size(places); ++i) {
        SCOPED_TRACE(found[i]);
        std::string path;
        EXPECT_EQ(search_module_file("find", ".EXE", path), 0);
        EXPECT_EQ(path, found[i]);
        std::filesystem::remove(t.root() / places[i]);
    }
    std::string path;
    // With the last copy deleted the result changes from 0, found, to 2.
    EXPECT_EQ(search_module_file("find", ".EXE", path), 2);
}

TEST_F(Loader, TaskStartsInItsCallersDirectoryOrTheOneGiven)
{
    stub("C/TOOLS/APP.EXE", "LDRAPP");
    std::filesystem::create_directories(t.c() / "WORK");
    ASSERT_EQ(t.dos.change_directory("C:\\WORK"), pc::dos::Error::None);
    // Started without a directory of its own, this task takes over the caller's, C:\WORK, although
    // its file lies in C:\TOOLS.
    EXPECT_GT(WinExec("C:\\TOOLS\\APP.EXE one two", 7), 32);
    EXPECT_GT(exec_program("C:\\TOOLS\\APP.EXE", SW_SHOW, "C:\\TOOLS"), 32);
    // A start directory that is missing fails with 3 and starts nothing, so two entries are
    // expected in g_seen, not three.
    EXPECT_EQ(exec_program("C:\\TOOLS\\APP.EXE", SW_SHOW, "C:\\MISSING"), 3u);
    run_all();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].directory, "C:\\WORK");
    EXPECT_EQ(g_seen[0].cmdline, "one two");
    EXPECT_EQ(g_seen[0].show, 7);
    EXPECT_EQ(g_seen[1].directory, "C:\\TOOLS");
    // The runner's own directory is the prompt's again.
    std::string now;
    t.dos.current_directory(0, now);
    EXPECT_EQ(now, "C:\\WORK");
    // Both start lines come before the first end line, and the second start has nothing after its
    // blank because no arguments were given.
    EXPECT_EQ(events.lines,
        (std::vector<std::string> {
            "start LDRAPP one two", "start LDRAPP ", "end LDRAPP 3", "end LDRAPP 3" }));
}

TEST_F(Loader, SecondInstanceSharesTheModuleAndSeesTheFirst)
{
    stub("C/APP.EXE", "LDRAPP");
    stub("C/COPY.EXE", "LDRAPP");
    // WAIT keeps the first instance running while the second one is started.
    UINT first = WinExec("c:\\app.exe WAIT", SW_SHOW);
    ASSERT_GT(first, 32);
    // One turn lets the first instance record itself, so that it is entry 0 of g_seen.
    for (auto* task : std::vector<Task*>(tasks()))
        resume(task, 0);
    // COPY.EXE is another file but names the same module, so this becomes a second instance of the
    // loaded one and the usage count rises to 2.
    UINT second = WinExec("C:\\COPY.EXE", SW_SHOW);
    ASSERT_GT(second, 32);
    EXPECT_EQ(GetModuleUsage(static_cast<HINSTANCE>(first)), 2);
    EXPECT_NE(GetModuleHandle("ldrapp"), 0);
    // An instance handle passed in place of a name gives the module the instance belongs to.
    EXPECT_EQ(GetModuleHandle(MAKEINTRESOURCE(static_cast<WORD>(second))), GetModuleHandle("LDRAPP"));
    g_release = true;
    run_all();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].previous, 0);
    EXPECT_EQ(g_seen[1].previous, first);
    EXPECT_EQ(g_seen[0].file, "C:\\APP.EXE");
    // The running module keeps the file it was loaded from.
    EXPECT_EQ(g_seen[1].file, "C:\\APP.EXE");
    // With both instances ended the module is no longer loaded, so its name gives 0.
    EXPECT_EQ(GetModuleHandle("LDRAPP"), 0);
}

TEST_F(Loader, ModuleFileNameIsTheUpperCasePathOfTheFileFound)
{
    std::filesystem::create_directories(t.c() / "Tools");
    stub("C/Tools/renamed.exe", "LDRAPP");
    // The name is given in mixed case and without an extension; the answers below must be the full
    // path in upper case.
    UINT instance = WinExec("c:\\tools\\Renamed", SW_SHOW);
    ASSERT_GT(instance, 32);
    char buffer[32] = "untouched";
    // The path has 20 characters and the size includes the closing zero. A size of 21 holds it
    // all, 20 cuts it to 19 characters, and 1 leaves room for the zero alone.
    struct Case {
        int size;
        int length;
        char const* text;
    } const cases[] = {
        { 32, 20, "C:\\TOOLS\\RENAMED.EXE" },
        { 21, 20, "C:\\TOOLS\\RENAMED.EXE" },
        { 20, 19, "C:\\TOOLS\\RENAMED.EX" },
        { 1, 0, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(GetModuleFileName(static_cast<HINSTANCE>(instance), buffer, c.size), c.length);
        EXPECT_STREQ(buffer, c.text);
    }
    // A handle that belongs to no module gives length 0.
    EXPECT_EQ(GetModuleFileName(0x7777, buffer, sizeof buffer), 0);
    run_all();
    // Deleting the file leaves nothing to start.
    std::filesystem::remove(t.c() / "Tools/renamed.exe");
    EXPECT_EQ(WinExec("C:\\TOOLS\\RENAMED.EXE", SW_SHOW), 2u);
}

TEST_F(Loader, LoadLibraryFailsBelow32AndCountsItsUsers)
{
    stub("C/WINDOWS/PCT.DLL", "LDRLIB");
    stub("C/WINDOWS/APP.EXE", "LDRAPP");
    stub("C/WINDOWS/BAD.DLL", "LDRBAD");
    t.put("C/WINDOWS/TEXT.DLL", "text");
    // BAD.DLL is found and recognised, but its start routine returns 0, hence 20. APP.EXE is a
    // valid stub, yet a program is no library and gives 11 like the text file.
    struct Case {
        char const* name;
        HINSTANCE code;
    } const cases[] = {
        { "NONE.DLL", 2 },
        { "C:\\NODIR\\PCT.DLL", 3 },
        { "TEXT.DLL", 11 },
        { "APP.EXE", 11 },
        { "BAD.DLL", 20 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadLibrary(c.name), c.code);
    }
    // The bare name gets .DLL added and is found in C:\WINDOWS.
    HINSTANCE lib = LoadLibrary("PCT");
    ASSERT_GT(lib, 32);
    // Loading the same file by its full path returns the same handle and raises the count to 2,
    // without running the start routine again.
    EXPECT_EQ(LoadLibrary("C:\\WINDOWS\\PCT.DLL"), lib);
    EXPECT_EQ(g_lib_inits, 1);
    EXPECT_EQ(GetModuleUsage(lib), 2);
    // The export is listed as ADDONE, so names are matched without regard to case.
    EXPECT_EQ(GetProcAddress(lib, "addone"), add_one);
    EXPECT_EQ(GetProcAddress(lib, MAKEINTRESOURCE(5)), add_one);
    EXPECT_EQ(GetProcAddress(lib, "MISSING"), nullptr);
    char file[64];
    GetModuleFileName(lib, file, sizeof file);
    EXPECT_STREQ(file, "C:\\WINDOWS\\PCT.DLL");
    // The first release only takes the count from 2 to 1. The second brings it to 0, which runs
    // the exit routine and unloads the module.
    FreeLibrary(lib);
    EXPECT_EQ(g_lib_exits, 0);
    FreeLibrary(lib);
    EXPECT_EQ(g_lib_exits, 1);
    EXPECT_EQ(GetModuleHandle("LDRLIB"), 0);
}

TEST_F(Loader, CommandComRunsDosPartsAndSaysWhenWindowsIsNeeded)
{
    stub("C/DOS/TOOL.EXE", "LDRDOS");
    stub("C/APP.EXE", "LDRAPP");
    stub("C/WINDOWS/WIN.COM", "WIN");
    env.set("PATH", "C:\\DOS");
    std::vector<std::string> out;
    // The interpreter gets its programs through dos_program_runner, which connects the stub files
    // to the modules' DOS parts, and passes each output line to the lambda.
    pc::dos::CommandInterpreter shell(t.dos, env, pc::dos::DosProcess {}, dos_program_runner(),
        [&](std::string_view line) { out.emplace_back(line); });
    // TOOL is found through the PATH, and the shell returns the 4 of its DOS part.
    EXPECT_EQ(shell.run_line("TOOL"), 4);
    // A Windows program has no DOS part to run, so the shell prints the message about Windows and
    // returns 1.
    EXPECT_EQ(shell.run_line("C:\\APP x"), 1);
    // WIN.COM prints nothing and returns 0; what it leaves is the request that windows_requested
    // reports at the end.
    EXPECT_EQ(shell.run_line("C:\\WINDOWS\\WIN"), 0);
    EXPECT_EQ(out, (std::vector<std::string> { "dos part", "This program requires Microsoft Windows." }));
    EXPECT_TRUE(shell.windows_requested());
}

TEST_F(Loader, DosBoxFromWindowsShowsItsOutputAndSetsTheModeAgain)
{
    pc::Machine machine(pc::Profile {}, {});
    // Makes this machine the current one, so that the port writes of the DOS part reach it.
    pc::MachineScope machine_scope(machine);
    machine.power_on();
    // A known mode is set first, so that there is a refresh rate to compare with.
    ASSERT_TRUE(machine.set_mode(0x101));
    pc::RefreshRate before = machine.refresh();
    stub("C/DOS/COMMAND.COM", "COMMAND");
    stub("C/DOS/TOOL.EXE", "LDRDOS");
    env.set("PATH", "C:\\DOS");
    // Notes its own creation and destruction among the lines, which shows that the box opens
    // before the output and closes after it.
    struct Box : DosBox {
        std::vector<std::string>* lines;
        explicit Box(std::vector<std::string>* l)
            : lines(l)
        {
            lines->push_back("open");
        }
        ~Box() override { lines->push_back("close"); }
        void line(std::string_view text) override { lines->push_back(std::string(text)); }
    };
    std::vector<std::string> shown;
    set_dos_box_factory([&](std::string_view) { return std::make_unique<Box>(&shown); });
    EXPECT_GT(WinExec("COMMAND.COM /C TOOL 32", SW_SHOW), 32);
    // WinExec has started the box, but the program's register write has not taken effect yet; that
    // comes with the turns in run_all.
    EXPECT_EQ(machine.refresh(), before);
    run_all();
    // A DOS program started by WinExec goes through a DOS box as well.
    EXPECT_GT(WinExec("C:\\DOS\\TOOL.EXE", SW_SHOW), 32);
    run_all();
    // The factory refers to the local list of lines, so it is removed before that list goes away.
    set_dos_box_factory(nullptr);
    EXPECT_EQ(
        shown, (std::vector<std::string> { "open", "dos part 32", "close", "open", "dos part", "close" }));
    // The rate is the one that follows from the written 32, which is 0x20. The second run had no
    // argument, so it left the register as it was.
    EXPECT_EQ(machine.refresh(), pc::decode_refresh(machine.mode(), 0x00, 0x20));
    EXPECT_NE(machine.refresh(), before);
    EXPECT_EQ(events.lines[0], "start COMMAND /C TOOL 32");
    EXPECT_EQ(events.lines[1], "dos dos part 32");
    // The box ends with the status of the program it ran, the 4 of the DOS part.
    EXPECT_EQ(events.lines[2], "end COMMAND 4");
}

// Without /C COMMAND.COM stays at the prompt of a box that has keys, and every program run
// there gives the screen back as it ends: the rate is the new one while the box is open.
TEST_F(Loader, InteractiveDosBoxRunsTypedLinesAndSetsTheModeAfterEachProgram)
{
    pc::Machine machine(pc::Profile {}, {});
    pc::MachineScope machine_scope(machine);
    stub("C/DOS/COMMAND.COM", "COMMAND");
    stub("C/DOS/TOOL.EXE", "LDRDOS");
    env.set("PATH", "C:\\DOS");
    // Types its lines one key at a time, noting the rate each time a key is asked for.
    struct Keys : pc::dos::KeySource {
        std::string typed;
        std::vector<pc::RefreshRate> rates;
        pc::Machine* machine = nullptr;
        std::optional<pc::dos::DosKey> read_key() override
        {
            // Noted before the key is handed out, and also when none is left, so the last entry
            // shows the rate after the last typed line that was completed.
            rates.push_back(machine->refresh());
            // No value means the end of the keys, which ends the session.
            if (typed.empty())
                return std::nullopt;
            char c = typed.front();
            typed.erase(0, 1);
            if (c == '\n')
                return pc::dos::DosKey { pc::dos::DosKey::Kind::Enter, '\r' };
            return pc::dos::DosKey { pc::dos::DosKey::Kind::Char, c };
        }
        bool take_break() override { return false; }
    };
    struct Box : DosBox {
        Keys* source;
        std::vector<std::string>* lines;
        void line(std::string_view text) override { lines->push_back(std::string(text)); }
        // A box that returns a key source can hold a prompt; the box of the test before does not
        // override this.
        pc::dos::KeySource* keys() override { return source; }
    };
    std::vector<std::string> shown;
    // EXIT ends the box with 0 even though TOOL returned 4 before it. In the last row TOOL has no
    // newline after it, so it is the end of the keys that runs it, and its 4 becomes the box's
    // status.
    struct Case {
        char const* cmdline;
        char const* typed;
        int code;
        bool ran_before_prompt;
    } const cases[] = {
        { "COMMAND.COM", "TOOL 32\nEXIT\n", 0, false },
        // /K runs its line before the prompt comes.
        { "COMMAND.COM /K TOOL 32", "EXIT\n", 0, true },
        // The end of the keys runs the line typed so far and ends with its status.
        { "COMMAND.COM", "TOOL 32\nTOOL", 4, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.cmdline);
        // The round before left the program's rate in force, so the machine is started afresh to
        // get the old rate back.
        machine.power_on();
        ASSERT_TRUE(machine.set_mode(0x101));
        pc::RefreshRate before = machine.refresh();
        Keys keys;
        keys.typed = c.typed;
        keys.machine = &machine;
        shown.clear();
        events.lines.clear();
        // The factory refers to keys, which lives for one round, so it is removed again below
        // before the round ends.
        set_dos_box_factory([&](std::string_view) {
            auto box = std::make_unique<Box>();
            box->source = &keys;
            box->lines = &shown;
            return box;
        });
        EXPECT_GT(WinExec(c.cmdline, SW_SHOW), 32);
        run_all();
        set_dos_box_factory(nullptr);
        // Looked for among all the lines, because an interactive box may show others besides the
        // program's output.
        EXPECT_NE(std::find(shown.begin(), shown.end(), "dos part 32"), shown.end());
        // The first key was asked for at the old rate, the last with the program's in force.
        ASSERT_FALSE(keys.rates.empty());
        // The first key is asked for at the old rate unless /K has already run the program.
        EXPECT_EQ(keys.rates.front() == before, !c.ran_before_prompt);
        EXPECT_EQ(keys.rates.back(), pc::decode_refresh(machine.mode(), 0x00, 0x20));
        EXPECT_NE(keys.rates.back(), before);
        ASSERT_FALSE(events.lines.empty());
        EXPECT_EQ(events.lines.back(), "end COMMAND " + std::to_string(c.code));
    }
}
