// Tasks as fibers on the runner's thread, the watchdog that watches their turns, and the
// per-instance data switch.
#include "win16/kernel/task.h"
#include "pc/machine.h"
#include "win16/kernel/fiber.h"
#include <win16/instance.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

extern "C" char __start_q472_instance[] __attribute__((weak));
extern "C" char __stop_q472_instance[] __attribute__((weak));

namespace win16::kernel {

// Keeps the instance section present in every image, even one without program code.
INSTANCE_DATA [[gnu::used]] static char s_instance_anchor;

namespace {

Task* g_self = nullptr;
std::vector<Task*> g_tasks;
// Other files add their hooks from their own static initialisers, which may run before this
// file's: the lists are made on first use, not by this file's initialiser, which would empty
// them again where the library's vector is not constant-initialised (the page's).
std::vector<TaskEndHook>& end_hooks()
{
    static std::vector<TaskEndHook> hooks;
    return hooks;
}
std::vector<TaskSwitchHook>& switch_hooks()
{
    static std::vector<TaskSwitchHook> hooks;
    return hooks;
}
HINSTANCE g_runner_instance = 0;
int g_scheduler_depth = 0;
HINSTANCE g_live = 0; // whose code the instance data in place was last set up for
std::uint64_t g_swaps = 0;

// One section of instance data: the common one (slot 0), or a program's own. Each section
// knows whose copy it holds, so a switch moves only the sections the next code reads.
struct Section {
    unsigned char* begin = nullptr;
    size_t size = 0;
    std::vector<unsigned char> pristine; // as the image had it, before any instance ran
    HINSTANCE resident = NoInstanceData;
};

// Sections live for the process; slots are stable, so tasks and the runner index by them.
std::vector<Section>& sections()
{
    // Instance data is constant-initialised, so the image is complete before dynamic
    // initialisation starts.
    static std::vector<Section> all = [] {
        std::vector<Section> v(1);
        if (__start_q472_instance && __stop_q472_instance) {
            v[0].begin = reinterpret_cast<unsigned char*>(__start_q472_instance);
            v[0].size = static_cast<size_t>(__stop_q472_instance - __start_q472_instance);
            v[0].pristine.assign(v[0].begin, v[0].begin + v[0].size);
        }
        v[0].resident = 0;
        return v;
    }();
    return all;
}
[[maybe_unused]] auto const& g_sections_at_start = sections();

// The runner's own copy of every section (indexed by slot), for host code between runs.
std::vector<std::vector<unsigned char>> g_host_data;

size_t add_section(unsigned char* begin, size_t size)
{
    auto& all = sections();
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].begin == begin)
            return i;
    }
    Section s;
    s.begin = begin;
    s.size = size;
    s.pristine.assign(begin, begin + size);
    s.resident = 0;
    all.push_back(std::move(s));
    return all.size() - 1;
}

// The slot of a module's own section; 0 for a module whose data all lies in the common one.
size_t section_slot(InstanceSection const& own)
{
    if (!own.begin || own.end <= own.begin)
        return 0;
    return add_section(reinterpret_cast<unsigned char*>(own.begin), static_cast<size_t>(own.end - own.begin));
}

// Where `instance` keeps its copy of the section in `slot`: null when the instance has none
// (a platform task, a library, a program that does not use that section).
std::vector<unsigned char>* copy_of(HINSTANCE instance, size_t slot)
{
    if (instance == 0) {
        if (g_host_data.size() <= slot)
            g_host_data.resize(slot + 1);
        return &g_host_data[slot];
    }
    if (instance == NoInstanceData)
        return nullptr;
    auto* t = find_task_by_instance(instance);
    if (!t || t->platform)
        return nullptr;
    if (slot == 0)
        return &t->instance_data;
    if (slot == t->own_section)
        return &t->own_section_data;
    return nullptr;
}

bool has_data(HINSTANCE instance) { return copy_of(instance, 0) != nullptr; }

// Puts `instance`'s copy of one section in place, keeping the resident's copy.
bool place(size_t slot, HINSTANCE instance)
{
    auto& s = sections()[slot];
    if (s.resident == instance || s.size == 0)
        return false;
    auto* target = copy_of(instance, slot);
    if (!target)
        return false;
    if (auto* current = copy_of(s.resident, slot))
        current->assign(s.begin, s.begin + s.size);
    if (target->size() != s.size)
        *target = s.pristine;
    std::memcpy(s.begin, target->data(), s.size);
    s.resident = instance;
    return true;
}

void make_live(HINSTANCE instance)
{
    if (instance == g_live || !has_data(instance))
        return;
    bool moved = false;
    if (instance == 0) {
        // Host code may read any program's data: every section gets the runner's copy.
        for (size_t slot = 0; slot < sections().size(); ++slot)
            moved |= place(slot, 0);
    } else {
        moved |= place(0, instance);
        if (auto* t = find_task_by_instance(instance); t && t->own_section)
            moved |= place(t->own_section, instance);
    }
    g_live = instance;
    if (moved)
        ++g_swaps;
}

// The watchdog: the runner publishes each turn it gives (which task, until when) and takes
// it back when the turn ends; the watchdog's thread reads nothing else. It sleeps to the
// deadline of the turn it sees, so a turn costs the runner a few stores and no wake-up.
namespace watchdog {

using Clock = std::chrono::steady_clock;

std::atomic<std::uint64_t> g_turn { 0 };
std::atomic<std::int64_t> g_deadline_ns { 0 }; // 0: no bounded turn is running
std::atomic<Module const*> g_module { nullptr };
std::atomic<std::int64_t> g_started_ns { 0 };
#ifndef __EMSCRIPTEN__
std::once_flag g_fork_handler;
std::atomic<bool> g_started { false };
#endif

std::int64_t now_ns() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

#ifndef __EMSCRIPTEN__
[[noreturn]] void fire(Module const* module, std::int64_t held_ns)
{
    char held[32];
    if (held_ns >= 10'000'000'000)
        std::snprintf(held, sizeof held, "%lld s", static_cast<long long>(held_ns / 1'000'000'000));
    else
        std::snprintf(held, sizeof held, "%lld ms", static_cast<long long>(held_ns / 1'000'000));
    std::fprintf(stderr, "q472: watchdog: task %s has not yielded for %s of host time; ending without saving\n",
        module && module->name ? module->name : "?", held);
    std::fflush(nullptr);
    std::_Exit(WatchdogExitCode);
}

void watch()
{
    for (;;) {
        std::uint64_t turn = g_turn.load();
        std::int64_t deadline = g_deadline_ns.load();
        std::int64_t now = now_ns();
        if (deadline == 0) {
            // A bounded turn that starts while this sleeps is at most this late to be noticed.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (now < deadline) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
            continue;
        }
        Module const* module = g_module.load();
        std::int64_t started = g_started_ns.load();
        if (g_turn.load() == turn && g_deadline_ns.load() == deadline)
            fire(module, now - started);
    }
}

#endif

void start()
{
#ifdef __EMSCRIPTEN__
    // The page has no threads to watch with; a page whose task never yields is one the
    // browser itself reports as not responding. (std::thread throws here without threads.)
#else
    // A forked child has no watchdog thread until it gives a bounded turn of its own.
    std::call_once(g_fork_handler, [] { pthread_atfork(nullptr, nullptr, [] { g_started.store(false); }); });
    if (!g_started.exchange(true))
        std::thread(watch).detach();
#endif
}

void arm(Task const* t, int bound_ms)
{
    if (bound_ms <= 0)
        return;
    start();
    g_module.store(t->module);
    std::int64_t now = now_ns();
    g_started_ns.store(now);
    g_deadline_ns.store(now + std::int64_t(bound_ms) * 1'000'000);
    g_turn.fetch_add(1);
}

void disarm(int bound_ms)
{
    if (bound_ms <= 0)
        return;
    g_deadline_ns.store(0);
    g_turn.fetch_add(1);
}

}

void run_switch_hooks(Task* now)
{
    for (auto hook : switch_hooks())
        hook(now);
}

void run_end_hooks(Task& t, bool killed)
{
    for (auto hook : end_hooks())
        hook(t, killed);
}

HINSTANCE own_data_instance(Task const& t) { return t.platform ? NoInstanceData : t.instance; }

// The fiber's entry: returning from it ends the fiber and gives the runner its turn back.
void task_main(void* arg)
{
    auto* t = static_cast<Task*>(arg);
    t->state = TaskState::Running;
    t->data_instance = own_data_instance(*t);
    make_live(t->data_instance);
    run_switch_hooks(t);
    bool killed = t->kill_requested;
    if (!killed) {
        try {
            t->exit_code = t->module->win_main(t->instance, t->previous_instance, t->cmdline.data(), t->show);
        } catch (TaskEnd&) {
            killed = true;
        }
    }
    t->data_instance = own_data_instance(*t);
    make_live(t->data_instance);
    try {
        run_end_hooks(*t, killed);
    } catch (TaskEnd&) {
        killed = true;
        run_end_hooks(*t, true);
    }
    t->killed = killed;
    t->state = TaskState::Ended;
    g_self = nullptr;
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
    t->platform = module.platform;
    if (!t->platform) {
        t->instance_data = sections()[0].pristine;
        t->own_section = section_slot(module.instance_section);
        if (t->own_section)
            t->own_section_data = sections()[t->own_section].pristine;
    }
    t->data_instance = own_data_instance(*t);
    t->state = TaskState::Ready;
    g_tasks.push_back(t);
    t->fiber = fiber::create(task_main, t);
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
    g_self = nullptr;
    fiber::switch_to(fiber::thread_context());
    g_self = t;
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
    watchdog::arm(t, host_bound_ms);
    g_self = t;
    fiber::switch_to(t->fiber);
    g_self = nullptr;
    watchdog::disarm(host_bound_ms);
    auto result = t->state == TaskState::Ended ? ResumeResult::Ended : ResumeResult::Yielded;
    make_live(g_runner_instance);
    run_switch_hooks(nullptr);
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
}

void reap_tasks()
{
    assert(!g_self && "only the runner reaps tasks");
    auto ended = [](Task* t) { return t->state == TaskState::Ended; };
    std::vector<Task*> gone;
    for (auto* t : g_tasks) {
        if (ended(t))
            gone.push_back(t);
    }
    std::erase_if(g_tasks, ended);
    for (auto* t : gone) {
        // The copies in place that were the task's belong to no one now.
        if (g_live == t->instance)
            g_live = NoInstanceData;
        for (auto& section : sections()) {
            if (section.resident == t->instance)
                section.resident = NoInstanceData;
        }
        fiber::destroy(t->fiber);
        delete t;
    }
}

void add_task_end_hook(TaskEndHook hook)
{
    auto& hooks = end_hooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

void add_task_switch_hook(TaskSwitchHook hook)
{
    auto& hooks = switch_hooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

HINSTANCE enter_instance(HINSTANCE instance)
{
    HINSTANCE& now = g_self ? g_self->data_instance : g_runner_instance;
    HINSTANCE previous = now;
    if (instance != previous && has_data(instance)) {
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

SchedulerScope::SchedulerScope()
    : m_previous(g_runner_instance)
{
    assert(!g_self && "only the runner schedules");
    ++g_scheduler_depth;
    g_runner_instance = NoInstanceData;
}

SchedulerScope::~SchedulerScope()
{
    g_runner_instance = m_previous;
    if (--g_scheduler_depth == 0)
        make_live(g_runner_instance);
}

std::uint64_t instance_data_swaps() { return g_swaps; }

bool note_instance_section(char* begin, char* end)
{
    if (begin && end > begin)
        add_section(reinterpret_cast<unsigned char*>(begin), static_cast<size_t>(end - begin));
    return true;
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
