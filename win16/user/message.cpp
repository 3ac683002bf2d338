// Posting, sending and retrieving messages. Retrieval order: messages sent by other tasks
// (handled inside the call), posted messages, input, WM_QUIT once nothing is posted, then
// WM_PAINT, then WM_TIMER.
#include "pc/clock.h"
#include "win16/user/hook.h"
#include "win16/user/input.h"
#include "win16/user/queue.h"
#include "win16/user/timer.h"
#include "win16/user/window.h"

#include <algorithm>

namespace win16::user {

using kernel::Task;
using kernel::TaskState;

namespace {

// Kept by handle: the task may end and be reaped before the scheduler looks again.
HTASK g_preferred = 0;
// The pointer position shared by every task. stamped() copies it into each message it builds, so
// GetMessagePos reports where the pointer was then, not where it is now.
POINT g_cursor { 0, 0 };

// A range of 0, 0 means no filtering; otherwise both ends are included. A min of 5 with a max of 0
// lets nothing through.
bool in_range(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

// A window filter also lets through messages for the window's descendants.
bool matches(MSG const& m, HWND filter, UINT min, UINT max)
{
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd))
        return false;
    return in_range(m.message, min, max);
}

bool is_key_message(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }
bool is_mouse_message(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

// Time and position are those of this call: a posted message carries the moment it was posted, but
// WM_PAINT and WM_QUIT, built during retrieval, carry the moment they are retrieved.
MSG stamped(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG m { hwnd, msg, wParam, lParam, message_time(), g_cursor };
    return m;
}

// Windows in breadth-first order (parents before their children, siblings in Z order),
// as a WM_PAINT search down the tree finds them. Only the baton holder retrieves, and
// nothing here calls out, so one list serves every search without allocating per message.
std::vector<Window*> const& breadth_first()
{
    static std::vector<Window*> order;
    order.assign(top_level().begin(), top_level().end());
    // The loop appends to the list it walks, so it goes by index: an insert may move the storage
    // and would break an iterator. Tops A and B, with C a child of A, give A, B, C.
    for (size_t i = 0; i < order.size(); ++i) {
        auto const& children = order[i]->children;
        order.insert(order.end(), children.begin(), children.end());
    }
    return order;
}

bool needs_paint(Window const& w) { return !w.update.empty() || w.nc_paint_pending; }

// Nothing is marked as painted here. The same WM_PAINT comes back on every retrieval until
// BeginPaint or ValidateRect clears the window's pending state.
bool take_paint(Task& self, HWND filter, MSG& out)
{
    // Asks the short paint list first, so the whole tree is laid out only when this task has
    // something to paint.
    if (!has_paint_pending(self))
        return false;
    for (auto* w : breadth_first()) {
        if (w->task != &self || !needs_paint(*w))
            continue;
        if (filter && w->handle != filter && !IsChild(filter, w->handle))
            continue;
        out = stamped(w->handle, WM_PAINT, 0, 0);
        return true;
    }
    return false;
}

// Every window that may need painting, so that asking whether a task has any (which the
// scheduler does for each task on every turn) looks at a few windows rather than walking the
// whole tree. Entries that were painted since drop out when next looked at.
std::vector<Window*> g_paint_listed;

// In the tree under the desktop, where the WM_PAINT search looks.
bool in_window_tree(Window const* w)
{
    if (w == desktop())
        return false;
    // Climbs to the root. A window whose chain ends anywhere but at the desktop must not count, or
    // the task would seem to have paint work that take_paint can never find.
    while (w->parent)
        w = w->parent;
    return w == desktop();
}

// One retrieval attempt; handles incoming sends first. Input that a hook discards is
// dropped and the search goes on.
bool retrieve(Task& self, MSG* out, HWND filter, UINT min, UINT max, bool remove)
{
    // Window procedures run in here and may post messages or invalidate windows; draining first
    // lets this same attempt see the results.
    while (receive_one_sent(self)) { }
    auto& q = queue_of(self);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (matches(*it, filter, min, max)) {
            *out = *it;
            if (remove)
                q.posted.erase(it);
            // Recorded even when the message stays in the queue; GetMessagePos and GetMessageTime
            // answer from it.
            q.last = *out;
            return true;
        }
    }
    for (auto it = q.input.begin(); it != q.input.end();) {
        if (!matches(*it, filter, min, max)) {
            ++it;
            continue;
        }
        // A copy, because a hook can run code that changes the queue and leaves the iterator
        // dangling.
        MSG m = *it;
        int hit = HTCLIENT;
        if (is_mouse_message(m.message) || is_key_message(m.message)) {
            if (input_hooks_discard(m, remove, hit)) {
                // The hook may have run code that changed the queue; start again.
                auto again = std::find_if(q.input.begin(), q.input.end(), [&](MSG const& x) {
                    // Queue entries have no identity of their own, so the message is recognised by
                    // its window, number, time and lParam.
                    return x.hwnd == m.hwnd && x.message == m.message && x.time == m.time && x.lParam == m.lParam;
                });
                if (again != q.input.end())
                    q.input.erase(again);
                it = q.input.begin();
                continue;
            }
            // The hook ran code; find the message again before taking it.
            it = std::find_if(q.input.begin(), q.input.end(), [&](MSG const& x) {
                return x.hwnd == m.hwnd && x.message == m.message && x.time == m.time && x.lParam == m.lParam;
            });
            // The message went away while the hook ran, so the scan restarts from the oldest
            // input.
            if (it == q.input.end()) {
                it = q.input.begin();
                continue;
            }
        }
        *out = m;
        // Input that is only peeked at stays queued and is not reported as taken.
        if (remove) {
            q.input.erase(it);
            note_input_taken(m);
        }
        q.last = *out;
        return true;
    }
    // WM_QUIT is a flag rather than a queue entry, and neither the window nor the range filter
    // applies to it. Any posted message holds it back, even one the filter has just skipped. After
    // PostQuitMessage(3) it arrives with wParam 3, and a peek without removal leaves the flag set.
    if (q.quit && q.posted.empty()) {
        *out = stamped(0, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0);
        if (remove)
            q.quit = false;
        q.last = *out;
        return true;
    }
    if (in_range(WM_PAINT, min, max) && take_paint(self, filter, *out)) {
        q.last = *out;
        return true;
    }
    if (in_range(WM_TIMER, min, max) && take_due_timer(self, filter, *out, remove)) {
        q.last = *out;
        return true;
    }
    return false;
}

Task* self_or_null() { return kernel::current_task(); }

}

Queue& queue_of(Task& task)
{
    // The queue is made on first use, so callers may ask for any task's queue without checking
    // that it has one.
    if (!task.user)
        task.user = std::make_shared<Queue>();
    return *static_cast<Queue*>(task.user.get());
}

// Makes a blocked task ready and leaves other states alone. With first set it also names the task
// for take_preferred; a later such call replaces the earlier one. A null task is accepted, since a
// window may have none.
void wake(Task* task, bool first)
{
    if (!task || task->state == TaskState::Ended)
        return;
    if (task->state == TaskState::Blocked)
        task->state = TaskState::Ready;
    if (first)
        g_preferred = task->handle;
}

// Reading the preference clears it, so one wake gives at most one preferred turn.
Task* take_preferred()
{
    HTASK handle = g_preferred;
    g_preferred = 0;
    return handle ? kernel::find_task(handle) : nullptr;
}

// The flag mirrors membership of the list, which spares a search for duplicates; the two must
// change together.
void note_paint_pending(Window* w)
{
    if (w->paint_listed)
        return;
    w->paint_listed = true;
    g_paint_listed.push_back(w);
}

// The list holds bare pointers that has_paint_pending follows, so a window has to be taken off it
// before it is destroyed.
void forget_paint_pending(Window* w)
{
    if (!w->paint_listed)
        return;
    w->paint_listed = false;
    std::erase(g_paint_listed, w);
}

bool has_paint_pending(Task& task)
{
    bool found = false;
    // One pass both answers and prunes, so it does not stop at the first hit. Windows of other
    // tasks that still need painting stay listed.
    std::erase_if(g_paint_listed, [&](Window* w) {
        if (!needs_paint(*w)) {
            w->paint_listed = false;
            return true;
        }
        found = found || (w->task == &task && in_window_tree(w));
        return false;
    });
    return found;
}

bool has_pending(Task& task)
{
    auto& q = queue_of(task);
    // A task inside send_to's wait loop can act on nothing but sent messages, so posted messages,
    // input and timers do not count until the reply is in.
    if (q.awaiting_reply > 0)
        return !q.sent.empty();
    return !q.sent.empty() || !q.posted.empty() || !q.input.empty() || q.quit || has_paint_pending(task)
        || has_due_timer(task);
}

bool receive_one_sent(Task& self)
{
    auto& q = queue_of(self);
    if (q.sent.empty())
        return false;
    // This shared reference keeps the message alive after it leaves the queue, even if the sender
    // goes away meanwhile.
    auto sm = q.sent.front();
    q.sent.pop_front();
    // A stack, because the window procedure may send in turn and receive again while it waits.
    // InSendMessage and ReplyMessage look at this list.
    q.receiving.push_back(sm);
    struct Pop {
        Queue& q;
        // As a destructor this also runs when the procedure is left by an exception, so the stack
        // stays balanced.
        ~Pop() { q.receiving.pop_back(); }
    } pop { q };
    LRESULT r = 0;
    // If the window is gone by now, the sender still gets an answer, 0.
    if (auto* w = find_window(sm->hwnd))
        r = call_window_proc(w, sm->message, sm->wParam, sm->lParam);
    // When ReplyMessage has already answered, the procedure's own return value is dropped and the
    // sender is not woken a second time.
    if (!sm->replied) {
        sm->result = r;
        sm->replied = true;
        wake(sm->sender, true);
    }
    return true;
}

// Input for a window that no longer exists or has no task is dropped.
void queue_input(MSG const& msg)
{
    auto* w = find_window(msg.hwnd);
    if (!w || !w->task)
        return;
    queue_of(*w->task).input.push_back(msg);
    wake(w->task);
}

// Cut to 32 bits, so the count wraps after about 49.7 days; compare times by their difference.
DWORD message_time() { return static_cast<DWORD>(kernel::clock().now_ms()); }
POINT cursor_position() { return g_cursor; }
void set_cursor_position(POINT pt) { g_cursor = pt; }

// Waits for a sent message to be answered: handles messages sent to the waiting task
// meanwhile; the runner drives the other tasks itself.
void run_until_replied(SentMessage& sm);

// A window of the calling task, or of no task, gets a direct call. For another task the message is
// queued there and the caller waits for the answer.
LRESULT send_to(Window* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Task* self = self_or_null();
    if (!w->task || w->task == self)
        return call_window_proc(w, msg, wParam, lParam);
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = w->handle;
    sm->message = msg;
    sm->wParam = wParam;
    sm->lParam = lParam;
    sm->sender = self;
    Task* receiver = w->task;
    queue_of(*receiver).sent.push_back(sm);
    wake(receiver, true);
    // A sender that is ended while it waits takes its message back.
    struct Withdraw {
        std::shared_ptr<SentMessage> sm;
        Task* receiver;
        ~Withdraw()
        {
            if (sm->replied || receiver->state == TaskState::Ended)
                return;
            auto& s = queue_of(*receiver).sent;
            s.erase(std::remove(s.begin(), s.end(), sm), s.end());
            // A receiver already handling the message has popped it, so the erase above finds
            // nothing. With the sender cleared, its later wake does nothing instead of touching an
            // ended task.
            sm->sender = nullptr;
        }
    } withdraw { sm, receiver };
    // With no current task there is nothing to block, so the wait is done by driving the other
    // tasks.
    if (!self) {
        run_until_replied(*sm);
        return sm->result;
    }
    struct Awaiting {
        Queue& q;
        ~Awaiting() { --q.awaiting_reply; }
    } awaiting { queue_of(*self) };
    // A count, not a flag: a message handled while waiting may itself send, which makes it 2 until
    // the inner reply arrives.
    ++awaiting.q.awaiting_reply;
    while (!sm->replied) {
        // Answering incoming sends here lets two tasks send to each other without both waiting
        // forever.
        if (receive_one_sent(*self))
            continue;
        self->state = TaskState::Blocked;
        kernel::yield_to_runner();
    }
    return sm->result;
}

}

using namespace win16::user;
namespace kernel = win16::kernel;

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    kernel::note_activity();
    if (hWnd == HWND_BROADCAST) {
        auto tops = top_level();
        // The answer is TRUE even if some window's queue was full and refused its copy.
        for (auto* w : tops)
            PostMessage(w->handle, msg, wParam, lParam);
        return TRUE;
    }
    kernel::Task* target = nullptr;
    if (hWnd == 0) {
        // Handle 0 posts to the caller's own queue.
        target = kernel::current_task();
    } else if (auto* w = find_window(hWnd)) {
        target = w->task;
    }
    if (!target)
        return FALSE;
    auto& q = queue_of(*target);
    // The capacity bounds posted messages alone; input and sent messages are not counted against
    // it.
    if (q.posted.size() >= q.capacity)
        return FALSE;
    q.posted.push_back(stamped(hWnd, msg, wParam, lParam));
    wake(target);
    return TRUE;
}

BOOL PostAppMessage(HTASK hTask, UINT msg, WPARAM wParam, LPARAM lParam)
{
    kernel::note_activity();
    auto* t = kernel::find_task(hTask);
    if (!t)
        return FALSE;
    auto& q = queue_of(*t);
    if (q.posted.size() >= q.capacity)
        return FALSE;
    q.posted.push_back(stamped(0, msg, wParam, lParam));
    wake(t);
    return TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    kernel::note_activity();
    if (hWnd == HWND_BROADCAST) {
        // Handles are collected instead of pointers, and each is looked up again just before its
        // send, because an earlier send may have destroyed the window.
        std::vector<HWND> tops;
        for (auto* w : top_level())
            tops.push_back(w->handle);
        for (HWND h : tops) {
            if (auto* w = find_window(h))
                send_to(w, msg, wParam, lParam);
        }
        return 0;
    }
    auto* w = find_window(hWnd);
    if (!w)
        return 0;
    return send_to(w, msg, wParam, lParam);
}

BOOL InSendMessage()
{
    auto* t = kernel::current_task();
    return t && !queue_of(*t).receiving.empty();
}

void ReplyMessage(LRESULT lReply)
{
    auto* t = kernel::current_task();
    if (!t || queue_of(*t).receiving.empty())
        return;
    // The innermost message being handled is the one answered. A second reply to it is ignored.
    auto sm = queue_of(*t).receiving.back();
    if (sm->replied)
        return;
    sm->result = lReply;
    sm->replied = true;
    wake(sm->sender, true);
    // Yields at once so the sender, just made the preferred task, can go on before the receiver
    // finishes its procedure.
    kernel::yield_to_runner();
}

void PostQuitMessage(int nExitCode)
{
    kernel::note_activity();
    if (auto* t = kernel::current_task()) {
        auto& q = queue_of(*t);
        // Nothing is queued; retrieve() turns the flag into WM_QUIT. A second call before that
        // replaces the exit code.
        q.quit = true;
        q.quit_code = nExitCode;
    }
}

BOOL SetMessageQueue(int cMsg)
{
    auto* t = kernel::current_task();
    if (!t || cMsg <= 0 || cMsg > 120)
        return FALSE;
    auto& q = queue_of(*t);
    // Setting the size discards what was posted so far, so a program calls this before it relies
    // on any posted message.
    q.posted.clear();
    q.capacity = static_cast<size_t>(cMsg);
    return TRUE;
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    auto* self = kernel::current_task();
    if (!self || !lpMsg)
        return FALSE;
    kernel::note_activity();
    self->empty_peeks = 0;
    // Each wake-up repeats the whole search with the same filters, so a wake for something they
    // exclude blocks the task again.
    while (!retrieve(*self, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
        self->state = TaskState::Blocked;
        kernel::yield_to_runner();
    }
    return lpMsg->message != WM_QUIT;
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    auto* self = kernel::current_task();
    if (!self || !lpMsg)
        return FALSE;
    auto& q = queue_of(*self);
    // Other activity since the last empty peek restarts the count, so empty_peeks measures an
    // unbroken run of fruitless polling.
    if (self->activity != q.activity_at_last_peek)
        self->empty_peeks = 0;
    if (retrieve(*self, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg & PM_REMOVE)) {
        self->empty_peeks = 0;
        kernel::note_activity();
        // A value chosen to differ from the activity count, so the next peek starts again from 0.
        q.activity_at_last_peek = ~0ull;
        return TRUE;
    }
    ++self->empty_peeks;
    q.activity_at_last_peek = self->activity;
    // Each empty peek moves the clock on, so a program that polls in a loop still sees time pass.
    kernel::clock().advance(PollQuantumNs);
    if (!(wRemoveMsg & PM_NOYIELD))
        kernel::yield_to_runner();
    // What the yield let in is seen by the next call, as on Windows.
    return FALSE;
}

void WaitMessage()
{
    auto* self = kernel::current_task();
    if (!self)
        return;
    kernel::note_activity();
    self->empty_peeks = 0;
    for (;;) {
        // Sent messages are handled before the check, as has_pending counts them too and the wait
        // would otherwise end for them alone.
        while (receive_one_sent(*self)) { }
        if (has_pending(*self))
            return;
        self->state = TaskState::Blocked;
        kernel::yield_to_runner();
    }
}

BOOL Yield()
{
    if (!kernel::current_task())
        return TRUE;
    kernel::note_activity();
    // The state is not set to Blocked, so the task can run again without a message arriving.
    kernel::yield_to_runner();
    return TRUE;
}

DWORD GetMessagePos()
{
    auto* t = kernel::current_task();
    // The position belongs to the last message retrieved; only without a task is it the current
    // one.
    POINT pt = t ? queue_of(*t).last.pt : cursor_position();
    return MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

LONG GetMessageTime()
{
    auto* t = kernel::current_task();
    return t ? static_cast<LONG>(queue_of(*t).last.time) : static_cast<LONG>(message_time());
}

BOOL GetInputState()
{
    auto* t = kernel::current_task();
    return t && !queue_of(*t).input.empty();
}

DWORD GetQueueStatus(UINT)
{
    auto* t = kernel::current_task();
    if (!t)
        return 0;
    auto& q = queue_of(*t);
    DWORD bits = 0;
    if (!q.posted.empty())
        bits |= 0x0008;
    if (!q.input.empty())
        bits |= 0x0007;
    if (has_paint_pending(*t))
        bits |= 0x0020;
    if (has_due_timer(*t))
        bits |= 0x0010;
    if (!q.sent.empty())
        bits |= 0x0040;
    return bits;
}

LONG DispatchMessage(MSG const* lpMsg)
{
    if (!lpMsg)
        return 0;
    kernel::note_activity();
    // A timer with a callback bypasses the window procedure. The callback gets the timer id from
    // wParam and the current tick count, and still runs if the window is gone, with instance 0.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        auto* w = find_window(lpMsg->hwnd);
        auto binding = kernel::resolve_proc(kernel::as_farproc(proc), w ? w->instance : 0);
        kernel::call_in_instance(binding.instance, [&] {
            kernel::from_farproc<TIMERPROC>(binding.proc)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        });
        return 0;
    }
    auto* w = find_window(lpMsg->hwnd);
    if (!w)
        return 0;
    return static_cast<LONG>(call_window_proc(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam));
}

LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!lpPrevWndFunc)
        return 0;
    auto* w = find_window(hWnd);
    // The window only supplies the instance used to resolve the procedure; an unknown handle gives
    // 0 and the call still goes ahead.
    auto binding = kernel::resolve_proc(kernel::as_farproc(lpPrevWndFunc), w ? w->instance : 0);
    return kernel::call_in_instance(binding.instance,
        [&] { return kernel::from_farproc<WNDPROC>(binding.proc)(hWnd, msg, wParam, lParam); });
}
