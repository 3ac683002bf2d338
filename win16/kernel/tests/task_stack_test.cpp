// Each task's own stack: deep recursion in two tasks at once, an overflow that faults at
// the guard page instead of running on, and exceptions that are being caught or unwound
// while their task yields.
#include "win16/kernel/task.h"

#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using win16::kernel::ResumeResult;
using win16::kernel::Task;

// Fills a 4 KiB frame per level, yields at the bottom and checks on the way up that no
// level's frame was touched meanwhile.
int descend(int level, int depth)
{
    volatile unsigned char frame[4096];
    for (auto& b : frame)
        b = static_cast<unsigned char>(level);
    int below = level + 1 < depth ? descend(level + 1, depth) : (win16::kernel::yield_to_runner(), 0);
    int damaged = below;
    for (auto& b : frame)
        damaged += b != static_cast<unsigned char>(level);
    return damaged;
}

int deep_main(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
{
    // 768 levels of 4 KiB: 3 MiB of stack, far more than any of the programs needs.
    return descend(0, std::stoi(lpCmdLine)) == 0 ? 1 : 0;
}

volatile int g_bottom = -1;

int bottomless(int level)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(level);
    if (level == g_bottom)
        return 0;
    return bottomless(level + 1) + frame[0];
}

int overflow_main(HINSTANCE, HINSTANCE, LPSTR, int) { return bottomless(0); }

// A task that is catching its own exception, and one whose destructor runs during the
// unwinding, both yield; the other task throws and catches in between.
std::vector<int> g_unwinding_seen;

struct YieldsWhileUnwinding {
    ~YieldsWhileUnwinding()
    {
        g_unwinding_seen.push_back(std::uncaught_exceptions());
        win16::kernel::yield_to_runner();
        g_unwinding_seen.push_back(std::uncaught_exceptions());
    }
};

int catcher_main(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
{
    int const self = std::stoi(lpCmdLine);
    try {
        YieldsWhileUnwinding during;
        throw self;
    } catch (int caught) {
        win16::kernel::yield_to_runner();
        try {
            throw;
        } catch (int again) {
            return caught == self && again == self ? self : -again;
        }
    }
    return 0;
}

class TaskStack : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (auto* t : m_started)
            win16::kernel::end_task(t);
        win16::kernel::reap_tasks();
    }

    Task* start(char const* name, win16::kernel::WinMainProc main, char const* arg)
    {
        auto const* m = win16::kernel::register_module({ .name = name, .win_main = main });
        auto* t = win16::kernel::start_task(*m, arg, 0);
        m_started.push_back(t);
        return t;
    }

    static void run_round_robin(std::vector<Task*> live)
    {
        while (!live.empty()) {
            for (auto it = live.begin(); it != live.end();)
                it = win16::kernel::resume(*it, 0) == ResumeResult::Ended ? live.erase(it) : it + 1;
        }
    }

    std::vector<Task*> m_started;
};

TEST_F(TaskStack, TwoTasksRecursingDeepAtOnceKeepTheirFramesIntact)
{
    std::vector<Task*> both { start("DEEPA", deep_main, "768"), start("DEEPB", deep_main, "768") };
    run_round_robin(both);
    for (auto* t : both)
        EXPECT_EQ(t->exit_code, 1) << t->name();
}

bool died_of_stack_overflow(int status)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer takes the fault and reports it.
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
#else
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
#endif
}

TEST_F(TaskStack, AnOverflowFaultsAtTheGuardPageAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
    char const* report = "stack-overflow";
#else
    char const* report = "";
#endif
    // A neighbour's stack may lie right below the overflowing one.
    EXPECT_EXIT(
        {
            auto* runaway = start("RUNAWAY", overflow_main, "");
            start("DEEPA", deep_main, "1");
            win16::kernel::resume(runaway, 0);
        },
        died_of_stack_overflow, report);
}

TEST_F(TaskStack, ExceptionsBeingCaughtOrUnwoundStayWithTheirTaskAcrossSwitches)
{
    g_unwinding_seen.clear();
    std::vector<Task*> both { start("CATCHA", catcher_main, "1"), start("CATCHB", catcher_main, "2") };
    run_round_robin(both);
    EXPECT_EQ(both[0]->exit_code, 1);
    EXPECT_EQ(both[1]->exit_code, 2);
    // Each destructor sees exactly its own exception in flight, before and after its yield.
    EXPECT_EQ(g_unwinding_seen, (std::vector<int> { 1, 1, 1, 1 }));
    EXPECT_EQ(std::uncaught_exceptions(), 0);
    EXPECT_EQ(std::current_exception(), nullptr);
}

}
