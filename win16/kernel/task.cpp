// Tasks on host threads with one baton, and the per-instance data switch. Only the baton
// holder touches platform state, so the mutex only guards the hand-over itself.
#include "win16/kernel/task.h"
#include "pc/machine.h"
#include <win16/instance.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <mutex>

extern "C" char __start_q472_instance[] __attribute__((weak));
extern "C" char __stop_q472_instance[] __attribute__((weak));

namespace win16::kernel {

// Keeps the instance section present in every image, even one without program code.
INSTANCE_DATA [[gnu::used]] static char s_instance_anchor;

namespace {

std::mutex g_mutex;
std::condition_variable g_runner_cv;
Task* g_holder = nullptr; // who has the baton; null is the runner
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
    {
        std::unique_lock lock(g_mutex);
        t->baton.wait(lock, [&] { return g_holder == t; });
        t->state = TaskState::Running;
    }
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
    std::lock_guard lock(g_mutex);
    t->state = TaskState::Ended;
    g_holder = nullptr;
    g_runner_cv.notify_all();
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

ResumeResult wait_locked(std::unique_lock<std::mutex>& lock, Task* t, int host_bound_ms)
{
    auto given_back = [&] { return g_holder == nullptr; };
    if (host_bound_ms > 0) {
        if (!g_runner_cv.wait_for(lock, std::chrono::milliseconds(host_bound_ms), given_back))
            return ResumeResult::Watchdog;
    } else {
        g_runner_cv.wait(lock, given_back);
    }
    return t->state == TaskState::Ended ? ResumeResult::Ended : ResumeResult::Yielded;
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
    {
        std::unique_lock lock(g_mutex);
        if (t->state == TaskState::Running)
            t->state = TaskState::Ready;
        g_holder = nullptr;
        g_runner_cv.notify_all();
        t->baton.wait(lock, [&] { return g_holder == t; });
        t->state = TaskState::Running;
    }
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
    ResumeResult result;
    {
        std::unique_lock lock(g_mutex);
        if (t->state == TaskState::Ended)
            return ResumeResult::Ended;
        g_holder = t;
        t->baton.notify_one();
        result = wait_locked(lock, t, host_bound_ms);
    }
    if (result != ResumeResult::Watchdog) {
        make_live(g_runner_instance);
        run_switch_hooks(nullptr);
    }
    return result;
}

ResumeResult wait_for_baton(Task* t, int host_bound_ms)
{
    ResumeResult result;
    {
        std::unique_lock lock(g_mutex);
        result = wait_locked(lock, t, host_bound_ms);
    }
    if (result != ResumeResult::Watchdog) {
        make_live(g_runner_instance);
        run_switch_hooks(nullptr);
    }
    return result;
}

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
