// The script runner: before every command the session must settle and the command's target
// exist, within 60 s of virtual time and 30 s of host time; then the command acts through
// the hardware input, the window tree and the machine, as a person at the PC would.
#include "app/script_runner.h"

#include "app/command.h"
#include "pc/dos/dos_env.h"
#include "pc/machine.h"
#include "pc/machine_dir.h"
#include "pc/monitor.h"
#include "win16/host/input.h"
#include "win16/host/lookup.h"
#include "win16/host/programs.h"
#include "win16/host/screen.h"
#include "win16/host/session.h"
#include "win16/host/text.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>
#include <strings.h>
#include <windows.h>

namespace app {

namespace {

    using script::Op;
    using script::Step;
    namespace host = win16::host;
    using host::Ending;
    using host::RunOutcome;
    using host::Session;

    // The script is UTF-8 and the windows hold bytes of the session's code page, so every title,
    // text or list entry from a script passes through here before it is compared with a window's
    // bytes or handed to the session.
    std::string to_session(std::string const& utf8) { return host::utf8_to_code_page(host::session_code_page(), utf8); }
    std::string to_utf8(std::string const& bytes)
    {
        // Conversion comes before escaping, so a line feed in a window's text shows as \n and a
        // message or a control line stays on one output line.
        return script::escape(host::code_page_to_utf8(host::session_code_page(), bytes));
    }

    // Takes the title as the script has it, in UTF-8, and returns 0 when no window matches;
    // callers must not convert it first.
    HWND top_level_titled(std::string const& utf8_title) { return host::window_titled(to_session(utf8_title)); }

    // Carries out one script's steps in order. One object serves the whole script because
    // chosen_title outlives the step that set it, while step points at the command now running so
    // that fail can name its line. Methods return a RunEnd, and anything but ExitOk in its code
    // ends the script after fail has already printed the reason.
    struct Runner {
        ScriptTarget target;
        std::string file;
        std::string chosen_title;
        Step const* step = nullptr;

        void fail(std::string const& message) const
        {
            // The line is echoed cut, so that a long one does not bury the message.
            constexpr size_t MaxEcho = 80;
            // A source of exactly 80 bytes is echoed whole; one of 81 shows its first 80 followed
            // by three dots.
            std::string line = step->source.size() <= MaxEcho ? step->source : step->source.substr(0, MaxEcho) + "...";
            std::fprintf(stderr, "%s:%d: %s: %s\n", file.c_str(), step->line, line.c_str(), message.c_str());
        }

        // The identifiers of the window's controls, for a message about one that is missing.
        std::string ids_of(HWND parent) const
        {
            // Builds a text such as "it has 1 (Button), 2 (Edit)", which the not-found message
            // puts in brackets after the name of the window.
            std::string ids;
            for (HWND c : host::controls(parent))
                ids += (ids.empty() ? "" : ", ") + std::to_string(host::control_id(c)) + " (" + host::class_name(c) + ")";
            return ids.empty() ? "it has no controls" : "it has " + ids;
        }

        // What a window is called in a message: its title, or its class when it has none.
        std::string window_name(HWND w) const
        {
            // A title counts as missing only when its converted text is empty; the class name then
            // stands in, so the message never shows a bare pair of quotes.
            std::string title = to_utf8(host::window_text(w));
            if (!title.empty())
                return "\"" + title + "\"";
            return "the untitled " + host::class_name(w) + " window";
        }

        // Finds the window that control lookups work in. The chosen title is looked up anew on
        // every call and no handle is kept, so a window that closes and comes back under the same
        // title is found again. With no title chosen, the target follows whichever window is
        // active at that moment.
        HWND target_window() const
        {
            if (!chosen_title.empty())
                return top_level_titled(chosen_title);
            return host::active_window();
        }

        // The control a step names in the target window, or 0 with the reason.
        HWND find_control(script::Target const& t, std::string& problem) const
        {
            HWND parent = target_window();
            if (!parent) {
                problem = chosen_title.empty() ? "no window is active" : "no window titled \"" + chosen_title + "\"";
                return 0;
            }
            // Both lookups above yield a handle, and it is checked before its children are listed.
            if (!IsWindow(parent)) {
                problem = "the target window is gone";
                return 0;
            }
            // A class name, when given, decides the search and the identifier is ignored. Either
            // search may return several windows, and the lines below settle which one counts.
            std::vector<HWND> matches
                = t.by_class() ? host::controls_of_class(parent, t.class_name) : host::controls_with_id(parent, t.id);
            std::string what = t.describe() + " in " + window_name(parent);
            // An index from 0 up picks among the class's matches: with three of them, 0 to 2 are
            // valid and 3 gives "the window has 3 of that class". An index of -1 skips this block
            // and falls to the uniqueness test.
            if (t.by_class() && t.index >= 0) {
                if (t.index < static_cast<int>(matches.size()))
                    return matches[static_cast<size_t>(t.index)];
                problem = "no " + what + " (the window has " + std::to_string(matches.size()) + " of that class)";
                return 0;
            }
            // Without an index the match must be the only one. Two controls sharing an identifier
            // are an error, since acting on the first would hide that the script is ambiguous.
            if (matches.size() == 1)
                return matches.front();
            problem = matches.empty() ? "no " + what + " (" + ids_of(parent) + ")"
                                      : what + " is not unique (" + std::to_string(matches.size()) + " found)";
            return 0;
        }

        // Runs the session until it settles and `ready` holds, carrying out restarts. `ok`
        // is false when the session settled and the target is still missing.
        RunEnd wait_until(std::function<bool()> const& ready, std::string const& target_text, bool& ok)
        {
            // Cleared first, so every early return leaves it false; only a met condition sets it.
            // Callers must therefore look at both the returned code and ok, or repeat their
            // lookup.
            ok = false;
            Session& s = target.session;
            for (;;) {
                // Tested on every pass, because finish_pending below may leave the session closed.
                // A command that still needs the session then fails, unlike settle_session, where
                // a closed session is a good end.
                if (!s.is_open()) {
                    fail("Windows has ended");
                    return { ExitFailure, {} };
                }
                // A pending ending stops the run at once, even while tasks are busy. The target is
                // asked for only after the session has settled, so ready never sees a half-built
                // window; a null ready means that settling is enough.
                auto r = host::run_until(
                    [&] { return s.pending() != Ending::None || (host::is_settled() && (!ready || ready())); },
                    { 60'000, target.host_bound_ms });
                // Comes before the outcome is read, since the condition is also met by a pending
                // ending and that says nothing about the target. The next pass starts with the
                // full bounds again.
                if (s.pending() != Ending::None) {
                    s.finish_pending();
                    continue;
                }
                if (r.outcome == RunOutcome::ConditionMet) {
                    ok = true;
                    return { ExitOk, {} };
                }
                // Nothing is busy, the target just never came: the command reports what it
                // expected and what is there instead.
                if (r.outcome == RunOutcome::Settled || r.task.empty())
                    return { ExitOk, {} };
                // The limit named is the one that was hit; the host limit is shown in whole
                // seconds, so 30000 ms reads as "30 s".
                std::string bound = r.outcome == RunOutcome::VirtualBound
                    ? "60 s of virtual time"
                    : std::to_string(target.host_bound_ms / 1000) + " s of host time";
                fail("timed out after " + bound + " waiting for " + target_text + "; busy task: "
                    + (r.task.empty() ? std::string("none") : r.task));
                return { ExitFailure, {} };
            }
        }

        // Turns a comparison into the step's result. Both texts are built by the caller even when
        // the check holds, so they must be valid to compute in either case. Some commands pass
        // false outright, just to get the "expected ..., found ..." wording.
        RunEnd expect(bool good, std::string const& expected, std::string const& found)
        {
            if (good)
                return { ExitOk, {} };
            fail("expected " + expected + ", found " + found);
            return { ExitFailure, {} };
        }

        RunEnd run_step(Step const& st);
    };

    // Runs one command: wait through wait_until, look the target up, then act or compare. Most
    // actions return without waiting for their effect; the wait of the next command, or
    // settle_session after the last one, lets the session take them in. The step must outlive the
    // call, as fail reads it through the pointer.
    RunEnd Runner::run_step(Step const& st)
    {
        step = &st;
        bool ok = false;
        auto wait_settled = [&]() { return wait_until(nullptr, "the session to settle", ok); };
        // Waits for the step's control and hands back its window. A control that never came does
        // not make wait_until fail, so the second find_control decides: it gives the handle or
        // fills problem with the present reason. On failure out is 0 and the message is already
        // printed.
        auto wait_control = [&](HWND& out) -> RunEnd {
            std::string problem;
            RunEnd e = wait_until([&] { return find_control(st.target, problem) != 0; }, st.target.describe(), ok);
            if (e.code != ExitOk)
                return e;
            out = find_control(st.target, problem);
            if (!out) {
                fail(problem);
                return { ExitFailure, {} };
            }
            return e;
        };

        switch (st.op) {
        case Op::Click:
        case Op::DblClick: {
            HWND c = 0;
            if (auto e = wait_control(c); e.code != ExitOk)
                return e;
            // The last argument is the number of clicks, which is all that separates the two
            // commands.
            host::click_window(c, st.op == Op::Click ? 1 : 2);
            return { ExitOk, {} };
        }
        // These act on a point and name no control, so settling is the only wait. The step must
        // carry x and y as its first two numbers.
        case Op::ClickAt:
        case Op::DblClickAt:
            if (auto e = wait_settled(); e.code != ExitOk)
                return e;
            host::click_at(static_cast<int>(st.numbers[0]), static_cast<int>(st.numbers[1]), st.op == Op::ClickAt ? 1 : 2);
            return { ExitOk, {} };
        case Op::Drag: {
            if (auto e = wait_settled(); e.code != ExitOk)
                return e;
            // The numbers are the start point and then the end point: x1, y1, x2, y2.
            int x1 = static_cast<int>(st.numbers[0]), y1 = static_cast<int>(st.numbers[1]);
            int x2 = static_cast<int>(st.numbers[2]), y2 = static_cast<int>(st.numbers[3]);
            // The button goes down at the start point before any move and comes up only after the
            // last one, so every move between happens with the button held.
            host::mouse_event(x1, y1, host::MouseButton::Left, true);
            // A hand moves through the points between, and a move loop follows each of them.
            constexpr int Steps = 8;
            for (int i = 1; i <= Steps; ++i) {
                // Multiplying before dividing keeps the integer steps even: from 10 to 30 the x
                // values are 12, 15, 17, 20, 22, 25, 27, 30. The eighth step lands exactly on the
                // end point, where the button is then released.
                host::mouse_event(x1 + (x2 - x1) * i / Steps, y1 + (y2 - y1) * i / Steps,
                    host::MouseButton::None, false);
                if (auto e = wait_settled(); e.code != ExitOk)
                    return e;
            }
            host::mouse_event(x2, y2, host::MouseButton::Left, false);
            return { ExitOk, {} };
        }
        case Op::Key: {
            if (auto e = wait_settled(); e.code != ExitOk)
                return e;
            auto const& k = st.key;
            // The order here is shift, ctrl, alt, while KeyStroke declares shift, alt, ctrl. The
            // values are matched by position, so the two orders must not be mixed up.
            host::press_keys({ static_cast<UINT>(k.vk), k.shift, k.ctrl, k.alt });
            return { ExitOk, {} };
        }
        case Op::Type: {
            if (auto e = wait_settled(); e.code != ExitOk)
                return e;
            // One key at a time, each taken before the next comes, as a person types: the
            // character of a key is looked up by its key code when the key is translated.
            std::string bytes = to_session(st.text);
            int cp = host::session_code_page();
            for (size_t i = 0; i < bytes.size();) {
                // A lead byte and the byte after it form one character and are sent together;
                // splitting them would type two wrong ones. The length test comes first, so a lead
                // byte at the very end of the text is sent alone and nothing past the end is read.
                size_t n = i + 1 < bytes.size() && host::is_lead_byte(cp, static_cast<unsigned char>(bytes[i])) ? 2 : 1;
                host::type_character(std::string_view(bytes).substr(i, n));
                i += n;
                if (auto e = wait_settled(); e.code != ExitOk)
                    return e;
            }
            return { ExitOk, {} };
        }
        // Works in two waits, one for the combo box and one for the entry in its dropped list,
        // since the list appears only after the session has handled the click on the field.
        case Op::Select: {
            HWND c = 0;
            if (auto e = wait_control(c); e.code != ExitOk)
                return e;
            if (!host::is_combo_box(c)) {
                fail(st.target.describe() + " is a " + host::class_name(c) + ", not a combo box");
                return { ExitFailure, {} };
            }
            auto index = static_cast<int>(st.numbers[0]);
            // The field's click drops the list; a click on the entry picks it and closes it.
            if (!host::is_dropped(c))
                host::click_window(c, 1);
            POINT pt {};
            std::string what = "the dropped list of " + st.target.describe();
            // Also keeps the point it found. The wait ends right after a call that returned true,
            // so pt is the entry's place in the settled list and needs no second lookup.
            auto entry_shown = [&] {
                auto p = host::combo_entry_point(c, index);
                if (p)
                    pt = *p;
                return p.has_value();
            };
            if (auto e = wait_until(entry_shown, what, ok); e.code != ExitOk)
                return e;
            // The session settled with the list lacking that entry. The message gives the number
            // of entries, so a wrong index can be told from a list that is empty.
            if (!ok) {
                fail("no entry " + std::to_string(index) + " in " + st.target.describe() + " (it has "
                    + std::to_string(host::list_entries(c).size()) + ")");
                return { ExitFailure, {} };
            }
            host::click_at(pt.x, pt.y, 1);
            return { ExitOk, {} };
        }
        case Op::OpenItem: {
            std::string title = to_session(st.text);
            std::string what = "a Program Manager item \"" + st.text + "\"";
            if (auto e = wait_until([&] { return host::program_item_point(title).has_value(); }, what, ok);
                e.code != ExitOk)
                return e;
            // Looked up again after the wait, as the wait returns normally even when the item
            // never came. Without a point, the titles from all groups are gathered for the
            // message.
            auto pt = host::program_item_point(title);
            if (!pt) {
                std::string items;
                for (auto const& g : host::program_groups())
                    for (auto const& i : g.items)
                        items += (items.empty() ? "\"" : ", \"") + to_utf8(i.title) + "\"";
                return expect(false, what, items.empty() ? "no items" : "the items " + items);
            }
            host::click_at(pt->x, pt->y, 2);
            return { ExitOk, {} };
        }
        case Op::Answer: {
            auto has_box = [] { return host::open_message_box().has_value(); };
            if (auto e = wait_until(has_box, "a message box", ok); e.code != ExitOk)
                return e;
            // The box is read before a button is pressed, so its text and buttons are at hand for
            // the message if the press fails.
            auto box = host::open_message_box();
            if (!box) {
                fail("no message box is open");
                return { ExitFailure, {} };
            }
            int id = host::message_box_answer_id(st.text);
            if (!host::press_message_box_button(id)) {
                std::string buttons;
                for (auto const& b : box->buttons)
                    buttons += (buttons.empty() ? "" : ", ") + to_utf8(b.text);
                fail("the message box \"" + to_utf8(box->text) + "\" has no " + st.text + " button (it has "
                    + buttons + ")");
                return { ExitFailure, {} };
            }
            return { ExitOk, {} };
        }
        case Op::Run: {
            if (auto e = wait_settled(); e.code != ExitOk)
                return e;
            // As a second start from a shell: the new task begins in the prompt's directory.
            UINT code = host::start_program(to_session(st.text).c_str(), SW_SHOWNORMAL);
            // WinExec reports errors as values below 32, so 32 itself already counts as a start.
            if (code < 32) {
                fail("cannot start " + st.text + " (WinExec code " + std::to_string(code) + ")");
                return { ExitFailure, {} };
            }
            return { ExitOk, {} };
        }
        case Op::Window:
        case Op::Close:
        case Op::Minimize: {
            bool titled = !st.text.empty();
            // An empty title means the active window, whatever window an earlier command has
            // chosen: chosen_title is not consulted here.
            auto find = [&] { return titled ? top_level_titled(st.text) : host::active_window(); };
            std::string what = titled ? "a window titled \"" + st.text + "\"" : "an active window";
            if (auto e = wait_until([&] { return find() != 0; }, what, ok); e.code != ExitOk)
                return e;
            HWND hwnd = find();
            if (!hwnd) {
                // Swaps the article for "no": "a window titled ..." becomes "no window titled
                // ...", and "an active window" becomes "no active window".
                fail("no " + what.substr(what.find(' ') + 1));
                return { ExitFailure, {} };
            }
            // Choosing only stores the title for later control lookups and leaves the window
            // itself untouched. An empty title clears the choice, so the target is the active
            // window again. The other two commands are posted and not sent: a sent close would not
            // return until the window had dealt with it, including any question it puts to the
            // user first.
            if (st.op == Op::Window)
                chosen_title = st.text;
            else
                PostMessage(hwnd, WM_SYSCOMMAND, st.op == Op::Close ? SC_CLOSE : SC_MINIMIZE, 0);
            return { ExitOk, {} };
        }
        case Op::InsertDisk:
        case Op::EjectDisk: {
            if (auto e = wait_settled(); e.code != ExitOk)
                return e;
            // No drive means A, and only the first letter counts, in either case: "b:" gives B.
            char drive = st.drive.empty() ? 'A' : static_cast<char>(std::toupper(static_cast<unsigned char>(st.drive[0])));
            std::string error;
            bool done = st.op == Op::InsertDisk
                ? pc::dos::insert_floppy(target.dir, pc::dos::current_dos(), drive, st.text, error)
                : pc::dos::eject_floppy(target.dir, pc::dos::current_dos(), drive, error);
            if (!done) {
                fail(error);
                return { ExitFailure, {} };
            }
            return { ExitOk, {} };
        }
        case Op::ExpectBox: {
            auto has_box = [] { return host::open_message_box().has_value(); };
            if (auto e = wait_until(has_box, "a message box", ok); e.code != ExitOk)
                return e;
            auto box = host::open_message_box();
            std::string want = "\"" + script::escape(st.text) + "\"";
            if (!box) {
                HWND active = host::active_window();
                return expect(false, "a message box " + want,
                    "no message box; " + (active ? "the active window is " + window_name(active) : std::string("no window is active")));
            }
            // The comparison is exact and made in session bytes. The caption is shown in the
            // message to help find the box, but it takes no part in the check.
            return expect(box->text == to_session(st.text), "a message box " + want,
                "\"" + to_utf8(box->text) + "\" (caption \"" + to_utf8(box->caption) + "\")");
        }
        case Op::ExpectWindow: {
            if (auto e = wait_until(
                    [&] { return top_level_titled(st.text) != 0; }, "a window titled \"" + st.text + "\"", ok);
                e.code != ExitOk)
                return e;
            std::string titles;
            for (auto const& t : host::window_titles())
                titles += (titles.empty() ? "\"" : ", \"") + to_utf8(t) + "\"";
            // Here ok is the verdict itself: true if the title was seen, false if the session
            // settled without it. The titles of the windows present are listed as what was found.
            return expect(ok, "a window titled \"" + st.text + "\"", titles.empty() ? "no windows" : titles);
        }
        case Op::ExpectText:
        case Op::ExpectChecked:
        case Op::ExpectUnchecked:
        case Op::ExpectEnabled:
        case Op::ExpectDisabled:
        case Op::ExpectList:
        case Op::ExpectSelected: {
            HWND c = 0;
            if (auto e = wait_control(c); e.code != ExitOk)
                return e;
            // All these checks share the wait for the control above and differ only in what they
            // read from it. The default branch is expect-selected, so a new check added to the
            // outer labels needs its own case here, or it would be treated as a selection index.
            switch (st.op) {
            case Op::ExpectText: {
                std::string text = host::window_text(c);
                return expect(text == to_session(st.text), "\"" + script::escape(st.text) + "\"", "\"" + to_utf8(text) + "\"");
            }
            case Op::ExpectChecked:
            case Op::ExpectUnchecked: {
                bool checked = host::is_checked(c);
                bool want = st.op == Op::ExpectChecked;
                return expect(checked == want, want ? "checked" : "unchecked", checked ? "checked" : "unchecked");
            }
            case Op::ExpectEnabled:
            case Op::ExpectDisabled: {
                bool enabled = host::is_enabled(c);
                bool want = st.op == Op::ExpectEnabled;
                return expect(enabled == want, want ? "enabled" : "disabled", enabled ? "enabled" : "disabled");
            }
            case Op::ExpectList: {
                std::vector<std::string> entries = host::list_entries(c);
                std::vector<std::string> want;
                // The expected entries are converted one by one, so the comparison below is of
                // bytes with bytes; number, order and spelling must all agree.
                for (auto const& e : st.list)
                    want.push_back(to_session(e));
                // Joins entries as "Red|Blue" for the message. The flag is needed because the
                // script's entries are UTF-8 already, while those read from the control are still
                // session bytes.
                auto join = [](std::vector<std::string> const& v, bool convert) {
                    std::string out;
                    for (auto const& e : v)
                        out += (out.empty() ? "" : "|") + (convert ? to_utf8(e) : e);
                    return out.empty() ? std::string("an empty list") : out;
                };
                return expect(entries == want, join(st.list, false), join(entries, true));
            }
            default: {
                int sel = host::selected_entry(c);
                return expect(sel == st.numbers[0], "entry " + std::to_string(st.numbers[0]) + " selected",
                    sel < 0 ? "no selection" : "entry " + std::to_string(sel) + " selected");
            }
            }
        }
        case Op::ExpectDpms: {
            if (auto e = wait_settled(); e.code != ExitOk)
                return e;
            auto want = pc::parse_dpms(st.text);
            auto now = target.session.power();
            // A word that parse_dpms does not know leaves want empty; testing it first avoids
            // reading an empty optional and makes the check fail.
            return expect(want && *want == now, st.text, pc::dpms_name(now));
        }
        case Op::WaitIdle:
            return wait_settled();
        case Op::WaitMs: {
            // The wait starts once the session has settled, as every command does, so that a
            // program still starting up counts its timers from where a person would.
            if (auto e = wait_settled(); e.code != ExitOk)
                return e;
            // Unlike the waits above, this moves virtual time on by a given amount and has no
            // target. Only the host limit makes it fail.
            auto r = host::advance(static_cast<std::uint64_t>(st.numbers[0]), target.host_bound_ms);
            if (r.outcome == RunOutcome::HostBound) {
                fail("the wait took more than 30 s of host time; busy task: " + r.task);
                return { ExitFailure, {} };
            }
            // This command does not go through wait_until's loop after the advance, so an ending
            // that came up during the wait is carried out here.
            target.session.finish_pending();
            return { ExitOk, {} };
        }
        case Op::Controls: {
            if (auto e = wait_settled(); e.code != ExitOk)
                return e;
            // Lists the same window that control lookups use, so the identifiers printed are those
            // a following command can name.
            HWND parent = target_window();
            if (!parent) {
                fail(chosen_title.empty() ? "no window is active" : "no window titled \"" + chosen_title + "\"");
                return { ExitFailure, {} };
            }
            for (HWND c : host::controls(parent)) {
                std::string cls = host::class_name(c);
                std::string state = host::is_enabled(c) ? "enabled" : "disabled";
                // Class names compare without case, as Windows registers and finds them.
                bool button = strcasecmp(cls.c_str(), "BUTTON") == 0;
                if (button && host::is_checked(c))
                    state += ",checked";
                // IsWindowVisible is also false when a parent is hidden, so a control can be
                // marked hidden though its own visible style is set.
                if (!IsWindowVisible(c))
                    state += ",hidden";
                // A line reads like: control: 1 Button "OK" enabled. It goes to standard output,
                // while failures go to standard error.
                std::printf("control: %d %s \"%s\" %s\n", host::control_id(c), cls.c_str(),
                    to_utf8(host::window_text(c)).c_str(), state.c_str());
            }
            // Flushed at once, so that the list is out before anything a later command writes to
            // standard error, even when output goes to a pipe.
            std::fflush(stdout);
            return { ExitOk, {} };
        }
        case Op::Screenshot: {
            if (auto e = wait_settled(); e.code != ExitOk)
                return e;
            std::string error;
            if (!host::write_png(host::screen(), st.text, error)) {
                fail(error);
                return { ExitFailure, {} };
            }
            return { ExitOk, {} };
        }
        }
        return { ExitOk, {} };
    }

}

// Runs the steps in order with a single Runner and stops at the first that fails, returning its
// result; later steps are not tried. After the last step it settles the session, unless there were
// no steps or the session has already closed, which both count as success.
RunEnd run_script(script::Script const& script, ScriptTarget target)
{
    Runner runner { target, script.file, {}, nullptr };
    for (auto const& st : script.steps) {
        RunEnd end = runner.run_step(st);
        if (end.code != ExitOk)
            return end;
    }
    // The last command's work finishes before the session closes (a program it started
    // prints, a box it answered lets its task go on), within the bounds of any command.
    if (script.steps.empty() || !target.session.is_open())
        return { ExitOk, {} };
    return settle_session(target.session, script.file, target.host_bound_ms);
}

// Lets the session come to rest with no target in mind, by the same loop as wait_until: run, carry
// out a pending ending, run again. A session that closes on the way is a good result here, and
// what is only the name put in the message.
RunEnd settle_session(Session& session, std::string const& what, int host_bound_ms)
{
    for (;;) {
        if (!session.is_open())
            return { ExitOk, {} };
        auto r = host::run_until(
            [&] { return session.pending() != Ending::None || host::is_settled(); }, { 60'000, host_bound_ms });
        // Checked before the outcome for the same reason as in wait_until: a run that stopped for
        // an ending has not settled yet, and the closed test at the top must see what finishing it
        // did.
        if (session.pending() != Ending::None) {
            session.finish_pending();
            continue;
        }
        // Only the two time limits are failures; a met condition and a settled session both mean
        // the work is done.
        if (r.outcome == RunOutcome::VirtualBound || r.outcome == RunOutcome::HostBound) {
            std::fprintf(stderr, "q472 %s: the session did not settle within %s; busy task: %s\n", what.c_str(),
                r.outcome == RunOutcome::VirtualBound ? "60 s of virtual time" : "30 s of host time",
                r.task.c_str());
            return { ExitFailure, {} };
        }
        return { ExitOk, {} };
    }
}

}
