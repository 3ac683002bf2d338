// The context switch in the page: emscripten's fibers, which unwind the running context's
// wasm stack into a buffer and rewind the other's (Asyncify). No threads are involved, so
// the page works from any static file host without SharedArrayBuffer.
//
// The caught-exception stack of emscripten's C++ runtime is one list for the whole page;
// contexts that switch inside catch handlers in an interleaved order would share it.
// FIXME: keep that list per context, as the native switch does with its per-thread state.
#include "win16/kernel/fiber.h"

#include <emscripten/fiber.h>

#include <cassert>
#include <cstdlib>
#include <memory>

namespace win16::kernel::fiber {

namespace {

    // The saved call chain of a context that is switched away. Nested modal loops inside
    // dialog procedures make deep chains, so this is generous.
    constexpr std::size_t AsyncifyStackSize = std::size_t(1) << 20;
    // The wasm data stack holds only address-taken locals and large arrays, far less than a
    // native stack; the programs' buffers are a few hundred bytes.
    constexpr std::size_t MaxDataStackSize = std::size_t(1) << 20;

}

struct Fiber {
    emscripten_fiber_t context {};
    void (*entry)(void*) = nullptr;
    void* arg = nullptr;
    std::unique_ptr<unsigned char[]> data_stack;
    std::unique_ptr<unsigned char[]> asyncify_stack;
    bool finished = false;
};

namespace {

    Fiber g_original;
    bool g_original_ready = false;
    Fiber* g_running = nullptr;

    Fiber* running()
    {
        if (!g_original_ready) {
            g_original.asyncify_stack = std::make_unique<unsigned char[]>(AsyncifyStackSize);
            emscripten_fiber_init_from_current_context(
                &g_original.context, g_original.asyncify_stack.get(), AsyncifyStackSize);
            g_original_ready = true;
        }
        if (!g_running)
            g_running = &g_original;
        return g_running;
    }

    void trampoline(void* arg)
    {
        auto* self = static_cast<Fiber*>(arg);
        self->entry(self->arg);
        self->finished = true;
        g_running = &g_original;
        emscripten_fiber_swap(&self->context, &g_original.context);
        // A finished context is never switched to again.
        std::abort();
    }

}

Fiber* create(void (*entry)(void*), void* arg, std::size_t stack_size)
{
    auto* f = new Fiber;
    f->entry = entry;
    f->arg = arg;
    std::size_t data_size = stack_size < MaxDataStackSize ? stack_size : MaxDataStackSize;
    f->data_stack = std::make_unique<unsigned char[]>(data_size);
    f->asyncify_stack = std::make_unique<unsigned char[]>(AsyncifyStackSize);
    emscripten_fiber_init(&f->context, trampoline, f, f->data_stack.get(), data_size, f->asyncify_stack.get(),
        AsyncifyStackSize);
    return f;
}

void switch_to(Fiber* to)
{
    Fiber* from = running();
    assert(to != from && !to->finished);
    g_running = to;
    emscripten_fiber_swap(&from->context, &to->context);
}

Fiber* thread_context()
{
    running();
    return &g_original;
}

void destroy(Fiber* f)
{
    if (!f || f == &g_original)
        return;
    assert(f != g_running);
    delete f;
}

}
