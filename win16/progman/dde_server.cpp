// Program Manager's side of DDE: it serves application "PROGMAN", topic "PROGMAN",
// carries out WM_DDE_EXECUTE command strings and acknowledges each one exactly once.
#include "win16/progman/progman_state.h"

#include "win16/kernel/code_page.h"

#include <algorithm>

namespace win16::progman {

namespace {

    constexpr char ServiceName[] = "PROGMAN";
    constexpr WORD AckAccepted = 0x8000;

    // Atom 0 asks for any application or topic.
    bool names_us(ATOM atom)
    {
        if (atom == 0)
            return true;
        char name[64] = "";
        GlobalGetAtomName(atom, name, sizeof name);
        return lstrcmpi(name, ServiceName) == 0;
    }

    Conversation* find_conversation(HWND client)
    {
        forget_dead_partners();
        for (auto& c : state()->conversations) {
            if (c.client == client)
                return &c;
        }
        return nullptr;
    }

    // The text of a command block, never read past the block's end.
    std::string block_text(HGLOBAL block)
    {
        auto const* p = static_cast<char const*>(GlobalLock(block));
        if (!p)
            return {};
        DWORD size = GlobalSize(block);
        std::string text(p, std::find(p, p + size, '\0'));
        GlobalUnlock(block);
        return text;
    }

    bool run_command_string(std::string const& text)
    {
        auto commands = parse_dde_commands(text, session_code_page());
        if (!commands)
            return false;
        // The commands run in order and the first failure ends the string; what ran before
        // it stays done, as nothing in Program Manager is rolled back.
        for (auto const& command : *commands) {
            if (!execute_command(command))
                return false;
        }
        return true;
    }

}

// A handle now owned by another task is a new window, not the partner.
void forget_dead_partners()
{
    auto& list = state()->conversations;
    list.erase(
        std::remove_if(list.begin(), list.end(),
            [](Conversation const& c) { return !IsWindow(c.client) || GetWindowTask(c.client) != c.task; }),
        list.end());
}

LRESULT on_dde_initiate(HWND client, LPARAM lParam)
{
    if (!names_us(LOWORD(static_cast<DWORD>(lParam))) || !names_us(HIWORD(static_cast<DWORD>(lParam))))
        return 0;
    if (!IsWindow(client) || client == state()->main)
        return 0;
    if (!find_conversation(client))
        state()->conversations.push_back({ client, GetWindowTask(client) });
    // The answer carries atoms of our own, which the client deletes.
    SendMessage(client, WM_DDE_ACK, state()->main,
        MAKELPARAM(GlobalAddAtom(ServiceName), GlobalAddAtom(ServiceName)));
    return 0;
}

void on_dde_execute(HWND client, LPARAM lParam)
{
    auto block = static_cast<HGLOBAL>(HIWORD(static_cast<DWORD>(lParam)));
    if (!IsWindow(client)) {
        // Nobody is left to receive the acknowledgement and free the block.
        forget_dead_partners();
        GlobalFree(block);
        return;
    }
    WORD status = 0;
    if (find_conversation(client))
        status = run_command_string(block_text(block)) ? AckAccepted : 0;
    // The client may have gone while the commands ran (a command can yield).
    if (!IsWindow(client) || !PostMessage(client, WM_DDE_ACK, state()->main, MAKELPARAM(status, block))) {
        forget_dead_partners();
        GlobalFree(block);
    }
}

void on_dde_terminate(HWND client)
{
    auto& list = state()->conversations;
    bool known = find_conversation(client) != nullptr;
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](Conversation const& c) { return c.client == client; }),
        list.end());
    if (known)
        PostMessage(client, WM_DDE_TERMINATE, state()->main, 0);
}

void terminate_conversations()
{
    forget_dead_partners();
    for (auto const& c : state()->conversations)
        PostMessage(c.client, WM_DDE_TERMINATE, state()->main, 0);
    state()->conversations.clear();
}

}
