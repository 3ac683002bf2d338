// The context switch on Linux: Boost.Context's fcontext does the register and stack swap;
// the stacks are our own mappings with a guard page. Under AddressSanitizer every switch is
// announced, so that its stack bookkeeping follows the contexts.
#include "win16/kernel/fiber.h"

#include <boost/context/detail/fcontext.hpp>

#include <sys/mman.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define Q472_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Q472_FIBER_ASAN 1
#endif
#endif
#ifdef Q472_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace fc = boost::context::detail;

// The C++ runtime keeps the exceptions being handled, and the count of those in flight, per
// thread. Contexts on one thread must each keep their own, or a context that switches inside
// a catch handler would come back to another context's exception.
namespace __cxxabiv1 {
struct __cxa_eh_globals;
extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept;
}

namespace win16::kernel::fiber {

namespace {

// The runtime's record: the chain of caught exceptions and the count of uncaught ones
// (the same two fields in libstdc++ and libc++ on this platform).
struct EhState {
    void* caught = nullptr;
    unsigned int uncaught = 0;
};

EhState* eh_state() { return reinterpret_cast<EhState*>(__cxxabiv1::__cxa_get_globals()); }

}

struct Fiber {
    fc::fcontext_t context = nullptr;
    void (*entry)(void*) = nullptr;
    void* arg = nullptr;
    // The whole mapping, guard page first; null for the thread's original context.
    unsigned char* mapping = nullptr;
    std::size_t mapping_size = 0;
    bool finished = false;
    EhState eh;
    // The usable stack, for the sanitizer (the original context's is learnt at its first
    // switch away).
    void const* stack_bottom = nullptr;
    std::size_t stack_size = 0;
    void* fake_stack = nullptr;
};

namespace {

thread_local Fiber t_original;
thread_local Fiber* t_running = nullptr;

Fiber* running()
{
    if (!t_running)
        t_running = &t_original;
    return t_running;
}

std::size_t page_size()
{
    static std::size_t const size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// Both sides of a switch: the leaving context announces where it goes and the arriving one
// confirms, learning the stack it came from.
void announce(Fiber* from, Fiber* to)
{
#ifdef Q472_FIBER_ASAN
    __sanitizer_start_switch_fiber(from->finished ? nullptr : &from->fake_stack, to->stack_bottom, to->stack_size);
#else
    (void)from;
    (void)to;
#endif
}

// Called on the arriving context, with the one that switched to it.
void arrived(Fiber* self, Fiber* from, fc::fcontext_t from_context)
{
#ifdef Q472_FIBER_ASAN
    void const* bottom = nullptr;
    std::size_t size = 0;
    __sanitizer_finish_switch_fiber(self->fake_stack, &bottom, &size);
    if (!from->mapping) {
        from->stack_bottom = bottom;
        from->stack_size = size;
    }
#endif
    from->context = from_context;
    *eh_state() = self->eh;
}

void leave(Fiber* from)
{
    // arrived() puts the arriving context's own state in place.
    from->eh = *eh_state();
}

[[noreturn]] void trampoline(fc::transfer_t t)
{
    Fiber* self = running();
    arrived(self, static_cast<Fiber*>(t.data), t.fctx);
    self->entry(self->arg);
    self->finished = true;
    Fiber* to = &t_original;
    leave(self);
    t_running = to;
    announce(self, to);
    fc::jump_fcontext(to->context, self);
    // A finished context is never switched to again.
    std::abort();
}

}

Fiber* create(void (*entry)(void*), void* arg, std::size_t stack_size)
{
    std::size_t page = page_size();
    stack_size = (stack_size + page - 1) / page * page;
    std::size_t total = stack_size + page;
    void* m = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (m == MAP_FAILED) {
        std::perror("q472: cannot map a task stack");
        std::abort();
    }
    auto* base = static_cast<unsigned char*>(m);
    // Stacks grow down: the lowest page is the guard.
    if (::mprotect(base, page, PROT_NONE) != 0) {
        std::perror("q472: cannot protect a task stack's guard page");
        std::abort();
    }
    auto* f = new Fiber;
    f->entry = entry;
    f->arg = arg;
    f->mapping = base;
    f->mapping_size = total;
    f->stack_bottom = base + page;
    f->stack_size = stack_size;
    f->context = fc::make_fcontext(base + total, stack_size, trampoline);
    return f;
}

void switch_to(Fiber* to)
{
    Fiber* from = running();
    assert(to != from && !to->finished);
    leave(from);
    t_running = to;
    announce(from, to);
    fc::transfer_t t = fc::jump_fcontext(to->context, from);
    arrived(from, static_cast<Fiber*>(t.data), t.fctx);
}

Fiber* thread_context() { return &t_original; }

void destroy(Fiber* f)
{
    if (!f || !f->mapping)
        return;
    assert(f != t_running);
#ifdef Q472_FIBER_ASAN
    // The frames left on the stack keep their poison in the shadow; the next mapping at
    // this address must start clean.
    ASAN_UNPOISON_MEMORY_REGION(f->mapping, f->mapping_size);
#endif
    ::munmap(f->mapping, f->mapping_size);
    delete f;
}

}
