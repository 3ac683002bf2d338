// The host bounds of a script run: a task that never yields fires the watchdog, which names
// it; a task that keeps yielding but never settles fails the command with the busy task.
#include "app/command.h"
#include "app/script_runner.h"
#include "pc/dos/dos_env.h"
#include "pc/machine_dir.h"
#include "win16/host/programs.h"
#include "win16/host/session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

// The flag is never cleared, so the loop has no end. Its atomic load matters: a compiler may
// assume that a plain loop without side effects finishes, and remove it.
int spin_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // No Windows call at all: the scheduler never gets the turn back.
    for (std::atomic<bool> spinning { true }; spinning.load();) { }
    return 0;
}

int busy_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Always something to do, and a yield in every round.
    for (;;) {
        // The message is posted before the yield, so the task gives up its turn with work still
        // queued. Each round posts one message and removes at most one.
        PostAppMessage(GetCurrentTask(), WM_USER, 0, 0);
        Yield();
        MSG msg;
        PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
    }
}

class ScriptBounds : public testing::Test {
protected:
    ScriptBounds()
    {
        // Process id and test name together give each test its own folder, even when several test
        // processes run at once.
        m_root = fs::temp_directory_path()
            / ("q472-bounds-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        win16::host::add_program("SPIN", spin_main);
        win16::host::add_program("BUSY", busy_main);
        std::string error;
        EXPECT_TRUE(pc::MachineDir::create(m_root, pc::Profile {}, app::template_root(), error)) << error;
        m_dir.emplace(*pc::MachineDir::open(m_root, error));
        m_machine = m_dir->make_machine(error);
        m_machine->power_on();
        m_dos = pc::dos::make_dos(*m_dir);
        // The stub files carry the names registered with add_program above, so SPIN.EXE and
        // BUSY.EXE exist on the machine's C drive as well as in the program table.
        for (auto name : { "SPIN", "BUSY" }) {
            auto stub = win16::host::make_module_stub(name, 128);
            std::ofstream(m_root / "C" / "WINDOWS" / (std::string(name) + ".EXE"), std::ios::binary)
                .write(reinterpret_cast<char const*>(stub.data()), static_cast<std::streamsize>(stub.size()));
        }
    }
    ~ScriptBounds() override
    {
        // The error_code overload reports failure through ec instead of throwing, which matters in
        // a destructor.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    app::RunEnd run(char const* program, char const* text)
    {
        // Both scopes are declared before the session and so are destroyed after it, in reverse
        // order; the session spends its whole life inside them.
        pc::dos::DosScope dos_scope(*m_dos);
        pc::MachineScope machine_scope(*m_machine);
        win16::host::SessionOptions options;
        options.minimal_shell = true;
        options.program = program;
        options.note = [](std::string const&) { };
        win16::host::Session session(*m_machine, options);
        session.start();
        std::string error;
        // The script comes from the text argument; "bounds.q472" is only the name that its error
        // messages carry.
        auto script = app::script::parse(text, "bounds.q472", error);
        EXPECT_TRUE(script) << error;
        app::RunEnd end = app::run_script(*script, { session, *m_machine, *m_dir, 300 });
        session.close();
        return end;
    }

    fs::path m_root;
    // Filled in the constructor body, once the folder has been created. It is declared before the
    // machine and the DOS system made from it, so it is destroyed after them.
    std::optional<pc::MachineDir> m_dir;
    std::unique_ptr<pc::Machine> m_machine;
    std::unique_ptr<pc::dos::DosSystem> m_dos;
};

TEST_F(ScriptBounds, TaskThatNeverYieldsFiresTheWatchdogWhichNamesItAndEndsTheProcess)
{
    // In this style the child process runs the test binary afresh for this one test, so it builds
    // its own fixture, in a folder named after its own process id.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // SPIN never returns, so the run must happen in a child that the watchdog can end. Exit code
    // and stderr text must both match; the milliseconds vary, hence the digit pattern.
    EXPECT_EXIT(run("SPIN.EXE", "wait idle\n"), testing::ExitedWithCode(app::ExitWatchdog),
        "q472: watchdog: task SPIN has not yielded for [0-9]+ ms of host time");
}

TEST_F(ScriptBounds, TaskThatKeepsYieldingFailsTheCommandWithFileLineAndTheBusyTask)
{
    testing::internal::CaptureStderr();
    auto end = run("BUSY.EXE", "# settle first\nwait idle\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(end.code, app::ExitFailure);
    EXPECT_NE(err.find("bounds.q472:2: wait idle: timed out"), std::string::npos) << err;
    EXPECT_NE(err.find("busy task: BUSY"), std::string::npos) << err;
}

}
