// Stackful contexts on one host thread: the only place the platform switches stacks, so a
// build for another host (a browser) can put its own switch behind the same four calls.
//
// The thread that first calls switch_to becomes a context of its own (its original stack);
// every other context runs `entry` on a stack of its own with a guard page below it, so an
// overflow faults at once instead of running into the next mapping. A switch also carries
// the thread's exception-handling state, so a context may switch inside a catch handler or
// while unwinding and find its own exception when it comes back.
#pragma once

#include <cstddef>

namespace win16::kernel::fiber {

struct Fiber;

// The stack each new context gets unless asked otherwise: programs recurse, and pages are
// committed only as they are touched.
inline constexpr std::size_t DefaultStackSize = std::size_t(8) << 20;

// A context that runs entry(arg) at its first switch. When entry returns the context is
// finished: the thread's original context gets control back and it may be destroyed.
Fiber* create(void (*entry)(void* arg), void* arg, std::size_t stack_size = DefaultStackSize);
// Runs `to` until something switches back to the calling context.
void switch_to(Fiber* to);
// The thread's original context (the one that is not a created fiber).
Fiber* thread_context();
// Frees a context that has finished or never ran; never the running one.
void destroy(Fiber* fiber);

}
