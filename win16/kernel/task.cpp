// Tasks on host threads with one baton, and the per-instance data switch. Only the baton
// holder touches platform state; the hand-over itself publishes it to the next holder.
#include "win16/kernel/task.h"
#include "pc/machine.h"
#include <win16/instance.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

extern "C" char __start_q472_instance[] __attribute__((weak));
extern "C" char __stop_q472_instance[] __attribute__((weak));

namespace win16::kernel {

// Keeps the instance section present in every image, even one without program code.
INSTANCE_DATA [[gnu::used]] static char s_instance_anchor;

namespace {

Baton g_runner_baton;
thread_local Task* g_self = nullptr;
std::vector<Task*> g_tasks;
std::vector<TaskEndHook> g_end_hooks;
std::vector<TaskSwitchHook> g_switch_hooks;
HINSTANCE g_runner_instance = 0;
HINSTANCE g_live = 0; // whose copy the instance section holds now
std::vector<unsigned char> g_host_data;

unsigned char* region() { return reinterpret_cast<unsigned char*>(__start_q472_instance); }
size_t region_size()
{
    if (!__start_q472_instance || !__stop_q472_instance)
        return 0;
    return static_cast<size_t>(__stop_q472_instance - __start_q472_instance);
}

// The section as the image had it, before any instance ran. Instance data is constant-
// initialised, so it is complete before dynamic initialisation starts.
std::vector<unsigned char> const& pristine()
{
    static std::vector<unsigned char> image(region(), region() + region_size());
    return image;
}
[[maybe_unused]] auto const& g_pristine_at_start = pristine();

std::vector<unsigned char>* data_of(HINSTANCE instance)
{
    if (instance == 0)
        return &g_host_data;
    if (auto* t = find_task_by_instance(instance))
        return &t->instance_data;
    return nullptr;
}

void make_live(HINSTANCE instance)
{
    if (instance == g_live || region_size() == 0)
        return;
    auto* target = data_of(instance);
    if (!target)
        return;
    if (auto* current = data_of(g_live))
        current->assign(region(), region() + region_size());
    if (target->size() != region_size())
        *target = pristine();
    std::memcpy(region(), target->data(), region_size());
    g_live = instance;
}

// How long a context that handed the baton on keeps watching for its return before it
// sleeps. A cross-task send comes back within a few microseconds; waking a sleeping
// thread costs tens. The bound keeps a waiting context from burning a core, and an idle
// session spins only once per turn it gives away.
constexpr auto SpinBound = std::chrono::microseconds(50);

void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

bool spinning_pays()
{
    static bool const pays = std::thread::hardware_concurrency() > 1;
    return pays;
}

bool take_if_given(Baton& b)
{
    if (!b.given.load(std::memory_order_acquire))
        return false;
    b.given.store(false, std::memory_order_relaxed);
    return true;
}

// Waits for the context's turn; false when `bound_ms` (if positive) ran out first.
bool take(Baton& b, int bound_ms)
{
    if (take_if_given(b))
        return true;
    if (spinning_pays()) {
        auto until = std::chrono::steady_clock::now() + SpinBound;
        do {
            for (int i = 0; i < 32; ++i) {
                cpu_relax();
                if (take_if_given(b))
                    return true;
            }
        } while (std::chrono::steady_clock::now() < until);
    }
    // The giver reads `sleeping` after raising `given`, and this side reads `given` after
    // raising `sleeping` (both sequentially consistent), so at least one sees the other:
    // either this wait finds the baton given or the giver takes the mutex and notifies.
    std::unique_lock lock(b.mutex);
    b.sleeping.store(true, std::memory_order_seq_cst);
    auto given = [&] { return b.given.load(std::memory_order_seq_cst); };
    bool got = true;
    if (bound_ms > 0)
        got = b.wakeup.wait_for(lock, std::chrono::milliseconds(bound_ms), given);
    else
        b.wakeup.wait(lock, given);
    b.sleeping.store(false, std::memory_order_relaxed);
    if (got)
        b.given.store(false, std::memory_order_relaxed);
    return got;
}

void give(Baton& b)
{
    b.given.store(true, std::memory_order_seq_cst);
    if (b.sleeping.load(std::memory_order_seq_cst)) {
        std::lock_guard lock(b.mutex);
        b.wakeup.notify_one();
    }
}

void run_switch_hooks(Task* now)
{
    for (auto hook : g_switch_hooks)
        hook(now);
}

void run_end_hooks(Task& t, bool killed)
{
    for (auto hook : g_end_hooks)
        hook(t, killed);
}

void task_main(Task* t)
{
    g_self = t;
    take(t->baton, 0);
    t->state = TaskState::Running;
    t->data_instance = t->instance;
    make_live(t->instance);
    run_switch_hooks(t);
    bool killed = t->kill_requested;
    if (!killed) {
        try {
            t->exit_code = t->module->win_main(t->instance, t->previous_instance, t->cmdline.data(), t->show);
        } catch (TaskEnd&) {
            killed = true;
        }
    }
    t->data_instance = t->instance;
    make_live(t->instance);
    try {
        run_end_hooks(*t, killed);
    } catch (TaskEnd&) {
        killed = true;
        run_end_hooks(*t, true);
    }
    t->killed = killed;
    t->state = TaskState::Ended;
    // The runner may reap the task as soon as it has the baton: nothing touches `t` after.
    give(g_runner_baton);
}

HTASK next_task_handle()
{
    static HTASK next = 0x2000;
    for (;;) {
        HTASK h = next;
        next = next >= 0x2FFF ? 0x2000 : static_cast<HTASK>(next + 1);
        if (!find_task(h))
            return h;
    }
}

// The runner's side of a turn: waits for the baton to come back, then takes up its own
// data again.
ResumeResult await_baton(Task* t, int host_bound_ms)
{
    if (!take(g_runner_baton, host_bound_ms))
        return ResumeResult::Watchdog;
    auto result = t->state == TaskState::Ended ? ResumeResult::Ended : ResumeResult::Yielded;
    make_live(g_runner_instance);
    run_switch_hooks(nullptr);
    return result;
}

}

Task* start_task(Module const& module, char const* cmdline, int show)
{
    if (!module.win_main)
        return nullptr;
    auto* t = new Task;
    t->handle = next_task_handle();
    t->instance = static_cast<HINSTANCE>(t->handle + 0x1000);
    t->previous_instance = previous_instance_of(module);
    t->module = &module;
    t->cmdline = cmdline ? cmdline : "";
    t->show = show;
    t->instance_data = pristine();
    t->state = TaskState::Ready;
    g_tasks.push_back(t);
    t->thread = std::thread(task_main, t);
    return t;
}

Task* current_task() { return g_self; }

Task* find_task(HTASK handle)
{
    for (auto* t : g_tasks) {
        if (t->handle == handle && t->state != TaskState::Ended)
            return t;
    }
    return nullptr;
}

Task* find_task_by_instance(HINSTANCE instance)
{
    for (auto* t : g_tasks) {
        if (t->instance == instance)
            return t;
    }
    return nullptr;
}

std::vector<Task*> const& tasks() { return g_tasks; }

HINSTANCE previous_instance_of(Module const& module)
{
    for (auto* t : g_tasks) {
        if (t->module == &module && t->state != TaskState::Ended && !t->kill_requested)
            return t->instance;
    }
    return 0;
}

void yield_to_runner()
{
    Task* t = g_self;
    assert(t && "only a task yields");
    if (t->state == TaskState::Running)
        t->state = TaskState::Ready;
    give(g_runner_baton);
    take(t->baton, 0);
    t->state = TaskState::Running;
    make_live(t->data_instance);
    run_switch_hooks(t);
    if (t->kill_requested)
        throw TaskEnd {};
}

void note_activity()
{
    if (g_self)
        ++g_self->activity;
}

ResumeResult resume(Task* t, int host_bound_ms)
{
    assert(!g_self && "only the runner resumes tasks");
    if (t->state == TaskState::Ended)
        return ResumeResult::Ended;
    give(t->baton);
    return await_baton(t, host_bound_ms);
}

ResumeResult wait_for_baton(Task* t, int host_bound_ms) { return await_baton(t, host_bound_ms); }

void end_task(Task* t)
{
    if (!t)
        return;
    if (g_self) {
        if (t == g_self)
            throw TaskEnd {};
        if (t->state != TaskState::Ended) {
            t->kill_requested = true;
            t->state = TaskState::Ready;
        }
        return;
    }
    if (t->state != TaskState::Ended) {
        t->kill_requested = true;
        while (resume(t, 0) != ResumeResult::Ended) { }
    }
    if (t->thread.joinable())
        t->thread.join();
}

void reap_tasks()
{
    assert(!g_self && "only the runner reaps tasks");
    auto ended = [](Task* t) { return t->state == TaskState::Ended; };
    for (auto* t : g_tasks) {
        if (ended(t)) {
            if (t->thread.joinable())
                t->thread.join();
        }
    }
    std::vector<Task*> gone;
    for (auto* t : g_tasks) {
        if (ended(t))
            gone.push_back(t);
    }
    std::erase_if(g_tasks, ended);
    for (auto* t : gone) {
        if (g_live == t->instance)
            g_live = static_cast<HINSTANCE>(0xFFFF); // the section's copy belongs to no one now
        delete t;
    }
}

void add_task_end_hook(TaskEndHook hook)
{
    if (std::find(g_end_hooks.begin(), g_end_hooks.end(), hook) == g_end_hooks.end())
        g_end_hooks.push_back(hook);
}

void add_task_switch_hook(TaskSwitchHook hook)
{
    if (std::find(g_switch_hooks.begin(), g_switch_hooks.end(), hook) == g_switch_hooks.end())
        g_switch_hooks.push_back(hook);
}

HINSTANCE enter_instance(HINSTANCE instance)
{
    HINSTANCE& now = g_self ? g_self->data_instance : g_runner_instance;
    HINSTANCE previous = now;
    if (instance != previous && data_of(instance)) {
        now = instance;
        make_live(instance);
    }
    return previous;
}

void leave_instance(HINSTANCE previous)
{
    HINSTANCE& now = g_self ? g_self->data_instance : g_runner_instance;
    if (now != previous) {
        now = previous;
        make_live(previous);
    }
}

pc::Clock& clock()
{
    if (auto* m = pc::current_machine())
        return m->clock();
    static pc::Clock own;
    return own;
}

}

BOOL IsTask(HTASK hTask) { return win16::kernel::find_task(hTask) != nullptr; }

HTASK GetCurrentTask()
{
    auto* t = win16::kernel::current_task();
    return t ? t->handle : 0;
}
