// Switching between the runner and the tasks: one context at a time, turns in the order the
// runner gives them, turns with pauses on either side, and a task ended while it waits for
// its turn.
#include "win16/kernel/task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using win16::kernel::ResumeResult;
using win16::kernel::Task;

// Plain variables on purpose: only the running context touches them, so two contexts
// running at once would show up as a wrong owner here.
int g_owner = 0;
std::vector<int> g_turns;
int g_yields = 0;
bool g_slow_turns = false;
bool g_unwound = false;

int hand_over_main(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
{
    int self = std::stoi(lpCmdLine);
    for (int i = 0; i < g_yields; ++i) {
        g_owner = self;
        g_turns.push_back(self);
        if (g_slow_turns)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (g_owner != self)
            return -1;
        win16::kernel::yield_to_runner();
    }
    return self;
}

struct Guard {
    ~Guard() { g_unwound = true; }
};

int waits_forever_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Guard guard;
    for (;;)
        win16::kernel::yield_to_runner();
}

class TaskSwitch : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void reset()
    {
        g_owner = 0;
        g_turns.clear();
        g_slow_turns = false;
        g_unwound = false;
    }
    void TearDown() override
    {
        for (auto* t : m_started)
            win16::kernel::end_task(t);
        win16::kernel::reap_tasks();
    }

    Task* start(char const* arg, win16::kernel::WinMainProc main)
    {
        static auto const* hand_over = win16::kernel::register_module({ .name = "HANDOVER", .win_main = hand_over_main });
        static auto const* waits = win16::kernel::register_module({ .name = "WAITFRVR", .win_main = waits_forever_main });
        auto* t = win16::kernel::start_task(main == hand_over_main ? *hand_over : *waits, arg, 0);
        m_started.push_back(t);
        return t;
    }

    // Resumes the tasks in turn until all have ended. The runner takes the owner mark back
    // after each turn, so a task that finds it changed saw the runner run during its turn.
    void run_round_robin(std::vector<Task*> const& order, std::chrono::milliseconds pause_between = {})
    {
        std::vector<Task*> live = order;
        while (!live.empty()) {
            for (auto it = live.begin(); it != live.end();) {
                if (pause_between.count())
                    std::this_thread::sleep_for(pause_between);
                auto r = win16::kernel::resume(*it, 0);
                g_owner = 0;
                it = r == ResumeResult::Ended ? live.erase(it) : it + 1;
            }
        }
    }

    std::vector<Task*> m_started;
};

std::vector<int> expected_round_robin(int tasks, int yields)
{
    std::vector<int> v;
    for (int i = 0; i < yields; ++i)
        for (int t = 1; t <= tasks; ++t)
            v.push_back(t);
    return v;
}

TEST_F(TaskSwitch, ManyQuickHandOversKeepOneContextRunningInTheRunnersOrder)
{
    g_yields = 3000;
    std::vector<Task*> order { start("1", hand_over_main), start("2", hand_over_main), start("3", hand_over_main) };
    run_round_robin(order);
    EXPECT_EQ(g_turns, expected_round_robin(3, g_yields));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(order[i]->exit_code, i + 1);
}

TEST_F(TaskSwitch, HandOversReachContextsThatWentToSleepWaiting)
{
    // A task waiting while the runner takes its time, and the runner waiting while a task
    // takes its time, both stop spinning and sleep; the baton must still reach them.
    struct Case {
        char const* what;
        bool slow_turns;
        std::chrono::milliseconds runner_pause;
    };
    for (auto c : { Case { "slow runner", false, std::chrono::milliseconds(1) },
             Case { "slow tasks", true, std::chrono::milliseconds(0) } }) {
        SCOPED_TRACE(c.what);
        reset();
        g_yields = 20;
        g_slow_turns = c.slow_turns;
        std::vector<Task*> order { start("1", hand_over_main), start("2", hand_over_main) };
        run_round_robin(order, c.runner_pause);
        EXPECT_EQ(g_turns, expected_round_robin(2, g_yields));
        for (auto* t : order)
            EXPECT_EQ(t->exit_code, std::stoi(t->cmdline));
        win16::kernel::reap_tasks();
        m_started.clear();
    }
}

TEST_F(TaskSwitch, ATaskEndedWhileWaitingForItsTurnUnwindsAndIsReaped)
{
    auto* t = start("", waits_forever_main);
    ASSERT_EQ(win16::kernel::resume(t, 0), ResumeResult::Yielded);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    win16::kernel::end_task(t);
    EXPECT_TRUE(g_unwound);
    EXPECT_TRUE(t->killed);
    EXPECT_EQ(t->state, win16::kernel::TaskState::Ended);
    win16::kernel::reap_tasks();
    m_started.clear();
    EXPECT_TRUE(win16::kernel::tasks().empty());
}

}
