// A task's message queue: messages sent to it by other tasks, posted messages (8 slots
// unless SetMessageQueue says otherwise), input routed to it, and the quit flag. WM_PAINT
// and WM_TIMER are not queued; they are made when the queue is otherwise empty.
#pragma once

#include "win16/kernel/task.h"
#include <windows.h>

#include <deque>
#include <memory>
#include <vector>

namespace win16::user {

struct SentMessage {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool replied = false;
    kernel::Task* sender = nullptr; // null when the runner sent it
};

struct Queue {
    size_t capacity = 8;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<MSG> input;
    bool quit = false;
    int quit_code = 0;
    // Sent messages being handled now, innermost last (InSendMessage, ReplyMessage).
    std::vector<std::shared_ptr<SentMessage>> receiving;
    MSG last {};
    std::uint64_t activity_at_last_peek = ~0ull;
    // SendMessage calls of the task waiting for their reply: meanwhile only messages sent
    // to it reach it, so nothing else it has waiting wakes it or keeps the session busy.
    int awaiting_reply = 0;
};

Queue& queue_of(kernel::Task& task);
// Makes a blocked task ready; `first` lets it run before every other ready task (a reply
// or a sent message goes straight to the task that waits for it).
void wake(kernel::Task* task, bool first = false);
kernel::Task* take_preferred();

// Sent, posted, input, quit, paint or a due timer waiting for the task.
bool has_pending(kernel::Task& task);
bool has_paint_pending(kernel::Task& task);

// Handles one message sent to the current task by another; false when there is none.
bool receive_one_sent(kernel::Task& self);
// Puts a hardware input message into the queue of the task that owns msg.hwnd.
void queue_input(MSG const& msg);

// Empty polls that make a task an idle poller.
constexpr int IdlePollCount = 16;
// Virtual time one empty PeekMessage costs.
constexpr std::uint64_t PollQuantumNs = 1'000'000;

// The message time and position stamped on new messages.
DWORD message_time();
POINT cursor_position();
void set_cursor_position(POINT pt);

}
