// What the keyboard gives a program: key messages with their scan codes, the characters
// TranslateMessage makes from them under Shift, Ctrl, Alt, CapsLock and NumLock, text from
// the host in the session's code page, and the keys Windows keeps for itself.
#include "session_fixture.h"
#include "win16/kernel/code_page.h"
#include "win16/user/input.h"
#include "win16/user/keyboard.h"

#include <set>

namespace {

using namespace win16::user;

// One message as keys_proc received it. lParam is kept whole because the tests pick the scan code,
// the extended bit, the Alt bit and the release bit out of it.
struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
// Filled by keys_proc in order of arrival while the program runs, so a test has to settle the
// session before it reads this.
std::vector<Seen> g_keys;

// Notes the message before the default handling, so that a message DefWindowProc sends in answer,
// such as WM_SYSCOMMAND after WM_SYSCHAR, lands behind its cause.
LRESULT keys_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // This range takes in the plain and the system forms of key and character messages alike.
    if ((msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || msg == WM_SYSCOMMAND)
        g_keys.push_back({ msg, wParam, lParam });
    // System commands stop here once noted. Passed on, SC_KEYMENU would start menu handling and
    // could take the keys that follow.
    if (msg == WM_SYSCOMMAND)
        return 0;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int keys_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Keys", keys_proc);
    HWND w = CreateWindow("Keys", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, 0, 0, hInstance, nullptr);
    // Key messages go to the window with the focus.
    SetFocus(w);
    return pump();
}

class Keyboard : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        // The log is global and may still hold what an earlier test left.
        g_keys.clear();
        start("KEYS", keys_main);
        run_until_settled();
        // Drops whatever the program's start produced, so a test begins with an idle program and
        // an empty log.
        g_keys.clear();
    }
    void TearDown() override
    {
        // Two tests switch the code page. Restoring it here covers a test that stops early as
        // well.
        win16::set_session_code_page(1252);
        Session::TearDown();
    }
    // Joins the low byte of wParam from the messages of kind `which`. A double-byte character that
    // arrives as two messages comes out as lead byte, then trail byte.
    std::string chars(UINT which = WM_CHAR)
    {
        std::string out;
        for (auto const& k : g_keys) {
            if (k.msg == which)
                out += static_cast<char>(k.wParam);
        }
        return out;
    }
    // Feeds in the press and the release without settling the session; that is left to the caller.
    void tap(UINT vk)
    {
        key_down(vk);
        key_up(vk);
    }
};

TEST_F(Keyboard, KeysTypeTheUsLayoutsCharactersUnderTheirShiftAndLockStates)
{
    // The rows share one running program, so a row must leave the lock state as it found it.
    // CapsLock reverses Shift for letters but not for digits: with it on, SHIFT+A types "a" while
    // SHIFT+1 still types "!".
    struct Row {
        char const* keys; // combination pressed, as the key-name table names it
        bool capslock;
        // Ctrl keeps the low five bits of the character: C is 0x43 and gives 0x03, the left
        // bracket is 0x5B and gives 0x1B.
        char const* typed;
    } rows[] = {
        { "A", false, "a" },
        { "SHIFT+A", false, "A" },
        { "A", true, "A" },
        { "SHIFT+A", true, "a" },
        { "CTRL+C", false, "\x03" },
        { "SHIFT+1", false, "!" },
        { "SHIFT+1", true, "!" },
        { "SEMICOLON", false, ";" },
        { "SHIFT+QUOTE", false, "\"" },
        { "BACKSLASH", false, "\\" },
        { "CTRL+LBRACKET", false, "\x1b" },
        { "BACKSPACE", false, "\b" },
        { "ENTER", false, "\r" },
        { "NUMPADENTER", false, "\r" },
        { "NUMPAD7", false, "7" },
        { "DECIMAL", false, "." },
        { "ADD", false, "+" },
        { "DIVIDE", false, "/" },
        { "SPACE", false, " " },
        { "DELETE", false, "" },
        { "F1", false, "" },
        { "CTRL+ALT+O", false, "" },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.keys);
        if (r.capslock)
            tap(VK_CAPITAL);
        // The CapsLock tap has not been settled yet, so its key messages can still arrive after
        // this. They do no harm, since chars() picks out character messages.
        g_keys.clear();
        auto combo = parse_key_combo(r.keys);
        ASSERT_TRUE(combo);
        press_keys(*combo);
        run_until_settled();
        EXPECT_EQ(chars(), r.typed);
        // CTRL+ALT+O must not slip through as a system character either.
        EXPECT_EQ(chars(WM_SYSCHAR), "");
        if (r.capslock)
            tap(VK_CAPITAL);
        run_until_settled();
        // Bit 0 is the toggle state, apart from whether the key is down. A lock left on would turn
        // the next row's "a" into "A".
        EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    }
}

TEST_F(Keyboard, KeyMessagesCarryTheScanCodeAndTheExtendedFlag)
{
    // The keypad 7 and Home share scan code 0x47, so the extended flag alone tells them apart.
    struct Row {
        UINT vk;
        UINT scan;
        bool extended;
    } rows[] = {
        { 'A', 0x1E, false },
        { VK_DELETE, 0x53, true },
        { VK_NUMPAD7, 0x47, false },
        { VK_HOME, 0x47, true },
        { VK_DIVIDE, 0x35, true },
        { VK_F12, 0x58, false },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.vk);
        g_keys.clear();
        tap(r.vk);
        run_until_settled();
        // Makes front() and back() valid. There can be more than two messages, because a typing
        // key such as A puts a WM_CHAR between its press and its release.
        ASSERT_GE(g_keys.size(), 2u);
        EXPECT_EQ(g_keys.front().msg, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(g_keys.front().wParam, r.vk);
        // Bits 16 to 23 hold the scan code and bit 24 the extended flag: Home gives 0x47 here and
        // 1 on the next line.
        EXPECT_EQ((g_keys.front().lParam >> 16) & 0xFF, static_cast<LPARAM>(r.scan));
        EXPECT_EQ((g_keys.front().lParam >> 24) & 1, r.extended ? 1 : 0);
        EXPECT_EQ(g_keys.back().msg, static_cast<UINT>(WM_KEYUP));
        // Bit 31 is the transition flag, set when a key is released.
        EXPECT_NE(g_keys.back().lParam & (1L << 31), 0);
    }
}

TEST_F(Keyboard, WithNumLockOffTheKeypadIsTheGreyKeysAndTypesNothing)
{
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 1) << "NumLock is on from the start";
    tap(VK_NUMLOCK);
    run_until_settled();
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 0);
    g_keys.clear();
    // These are the codes the keys have with NumLock on. With it off they arrive translated:
    // VK_NUMPAD7 as VK_HOME, VK_NUMPAD5 as VK_CLEAR, VK_DECIMAL as VK_DELETE and VK_NUMPAD2 as
    // VK_DOWN.
    for (UINT vk : { VK_NUMPAD7, VK_NUMPAD5, VK_DECIMAL, VK_NUMPAD2 })
        tap(vk);
    run_until_settled();
    std::vector<WPARAM> downs;
    for (auto const& k : g_keys) {
        if (k.msg == WM_KEYDOWN) {
            downs.push_back(k.wParam);
            // The separate Home and Delete keys set this bit, so a program can still tell which of
            // the two was pressed.
            EXPECT_EQ(k.lParam & (1L << 24), 0) << "the keypad key keeps its own scan code";
        }
    }
    EXPECT_EQ(downs, (std::vector<WPARAM> { VK_HOME, VK_CLEAR, VK_DELETE, VK_DOWN }));
    EXPECT_EQ(chars(), "");
    tap(VK_NUMLOCK);
    run_until_settled();
}

TEST_F(Keyboard, AltWithALetterIsASystemKeyAndASystemCharacter)
{
    press_keys(*parse_key_combo("ALT+O"));
    run_until_settled();
    std::vector<UINT> kinds;
    for (auto const& k : g_keys)
        kinds.push_back(k.msg);
    // DefWindowProc turns the character into a menu search (SC_KEYMENU 'o').
    std::vector<UINT> expected { WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSCOMMAND, WM_SYSKEYUP, WM_SYSKEYUP };
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(chars(WM_SYSCHAR), "o");
    // The checks below use fixed positions: 2 is the WM_SYSCHAR and 3 the WM_SYSCOMMAND.
    ASSERT_EQ(g_keys.size(), expected.size());
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing.
    EXPECT_EQ(g_keys[3].wParam & 0xFFF0, static_cast<WPARAM>(SC_KEYMENU));
    EXPECT_NE(g_keys[2].lParam & (1L << 29), 0) << "the character carries the Alt flag";
}

TEST_F(Keyboard, HostTextBecomesCharactersOfTheSessionsCodePage)
{
    struct Row {
        int code_page;
        // The literals are split before the "1" because a hex escape swallows the hex digits after
        // it and would read AD1 as one value.
        char const* utf8;
        char const* bytes;
    } rows[] = {
        { 1252, "a\xC3\xA9\xE2\x82\xAC", "a\xE9\x80" }, // a, é, the euro sign at 0x80
        { 950, "\xE4\xB8\xAD" "1", "\xA4\xA4" "1" }, // 中: lead and trail byte
        { 932, "\xE3\x81\x82", "\x82\xA0" }, // あ
        { 1252, "\xE4\xB8\xAD", "?" }, // a character 1252 lacks
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.code_page);
        // Has to come before text_input, as the code page decides which bytes the text turns into.
        win16::set_session_code_page(r.code_page);
        g_keys.clear();
        text_input(r.utf8);
        run_until_settled();
        EXPECT_EQ(chars(), r.bytes);
        for (auto const& k : g_keys)
            EXPECT_EQ(k.msg, static_cast<UINT>(WM_CHAR)) << "text comes without key messages";
    }
}

TEST_F(Keyboard, TypingACharacterPressesItsKeyWithShiftWhereNeeded)
{
    for (char c : std::string("aZ:\\"))
        type_character(std::string(1, c));
    win16::set_session_code_page(950);
    // Takes bytes of the session's code page, where text_input takes UTF-8. This is the character
    // the previous test sends as E4 B8 AD.
    type_character("\xA4\xA4");
    run_until_settled();
    EXPECT_EQ(chars(), "aZ:\\\xA4\xA4");
    std::vector<WPARAM> downs;
    for (auto const& k : g_keys) {
        if (k.msg == WM_KEYDOWN)
            downs.push_back(k.wParam);
    }
    // By character: a is the A key alone, Z is Shift then Z, the colon is Shift then VK_OEM_1, and
    // the backslash is VK_OEM_5. The double-byte character has no key and adds nothing.
    EXPECT_EQ(downs, (std::vector<WPARAM> { 'A', VK_SHIFT, 'Z', VK_SHIFT, VK_OEM_1, VK_OEM_5 }));
}

TEST_F(Keyboard, CtrlEscCallsUpTheTaskListInsteadOfReachingTheProgram)
{
    press_keys(*parse_key_combo("CTRL+ESC"));
    run_until_settled();
    bool task_list = false;
    for (auto const& k : g_keys) {
        // Ctrl's own messages may arrive; it is Escape that must not.
        EXPECT_FALSE((k.msg == WM_KEYDOWN || k.msg == WM_KEYUP) && k.wParam == VK_ESCAPE);
        if (k.msg == WM_SYSCOMMAND && (k.wParam & 0xFFF0) == SC_TASKLIST)
            task_list = true;
    }
    EXPECT_TRUE(task_list);
    EXPECT_EQ(chars(), "");
}

// Two plain windows of one task for the switching keys.
int two_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Two");
    CreateWindow("Two", "first", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 30, 30, 0, 0, hInstance,
        nullptr);
    // Created last, so it is the active window when the switching starts.
    CreateWindow("Two", "second", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 30, 0, 30, 30, 0, 0,
        hInstance, nullptr);
    return pump();
}

class WindowKeys : public Session { };

TEST_F(WindowKeys, AltTabGoesBackToTheWindowUsedBeforeAndAltF4ClosesTheActiveOne)
{
    start("TWO", two_main);
    run_until_settled();
    HWND first = FindWindow("Two", "first");
    HWND second = FindWindow("Two", "second");
    ASSERT_EQ(GetActiveWindow(), second);
    std::vector<HWND> seen;
    for (int i = 0; i < 3; ++i) {
        press_keys(*parse_key_combo("ALT+TAB"));
        // Settling after each switch brings the order of use up to date before the next. Starting
        // from second, three switches give first, second, first, which leaves first for Alt+F4 to
        // close.
        run_until_settled();
        seen.push_back(GetActiveWindow());
    }
    EXPECT_EQ(seen, (std::vector<HWND> { first, second, first }));
    press_keys(*parse_key_combo("ALT+F4"));
    run_until_settled();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
}

TEST(KeyNames, EveryKeyOfThe101KeyKeyboardHasOneNameAndOneScanCode)
{
    auto keys = keyboard_keys();
    EXPECT_EQ(keys.size(), 101u);
    std::set<std::string_view> names;
    std::set<UINT> codes;
    for (auto const& k : keys) {
        SCOPED_TRACE(std::string(k.name));
        EXPECT_TRUE(names.insert(k.name).second);
        // Adding 0x100 for extended keys keeps pairs apart that share a scan code: 0x47 for the
        // keypad 7, 0x147 for Home.
        EXPECT_TRUE(codes.insert(k.scan | (k.extended ? 0x100u : 0u)).second);
        // The table's own names must parse back to the same virtual key.
        auto combo = parse_key_combo(k.name);
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->vk, k.vk);
    }
}

TEST(KeyNames, CombinationsParseAndPrintInOneForm)
{
    // Names are read in either case, with modifiers in a free order and with aliases such as DEL
    // or PAGEDOWN. They print in capitals with Ctrl ahead of Shift. A repeated modifier, a missing
    // key and an unknown modifier or key are refused.
    struct Row {
        char const* text;
        bool ok;
        char const* canonical;
    } rows[] = {
        { "shift+tab", true, "SHIFT+TAB" },
        { "CTRL+X", true, "CTRL+X" },
        { "ALT+F4", true, "ALT+F4" },
        { "Shift+Ctrl+Home", true, "CTRL+SHIFT+HOME" },
        { "CTRL+ALT+DEL", true, "CTRL+ALT+DELETE" },
        { "ESCAPE", true, "ESC" },
        { "NUMPAD0", true, "NUMPAD0" },
        { "PAGEDOWN", true, "PGDN" },
        { "F13", false, "" },
        { "SHIFT+SHIFT+A", false, "" },
        { "CTRL+", false, "" },
        { "WIN+A", false, "" },
        { "", false, "" },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.text);
        auto combo = parse_key_combo(r.text);
        ASSERT_EQ(combo.has_value(), r.ok);
        if (!combo)
            continue;
        EXPECT_EQ(key_combo_name(*combo), r.canonical);
        // The printed form has to parse again to the same key.
        auto again = parse_key_combo(key_combo_name(*combo));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->vk, combo->vk);
    }
}

}
